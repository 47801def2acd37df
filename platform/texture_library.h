#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace platform {

// The texture library of built-in wood bitmaps, opened on the first request and kept open for
// the rest of the process. It is read as a data file, never loaded as code: nothing in it runs.
// Its table is read and checked when it is opened, each bitmap when it is asked for against a
// checksum of its own; a file larger than any library is refused unread. It is looked for beside
// the running executable, then in the installed layout's <prefix>/lib/tornivo beside
// <prefix>/bin, then in the folders of LD_LIBRARY_PATH and the system's library folders. When no
// whole library is found (none there, or only a damaged or foreign file) every request finds
// nothing; a damaged bitmap is not found either. Either way the user is told once (the message
// is posted: the first request comes from inside a paint).

// Opens exactly this file instead, for tests and tools. Only before the first request: later
// calls change nothing and return false.
bool SetTextureLibraryPath(const std::string& path);

// Reads the library's packed bitmap id (a BITMAPINFOHEADER followed by its rows) into bytes,
// checked against its checksum, reusing what bytes already holds; false, with bytes empty, when
// there is no such bitmap, it is damaged, or there is no library. Nothing is kept between
// requests: the one who asks keeps what it made of the bytes.
bool ReadTextureResource(unsigned id, std::vector<unsigned char>& bytes);

}  // namespace platform
