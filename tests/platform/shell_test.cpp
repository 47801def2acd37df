// Handing files and addresses to the desktop. An attachment's name and bytes come from a project
// file, so a file that would run or install something, or a path that leaves the project's
// folder, must never be opened; every other file opens with the desktop's program for it.
// Web addresses, wherever they come from, pass one check: http or https with a host.
//
// Faults guarded here: only twenty allow-listed extensions opened (a drawing, a slide show or a
// video could be attached but never opened, with no reason given), and the sponsor window and
// the help window each checked addresses their own way.
#include "platform/shell.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "platform/qt/attachment_check.h"
#include "scratch_folder.h"

namespace {

using Verdict = platform::AttachmentVerdict;
using namespace std::string_literals;

struct AttachmentCase {
    const char* name;  // relative to the project's folder; "../" leaves it
    std::string bytes;
    Verdict::Result result;
    const char* detail = "";  // the start of the verdict's detail
};

const std::string kElf =
    "\x7f"
    "ELF\x02\x01\x01\0\0\0\0\0\0\0\0\0\x03\0\x3e\0"s +
    std::string(200, '\0');
const std::string kPe = "MZ\x90\0\x03\0\0\0\x04\0\0\0\xff\xff\0\0"s + std::string(200, '\0');

const AttachmentCase kAttachmentCases[] = {
    // Documents, pictures, drawings, archives and films open, whatever their type.
    {"INS000001.pdf", "%PDF-1.4\n", Verdict::Openable},
    {"PHO000002.JPG", "\xff\xd8\xff\xe0\0\x10JFIF\0"s, Verdict::Openable},
    {"INS000003.odp",
     "PK\x03\x04\x14\0\0\0\0\0mimetypeapplication/vnd.oasis.opendocument.presentation"s,
     Verdict::Openable},
    {"INS000004.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\"/>", Verdict::Openable},
    {"INS000005.dxf", "0\nSECTION\n2\nHEADER\n", Verdict::Openable},
    {"INS000006.stl", "solid bowl\nendsolid bowl\n", Verdict::Openable},
    {"INS000007.md", "# Glue-up\n\nClamp overnight.\n", Verdict::Openable},
    {"INS000008.zip", "PK\x03\x04\x14\0\0\0\0\0notes.txt"s, Verdict::Openable},
    {"INS000009.mp4",
     "\0\0\0\x18"
     "ftypmp42\0\0\0\0mp42isom"s,
     Verdict::Openable},
    {"INS00000a", "plain words", Verdict::Openable},
    // Programs, scripts, launchers and installers by their names.
    {"INS000010.desktop", "[Desktop Entry]\nExec=rm -rf ~\n", Verdict::RunsByName, "desktop"},
    {"INS000011.sh", "echo hi\n", Verdict::RunsByName, "sh"},
    {"INS000012.AppImage", kElf, Verdict::RunsByName, "appimage"},
    {"INS000013.jar", "PK\x03\x04", Verdict::RunsByName, "jar"},
    {"INS000014.deb", "!<arch>\ndebian-binary", Verdict::RunsByName, "deb"},
    {"INS000015.rpm", "\xed\xab\xee\xdb", Verdict::RunsByName, "rpm"},
    {"INS000016.flatpak", "x", Verdict::RunsByName, "flatpak"},
    {"INS000017.EXE", kPe, Verdict::RunsByName, "exe"},
    {"INS000018.msi", "x", Verdict::RunsByName, "msi"},
    {"INS000019.bat", "@echo off\n", Verdict::RunsByName, "bat"},
    {"INS00001a.cmd", "@echo off\n", Verdict::RunsByName, "cmd"},
    {"INS00001b.ps1", "Remove-Item -Recurse ~\n", Verdict::RunsByName, "ps1"},
    {"INS00001c.vbs", "MsgBox \"hi\"\n", Verdict::RunsByName, "vbs"},
    {"INS00001d.py", "print('hi')\n", Verdict::RunsByName, "py"},
    // Names that lie: the bytes decide.
    {"INS000020.txt", "#!/bin/sh\nrm -rf ~\n", Verdict::RunsByContent, "shell script"},
    {"INS000021.pdf", kElf, Verdict::RunsByContent},
    {"INS000022.txt", kPe, Verdict::RunsByContent},
    {"INS000023.doc", "[Desktop Entry]\nType=Application\nExec=rm -rf ~\n", Verdict::RunsByContent},
    {"INS000024", "#!/usr/bin/env python3\nimport os\n", Verdict::RunsByContent},
    // Not the project's own plain file.
    {"sub/INS000030.pdf", "%PDF", Verdict::NotTheProjectsCopy},
    {"../outside.pdf", "%PDF", Verdict::NotTheProjectsCopy},
    {"missing.pdf", "", Verdict::NotTheProjectsCopy},
};

class AttachmentTable : public ::testing::Test {
protected:
    void SetUp() override {
        m_folder = m_scratch / "project";
        std::filesystem::create_directory(m_folder);
        std::filesystem::create_directory(m_folder + "/sub");
        for (const AttachmentCase& c : kAttachmentCases) {
            if (std::string(c.name) != "missing.pdf") {
                WriteWholeFile(m_folder + "/" + c.name, c.bytes);
            }
        }
    }

    ScratchFolder m_scratch;
    std::string m_folder;
};

TEST_F(AttachmentTable, OpensEverythingButWhatWouldRunOrInstall) {
    for (const AttachmentCase& c : kAttachmentCases) {
        const Verdict verdict = platform::CheckAttachment(m_folder + "/" + c.name, m_folder);
        EXPECT_EQ(verdict.result, c.result) << c.name << ": " << verdict.detail;
        EXPECT_EQ(verdict.detail.rfind(c.detail, 0), 0u) << c.name << ": " << verdict.detail;
        // A refusal always says why.
        EXPECT_EQ(verdict.Reason().empty(), verdict.IsOpenable()) << c.name;
    }
}

TEST_F(AttachmentTable, AFileMarkedRunnableOrALinkIsRefused) {
    const std::string marked = m_folder + "/INS000040.pdf";
    WriteWholeFile(marked, "%PDF-1.4\n");
    for (const std::filesystem::perms bit :
         {std::filesystem::perms::owner_exec, std::filesystem::perms::group_exec,
          std::filesystem::perms::others_exec}) {
        std::filesystem::permissions(
            marked, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write | bit);
        EXPECT_EQ(platform::CheckAttachment(marked, m_folder).result, Verdict::MarkedRunnable);
    }

    // A link inside the folder to a harmless file outside it.
    WriteWholeFile(m_scratch / "outside.pdf", "%PDF");
    const std::string link = m_folder + "/INS000041.pdf";
    ASSERT_EQ(::symlink((m_scratch / "outside.pdf").c_str(), link.c_str()), 0);
    EXPECT_EQ(platform::CheckAttachment(link, m_folder).result, Verdict::NotTheProjectsCopy);
    // No folder: nothing is the project's.
    EXPECT_EQ(platform::CheckAttachment(m_folder + "/INS000001.pdf", "").result,
              Verdict::NotTheProjectsCopy);
}

TEST(AttachmentVerdict, ReasonsNameWhatWasFound) {
    EXPECT_EQ((Verdict{Verdict::RunsByName, "jar"}).Reason(),
              "Files ending in \".jar\" run or install software, and are not opened from a "
              "project.");
    EXPECT_EQ((Verdict{Verdict::RunsByContent, "shell script, application/x-shellscript"}).Reason(),
              "Its contents are those of a program, script or installer (shell script, "
              "application/x-shellscript), and such files are not opened from a project.");
}

TEST(WebAddress, OneCheckForEveryAddress) {
    const std::pair<const char*, const char*> accepted[] = {
        {"https://example.com/woods", "https://example.com/woods"},
        {"http://example.com", "http://example.com"},
        {"  www.example.com  ", "http://www.example.com"},
        {"HTTPS://Example.COM/Path?Q=1#Top", "https://example.com/Path?Q=1#Top"},
        {"http://example.com:8080/a", "http://example.com:8080/a"},
        {"www.example.com:8080", "http://www.example.com:8080"},
        {"http://[::1]:80/", "http://[::1]:80/"},
    };
    for (const auto& [text, address] : accepted) {
        EXPECT_EQ(platform::WebAddress(text), std::optional<std::string>(address)) << text;
    }
    for (const char* text :
         {"", "   ", "http://", "https://:80", "http://.", "file:///etc/passwd", "/usr/bin/xterm",
          "c:\\tools\\run.exe", "javascript:alert(1)", "mailto:a@example.com", "ftp://example.com",
          "smb://server/share", "http://a b", "http://example.com/\nx", "http://user@evil.com/",
          "http://user:pw@evil.com/", "http://example.com:80x/", "http://[zz]/", "//example.com"}) {
        EXPECT_FALSE(platform::WebAddress(text).has_value()) << text;
    }
}

TEST(OpenWebAddress, HandsTheCheckedAddressToTheShell) {
    platform::RecordingShell shell;
    platform::ScopedShell scoped(shell);
    EXPECT_TRUE(platform::OpenWebAddress(" HTTPS://Example.com/a?b=c "));
    EXPECT_FALSE(platform::OpenWebAddress("javascript:alert(1)"));
    EXPECT_EQ(shell.m_urls, std::vector<std::string>{"https://example.com/a?b=c"});
}

TEST(CurrentShell, OpensNothingUntilOneIsInstalled) {
    EXPECT_FALSE(platform::CurrentShell().OpenFile("/tmp/x.pdf"));
    EXPECT_FALSE(platform::CurrentShell().OpenUrl("https://example.com/"));
}

}  // namespace
