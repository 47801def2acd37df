#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// What a file's first bytes say it is, for naming a file whose name says nothing.
namespace platform {

// How many of a file's first bytes are looked at.
inline constexpr std::size_t kContentSampleSize = 4096;

// The extension, with its dot, that names a file of the kind these first bytes begin: ".pdf",
// ".jpg", ".png", ".gif", ".bmp", ".tif", ".webp", ".rtf", ".htm", ".txt", ".odt", ".docx" and
// their like, the documents and pictures a project carries. Empty when the bytes tell none of
// these, and for anything that would run or install: a name from here never makes a file a
// program. bytes may be cut anywhere; count may be anything up to kContentSampleSize.
std::string_view ExtensionForContent(const std::uint8_t* bytes, std::size_t count);

// The same for the first bytes of a file; empty when it cannot be read.
std::string_view ExtensionForFile(const std::string& path);

}  // namespace platform
