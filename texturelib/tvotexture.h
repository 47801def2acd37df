#pragma once

// The texture library: the built-in wood textures as packed device-independent bitmaps.
//
// The program does not link against the library, nor load it: it reads the library file as
// data and takes the bitmaps out of its table of resources (resource_table.h). The exports
// serve a caller that loads the library as code: GetBitmap and DeleteBitmap hand out copies,
// TVOTextureFindResource the library's own bytes.
//
// A packed bitmap is a 40-byte BITMAPINFOHEADER (little-endian: biSize 40, biWidth, biHeight
// positive so the rows run bottom-up, biPlanes 1, biBitCount 24, biCompression 0, biSizeImage,
// 140 pixels per inch in biXPelsPerMeter/biYPelsPerMeter, no colour table) followed at once by
// the pixel rows, bottom row first, blue-green-red, each row padded to a multiple of 4 bytes.

#ifdef __cplusplus
extern "C" {
#endif

// The file name under which the program looks for the library.
#define TVOTEXTURE_LIBRARY_NAME "libTVOTexture.so"

// A newly allocated copy of bitmap id (only its low 16 bits count), or null when there is no
// such bitmap. The caller owns it and frees it with DeleteBitmap.
void* GetBitmap(unsigned int id);

// Frees a bitmap made by GetBitmap: 1 when one was freed, 0 for null.
int DeleteBitmap(void* bitmap);

// The library's own packed bitmap id (only its low 16 bits count) and its size in bytes, or
// null (size 0) when there is none. It stays valid while the library is loaded; size may be null.
const unsigned char* TVOTextureFindResource(unsigned int id, unsigned long* size);

// The library's file version, "1, 0, 0, 1".
const char* TVOTextureVersion(void);

typedef void* (*TVOTextureGetBitmapFn)(unsigned int id);
typedef int (*TVOTextureDeleteBitmapFn)(void* bitmap);
typedef const unsigned char* (*TVOTextureFindResourceFn)(unsigned int id, unsigned long* size);
typedef const char* (*TVOTextureVersionFn)(void);

#ifdef __cplusplus
}
#endif
