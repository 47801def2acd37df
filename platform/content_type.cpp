#include "platform/content_type.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <span>

#include "platform/byte_order.h"
#include "platform/file.h"

namespace platform {
namespace {

using Bytes = std::span<const std::uint8_t>;

Bytes Sample(const std::uint8_t* bytes, std::size_t count) {
    return Bytes(bytes, std::min(count, kContentSampleSize));
}

// The bytes from at on; none when at is past the end.
Bytes From(Bytes bytes, std::size_t at) {
    return at < bytes.size() ? bytes.subspan(at) : Bytes();
}

bool StartsWith(Bytes bytes, std::string_view prefix) {
    return bytes.size() >= prefix.size() &&
           std::memcmp(bytes.data(), prefix.data(), prefix.size()) == 0;
}

bool Contains(Bytes bytes, std::string_view text) {
    return std::search(bytes.begin(), bytes.end(), text.begin(), text.end(),
                       [](std::uint8_t b, char c) { return b == static_cast<std::uint8_t>(c); }) !=
           bytes.end();
}

bool StartsWithIgnoringCase(Bytes bytes, std::string_view prefix) {
    if (bytes.size() < prefix.size()) {
        return false;
    }
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        std::uint8_t b = bytes[i];
        if (b >= 'A' && b <= 'Z') {
            b = static_cast<std::uint8_t>(b - 'A' + 'a');
        }
        if (b != static_cast<std::uint8_t>(prefix[i])) {
            return false;
        }
    }
    return true;
}

// "BM" begins many a text; a bitmap also has zero reserved words and a header size that
// exists.
bool IsBitmap(Bytes bytes) {
    if (!StartsWith(bytes, "BM") || bytes.size() < 18) {
        return false;
    }
    if (LittleU32(bytes.data() + 6) != 0) {
        return false;
    }
    static constexpr std::array<std::uint32_t, 7> kHeaderSizes = {12, 40, 52, 56, 64, 108, 124};
    return std::find(kHeaderSizes.begin(), kHeaderSizes.end(), LittleU32(bytes.data() + 14)) !=
           kHeaderSizes.end();
}

// Office documents are zip archives; their first entries tell which.
std::string_view ZipDocument(Bytes bytes) {
    // An OpenDocument file begins with its uncompressed "mimetype" entry.
    constexpr std::string_view kOpenDocument = "mimetypeapplication/vnd.oasis.opendocument.";
    if (bytes.size() > 30 + kOpenDocument.size() &&
        StartsWith(From(bytes, 30), kOpenDocument)) {
        const Bytes kind = From(bytes, 30 + kOpenDocument.size());
        if (StartsWith(kind, "text")) {
            return ".odt";
        }
        if (StartsWith(kind, "spreadsheet")) {
            return ".ods";
        }
        if (StartsWith(kind, "presentation")) {
            return ".odp";
        }
        return {};
    }
    if (Contains(bytes, "word/")) {
        return ".docx";
    }
    if (Contains(bytes, "xl/")) {
        return ".xlsx";
    }
    if (Contains(bytes, "ppt/")) {
        return ".pptx";
    }
    return {};
}

// The length of the valid UTF-8 sequence at the start of bytes (0 when it is none, -1 when
// the bytes end inside it).
int Utf8Length(Bytes bytes) {
    const std::uint8_t lead = bytes[0];
    int length = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
    } else {
        return 0;
    }
    for (int i = 1; i < length; ++i) {
        if (static_cast<std::size_t>(i) >= bytes.size()) {
            return -1;
        }
        if ((bytes[static_cast<std::size_t>(i)] & 0xC0) != 0x80) {
            return 0;
        }
    }
    return length;
}

// Text: no byte that only binary data has, and characters beyond ASCII either valid UTF-8 or,
// as in older files written in an 8-bit code page, a small part of the whole.
bool IsText(Bytes bytes) {
    if (bytes.empty()) {
        return false;
    }
    std::size_t stray = 0;
    for (std::size_t i = 0; i < bytes.size();) {
        const std::uint8_t b = bytes[i];
        if (b < 0x80) {
            const bool control = (b < 0x20 && b != '\t' && b != '\n' && b != '\r' && b != '\f' &&
                                  b != 0x1A) ||
                                 b == 0x7F;
            if (control) {
                return false;
            }
            ++i;
            continue;
        }
        const int length = Utf8Length(From(bytes, i));
        if (length < 0) {
            break;  // cut by the end of the sample
        }
        if (length == 0) {
            ++stray;
            ++i;
        } else {
            i += static_cast<std::size_t>(length);
        }
    }
    return stray * 10 <= bytes.size();
}

std::string_view TextDocument(Bytes bytes) {
    if (StartsWith(bytes, "\xEF\xBB\xBF")) {
        bytes = From(bytes, 3);
    }
    if (StartsWith(bytes, "#!")) {
        return {};  // a script
    }
    if (StartsWith(bytes, "{\\rtf")) {
        return ".rtf";
    }
    if (!IsText(bytes)) {
        return {};
    }
    Bytes start = bytes;
    while (!start.empty() && (start[0] == ' ' || start[0] == '\t' || start[0] == '\r' ||
                              start[0] == '\n' || start[0] == '\f')) {
        start = From(start, 1);
    }
    if (StartsWithIgnoringCase(start, "<!doctype html") || StartsWithIgnoringCase(start, "<html")) {
        return ".htm";
    }
    return ".txt";
}

}  // namespace

std::string_view ExtensionForContent(const std::uint8_t* bytes, std::size_t count) {
    if (bytes == nullptr || count == 0) {
        return {};
    }
    const Bytes sample = Sample(bytes, count);
    // Readers accept a PDF's header a little way in.
    if (Contains(sample.first(std::min<std::size_t>(sample.size(), 1024)), "%PDF-")) {
        return ".pdf";
    }
    if (StartsWith(sample, "\xFF\xD8\xFF")) {
        return ".jpg";
    }
    if (StartsWith(sample, "\x89PNG\r\n\x1A\n")) {
        return ".png";
    }
    if (StartsWith(sample, "GIF87a") || StartsWith(sample, "GIF89a")) {
        return ".gif";
    }
    if (IsBitmap(sample)) {
        return ".bmp";
    }
    if (StartsWith(sample, std::string_view("II*\0", 4)) ||
        StartsWith(sample, std::string_view("MM\0*", 4))) {
        return ".tif";
    }
    if (StartsWith(sample, "RIFF") && sample.size() >= 12 &&
        StartsWith(From(sample, 8), "WEBP")) {
        return ".webp";
    }
    if (StartsWith(sample, "PK\x03\x04")) {
        return ZipDocument(sample);
    }
    if (StartsWith(sample, "\xFF\xFE") || StartsWith(sample, "\xFE\xFF")) {
        return ".txt";  // UTF-16 text
    }
    return TextDocument(sample);
}

std::string_view ExtensionForFile(const std::string& path) {
    // Never waits on a FIFO, never follows a link.
    File file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
    struct stat info {};
    if (!file.IsOpen() || ::fstat(file.Descriptor(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return {};
    }
    std::array<std::uint8_t, kContentSampleSize> sample{};
    std::size_t have = 0;
    while (have < sample.size()) {
        const std::ptrdiff_t got = file.Read(sample.data() + have, sample.size() - have);
        if (got <= 0) {
            break;
        }
        have += static_cast<std::size_t>(got);
    }
    return ExtensionForContent(sample.data(), have);
}

}  // namespace platform
