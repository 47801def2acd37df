// What a file's first bytes say it is: the extension that names a copy whose own name has none.
//
// Fault guarded here: an attachment named without an extension ("Glue-up notes") came back from
// the project file as a ".doc" whatever it held, and a text or a PDF opened in a word processor.
#include "platform/content_type.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "scratch_folder.h"

namespace {

std::string_view ExtensionOf(const std::string& bytes) {
    return platform::ExtensionForContent(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                         bytes.size());
}

std::string Zip(const std::string& firstEntry, const std::string& data = "") {
    // A local file header: signature, version, flags, method, time, date, crc, sizes, name
    // length, extra length; then the name and the data.
    std::string header("PK\x03\x04\x14\x00\x00\x00\x00\x00\x00\x00\x00\x00", 14);
    header += std::string(12, '\0');
    header += static_cast<char>(firstEntry.size());
    header += std::string(3, '\0');
    return header + firstEntry + data;
}

TEST(ContentType, FirstBytesNameTheDocumentsAndPicturesAProjectCarries) {
    struct Case {
        const char* what;
        std::string bytes;
        std::string_view extension;
    };
    std::string bitmap("BM\x46\x00\x00\x00\x00\x00\x00\x00\x36\x00\x00\x00\x28\x00\x00\x00", 18);
    bitmap += std::string(52, '\0');
    const Case cases[] = {
        {"PDF", "%PDF-1.7\n%\xE2\xE3\xCF\xD3\n1 0 obj", ".pdf"},
        {"PDF after a few bytes of junk", "\r\n\r\n%PDF-1.4\n", ".pdf"},
        {"JPEG", std::string("\xFF\xD8\xFF\xE0\x00\x10JFIF\x00", 11), ".jpg"},
        {"PNG", std::string("\x89PNG\r\n\x1A\n\x00\x00\x00\rIHDR", 16), ".png"},
        {"GIF", "GIF89a\x01\x00\x01\x00", ".gif"},
        {"bitmap", bitmap, ".bmp"},
        {"a text that begins like a bitmap", "BMW notes: the lathe's belt", ".txt"},
        {"TIFF", std::string("II*\x00\x08\x00\x00\x00", 8), ".tif"},
        {"WebP", std::string("RIFF\x24\x00\x00\x00WEBPVP8 ", 16), ".webp"},
        {"RTF", "{\\rtf1\\ansi Glue-up}", ".rtf"},
        {"HTML", "\n  <!DOCTYPE html>\n<html><body>Glue</body></html>", ".htm"},
        {"HTML without a doctype", "<HTML><p>Glue", ".htm"},
        {"plain text", "Glue-up notes\n\t1. Clamp the rings overnight.\r\n", ".txt"},
        {"UTF-8 text with a mark", "\xEF\xBB\xBF" "Gl\xC3\xBC" "e \xE2\x80\x94 r\xC3\xA9sum\xC3\xA9",
         ".txt"},
        {"text of an 8-bit code page", "Gl\xFC" "e f\xFCr die Ringe, sch\xF6n gedreht.", ".txt"},
        {"UTF-16 text", std::string("\xFF\xFEG\x00l\x00", 6), ".txt"},
        {"OpenDocument text", Zip("mimetype", "application/vnd.oasis.opendocument.text"), ".odt"},
        {"Word document", Zip("[Content_Types].xml", "...word/document.xml"), ".docx"},
        {"any other zip", Zip("photos/front.jpg"), ""},
        {"a program", std::string("\x7F" "ELF\x02\x01\x01\x00", 8), ""},
        {"a Windows program", std::string("MZ\x90\x00\x03\x00\x00\x00", 8), ""},
        {"a script", "#!/bin/sh\nrm -rf ~\n", ""},
        {"an old Office file", std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8), ""},
        {"binary data", std::string("\x01\x02\x03\x00\xFE\x10\x00\x00", 8), ""},
        {"nothing", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ExtensionOf(c.bytes), c.extension) << c.what;
    }
}

TEST(ContentType, AFileIsJudgedByItsFirstBytesAndAFifoIsNeverWaitedOn) {
    ScratchFolder folder;
    const std::string text = folder / "Glue-up notes";
    std::ofstream(text) << std::string(10000, 'a') << '\n';
    EXPECT_EQ(platform::ExtensionForFile(text), ".txt");

    const std::string fifo = folder / "pipe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(platform::ExtensionForFile(fifo), "");
    EXPECT_EQ(platform::ExtensionForFile(folder / "missing"), "");
}

}  // namespace
