// The document base around Serialize: a save that fails leaves the file on disk as it was and
// the document modified; an open that fails leaves the open project alone; a damaged file that
// was partly read is kept but no longer bound to that file.
#include "platform/document.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/archive.h"
#include "platform/ui.h"
#include "scratch_folder.h"

namespace {

// Drives the save and open paths of platform::Document with a document whose whole content is one
// string. The tests call OnSaveDocument and OnOpenDocument, which reach the string through
// Serialize, and then compare the string, the modified flag, the path and title, and the bytes on
// disk. The fixture gives each test its own scratch folder and a scripted user interface, so
// messages are collected in m_ui and can be counted. The Archive and MessageText tests need no
// document and work on bytes and strings in memory.
class TextDocument : public platform::Document {
public:
    void Serialize(platform::Archive& ar) override {
        if (ar.IsStoring()) {
            // Half goes out first so that a failure can strike with data already written: the
            // failing test's 30 characters leave 15 in the archive before the exception.
            ar.Write(m_text.data(), m_text.size() / 2);
            if (m_failMidway) {
                throw platform::FileException(platform::FileException::DiskFull,
                                              "The disk is full.");
            }
            // Subtracting the first half, not halving again, keeps odd lengths whole: "x" is
            // written as 0 bytes and then 1.
            ar.Write(m_text.data() + m_text.size() / 2, m_text.size() - m_text.size() / 2);
            return;
        }
        char buffer[64];
        std::size_t n;
        // Text longer than the buffer arrives in several pieces, and a count of 0 ends the loop.
        // The pieces are appended, so m_text has to be empty beforehand.
        while ((n = ar.Read(buffer, sizeof buffer)) > 0) {
            m_text.append(buffer, n);
        }
        // Searched after the loop, over the whole text, so a marker split between two reads is
        // still found. The text itself is kept.
        if (m_text.find("BROKEN") != std::string::npos) {
            SetLoadIncomplete();
        }
    }
    void DeleteContents() override { m_text.clear(); }

    std::string m_text;
    bool m_failMidway = false;
};

class DocumentFiles : public testing::Test {
protected:
    ScratchFolder m_folder;
    platform::ScriptedUi m_ui;
    // Declared after m_ui because it is built from it: members are destroyed in reverse order, so
    // the scope ends while m_ui still exists.
    platform::ScopedUi m_scope{m_ui};
};

TEST_F(DocumentFiles, SaveWritesTheFileAndClearsTheModifiedFlag) {
    TextDocument doc;
    doc.m_text = "a bowl of twelve rings";
    doc.SetModifiedFlag();
    const std::string path = m_folder / "bowl.tvo";

    ASSERT_TRUE(doc.OnSaveDocument(path));

    EXPECT_EQ(ReadWholeFile(path), "a bowl of twelve rings");
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(doc.GetPathName(), path);
    EXPECT_EQ(doc.GetTitle(), "bowl.tvo");
    EXPECT_TRUE(m_ui.Messages().empty());
}

TEST_F(DocumentFiles, FailedSaveKeepsTheOldFileAndTheDocumentModified) {
    const std::string path = m_folder / "bowl.tvo";
    WriteWholeFile(path, "the project as it was");
    TextDocument doc;
    doc.m_text = "a new design that will not fit";
    doc.m_failMidway = true;
    doc.SetModifiedFlag();

    EXPECT_FALSE(doc.OnSaveDocument(path));

    EXPECT_EQ(ReadWholeFile(path), "the project as it was");
    EXPECT_TRUE(doc.IsModified());
    // An ASSERT, because the next line indexes the first message and must not run on an empty
    // list.
    ASSERT_EQ(m_ui.Messages().size(), 1u);
    EXPECT_NE(m_ui.Messages()[0].text.find("The disk is full."), std::string::npos);
    // No half-written file is left beside it.
    EXPECT_EQ(FolderEntries(m_folder.Path()), (std::vector<std::string>{"bowl.tvo"}));
}

TEST_F(DocumentFiles, SaveIntoAMissingFolderFailsAndSaysWhy) {
    TextDocument doc;
    doc.m_text = "x";
    doc.SetModifiedFlag();
    EXPECT_FALSE(doc.OnSaveDocument(m_folder / "no/such/folder/bowl.tvo"));
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(m_ui.Messages().size(), 1u);
}

TEST_F(DocumentFiles, OpenReadsTheFileAndBindsTheDocumentToIt) {
    const std::string path = m_folder / "vase.tvo";
    WriteWholeFile(path, "a vase");
    TextDocument doc;
    ASSERT_TRUE(doc.OnOpenDocument(path));
    EXPECT_EQ(doc.m_text, "a vase");
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(doc.GetPathName(), path);
}

TEST_F(DocumentFiles, OpenOfAMissingFileLeavesTheOpenProjectAlone) {
    TextDocument doc;
    doc.m_text = "unsaved work";
    doc.SetModifiedFlag();
    EXPECT_FALSE(doc.OnOpenDocument(m_folder / "missing.tvo"));
    EXPECT_EQ(doc.m_text, "unsaved work");
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(m_ui.Messages().size(), 1u);
}

TEST_F(DocumentFiles, PartlyReadDamagedFileIsKeptButNotBoundToTheFile) {
    const std::string path = m_folder / "damaged.tvo";
    WriteWholeFile(path, "first half ... BROKEN");
    TextDocument doc;
    // Opening succeeds even though Serialize reported an incomplete load; the checks below tell
    // this case from a normal open.
    ASSERT_TRUE(doc.OnOpenDocument(path));
    EXPECT_EQ(doc.m_text, "first half ... BROKEN");
    EXPECT_TRUE(doc.GetPathName().empty());
    EXPECT_EQ(doc.GetTitle(), "Untitled");
    EXPECT_TRUE(doc.IsModified());
}

TEST(Archive, StringsInEveryLengthFormReadBack) {
    // The lengths sit on the edges between forms: 255 is 0xFF, the byte that leads into the longer
    // forms, and 65534 is 0xFFFE, which marks 16-bit characters and so cannot serve as a plain
    // 16-bit length.
    for (std::size_t length : {0u, 8u, 254u, 255u, 65533u, 65534u, 70000u}) {
        const std::string text(length, 'q');
        platform::MemoryArchive out;
        out.WriteString(text);
        platform::MemoryArchive in(out.Data());
        EXPECT_EQ(in.ReadString(), text) << length;
    }
}

TEST(Archive, WideStringsAreReadAsUtf8) {
    // 0xFF 0xFFFE marks 16-bit characters: "Ab" and a euro sign.
    platform::MemoryArchive in(
        std::vector<std::uint8_t>{0xFF, 0xFE, 0xFF, 3, 'A', 0, 'b', 0, 0xAC, 0x20});
    // The 3 counts characters, not bytes. The last pair, 0xAC 0x20, is low byte first, so it is
    // U+20AC and becomes three bytes of UTF-8.
    EXPECT_EQ(in.ReadString(), "Ab\xE2\x82\xAC");
}

TEST(Archive, ShortDataThrowsEndOfFile) {
    // After 0xFF and 0xFFFF the last four bytes form the length 0x017FFFFF, about 25 million, with
    // no characters behind it.
    platform::MemoryArchive in(std::vector<std::uint8_t>{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 1});
    try {
        in.ReadString();
        FAIL() << "no exception";
    } catch (const platform::FileException& e) {
        EXPECT_EQ(e.GetCause(), platform::FileException::EndOfFile);
    }
}

TEST(MessageText, FillsDirectivesInOrderAndLeavesTheRest) {
    EXPECT_EQ(platform::FormatMessage("Unable to create %s for writing. Error #%ld.",
                                      {"/tmp/x.jpg", "13"}),
              "Unable to create /tmp/x.jpg for writing. Error #13.");
    // The doubled percent sign becomes one and uses up no argument, so "20" is the only one needed
    // and %s stays as written.
    EXPECT_EQ(platform::FormatMessage("%d%% of %s", {"20"}), "20% of %s");
    // Inserted text is not scanned again for directives.
    EXPECT_EQ(platform::FormatMessage("%s", {"%s"}), "%s");
}

}  // namespace
