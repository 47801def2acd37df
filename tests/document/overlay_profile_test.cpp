// The overlay profile read from an exchange file: nodes normalised to a top of 0, and a wrong
// or short file leaving no overlay, never a half one.
#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>
#include <cstdint>
#include <fstream>
#include <vector>

#include "document/ostrand_doc.h"
#include "platform/archive.h"
#include "platform/file.h"
#include "platform/file_archive.h"
#include "platform/ui.h"
#include "tests/support/scratch_folder.h"

namespace {

struct Node {
    std::int32_t x, y, extra, anchor;
};

std::vector<std::uint8_t> ExchangeFile(const std::vector<Node>& nodes, const std::string& magic,
                                       std::int32_t announced = -1, std::int32_t steps = 12) {
    platform::MemoryArchive out;
    out.WriteString(magic);
    out.WriteInt32(1);
    out.WriteInt32(announced >= 0 ? announced : static_cast<std::int32_t>(nodes.size()));
    out.WriteInt32(steps);
    out.WriteInt32(1);
    for (const Node& n : nodes) {
        out.WriteInt32(n.x);
        out.WriteInt32(n.y);
        out.WriteInt32(n.extra);
        out.WriteInt32(n.anchor);
    }
    return out.Data();
}

std::vector<int> Ys(const COstrandDoc& doc) {
    std::vector<int> ys;
    for (const PROFILENODE& n : doc.m_profile) {
        ys.push_back(n.y);
    }
    return ys;
}

class OverlayImport : public testing::Test {
protected:
    platform::ScriptedUi m_ui;
    platform::ScopedUi m_scope{m_ui};
    COstrandDoc m_doc;
};

TEST_F(OverlayImport, ReadsNodesAndMovesTheTopToZero) {
    platform::MemoryArchive in(
        ExchangeFile({{300, 900, 7, 1}, {350, 950, 0, 0}, {200, 1000, 0, 1}}, "TVOVLFRM"));
    m_doc.ImportProfileFile(in);

    EXPECT_EQ(Ys(m_doc), (std::vector<int>{0, 50, 100}));
    EXPECT_EQ(m_doc.m_nProfileNodes, 3);
    EXPECT_EQ(m_doc.m_nProfileSteps, 12);
    EXPECT_EQ(m_doc.m_profile.front().x, 300);
    EXPECT_EQ(m_doc.m_profile.front().extra, 7);
    EXPECT_EQ(m_doc.m_profile.front().anchor, 1);
    EXPECT_TRUE(m_ui.Messages().empty());
    EXPECT_FALSE(m_doc.IsModified());
}

TEST_F(OverlayImport, WrongMagicSaysSoAndDropsTheEarlierOverlay) {
    platform::MemoryArchive good(ExchangeFile({{300, 900, 0, 0}}, "TVOVLFRM"));
    m_doc.ImportProfileFile(good);
    ASSERT_TRUE(m_doc.HasProfile());

    platform::MemoryArchive bad(ExchangeFile({{300, 900, 0, 0}}, "TVOVLFRN"));
    m_doc.ImportProfileFile(bad);

    EXPECT_FALSE(m_doc.HasProfile());
    EXPECT_EQ(m_doc.m_nProfileNodes, 0);
    EXPECT_EQ(m_ui.Texts(), (std::vector<std::string>{"Not a 3D File"}));
}

TEST_F(OverlayImport, NoNodesGiveNoOverlay) {
    platform::MemoryArchive in(ExchangeFile({}, "TVOVLFRM"));
    m_doc.ImportProfileFile(in);
    EXPECT_FALSE(m_doc.HasProfile());
}

TEST_F(OverlayImport, ShortFileThrowsAndLeavesNoHalfProfile) {
    // Announces a million nodes but holds two.
    platform::MemoryArchive in(
        ExchangeFile({{300, 900, 0, 0}, {350, 950, 0, 0}}, "TVOVLFRM", 1000000));
    EXPECT_THROW(m_doc.ImportProfileFile(in), platform::FileException);
    EXPECT_FALSE(m_doc.HasProfile());
    EXPECT_EQ(m_doc.m_nProfileNodes, 0);

    platform::MemoryArchive empty(std::vector<std::uint8_t>{});
    EXPECT_THROW(m_doc.ImportProfileFile(empty), platform::FileException);
    EXPECT_FALSE(m_doc.HasProfile());
}

// Counts the reads an import makes of a real file.
class CountedReads : public platform::FileLoadArchive {
public:
    using FileLoadArchive::FileLoadArchive;
    std::size_t Read(void* buffer, std::size_t count) override {
        ++m_nReads;
        m_nBytes += count;
        return FileLoadArchive::Read(buffer, count);
    }
    int m_nReads = 0;
    std::uint64_t m_nBytes = 0;
};

// A 25-byte header announcing 2^31-1 nodes, the file made long with a hole: the program read
// it four bytes a call for hours while its memory grew. The count is now held against what
// the file holds and what an overlay can have before a node is read, and the nodes of a real
// file come in blocks.
TEST_F(OverlayImport, ACountTheFileCannotHoldIsRefusedBeforeANodeIsRead) {
    ScratchFolder folder;
    struct Case {
        const char* name;
        std::int32_t announced;
        off_t length;  // of the whole file; past the header it is a hole
        const char* message;
    };
    const off_t kHeader = 25;
    const Case cases[] = {
        {"most nodes, file as long as they need", INT32_MAX, kHeader + 16 * off_t{INT32_MAX},
         "The 3D file announces 2147483647 points; an overlay can have at most 100000."},
        {"most nodes, a gigabyte of hole", INT32_MAX, off_t{1} << 30,
         "The 3D file announces 2147483647 points; an overlay can have at most 100000."},
        {"one more than an overlay has", COstrandDoc::kMaxProfileNodes + 1,
         kHeader + 16 * off_t{COstrandDoc::kMaxProfileNodes + 1},
         "The 3D file announces 100001 points; an overlay can have at most 100000."},
        {"a node short", 1000, kHeader + 16 * 999,
         "The 3D file announces 1000 points but holds only 999."},
    };
    for (const Case& c : cases) {
        const std::string path = folder / "hostile.vlf";
        {
            const std::vector<std::uint8_t> header = ExchangeFile({}, "TVOVLFRM", c.announced);
            ASSERT_EQ(header.size(), 25u);
            std::ofstream(path, std::ios::binary | std::ios::trunc)
                .write(reinterpret_cast<const char*>(header.data()),
                       static_cast<std::streamsize>(header.size()));
        }
        ASSERT_EQ(::truncate(path.c_str(), c.length), 0) << c.name;
        m_doc.AddProfileNode(1, 2, 0, 0);  // an earlier overlay, which goes

        platform::File file;
        ASSERT_TRUE(file.OpenForReading(path));
        CountedReads in(file, path);
        try {
            m_doc.ImportProfileFile(in);
            ADD_FAILURE() << c.name << ": not refused";
        } catch (const platform::FileException& e) {
            EXPECT_STREQ(e.what(), c.message) << c.name;
        }
        EXPECT_LE(in.m_nBytes, 25u) << c.name;
        EXPECT_FALSE(m_doc.HasProfile()) << c.name;
        EXPECT_EQ(m_doc.m_nProfileNodes, 0) << c.name;
    }
}

TEST_F(OverlayImport, TheNodesOfARealFileAreReadInBlocks) {
    ScratchFolder folder;
    const std::string path = folder / "vessel.vlf";
    std::vector<Node> nodes;
    for (int i = 0; i < 1000; ++i) {
        nodes.push_back({i + 1, 1000 - i, 0, i % 2});
    }
    const std::vector<std::uint8_t> bytes = ExchangeFile(nodes, "TVOVLFRM");
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    platform::File file;
    ASSERT_TRUE(file.OpenForReading(path));
    CountedReads in(file, path);
    m_doc.ImportProfileFile(in);
    EXPECT_EQ(m_doc.m_profile.size(), 1000u);
    EXPECT_EQ(m_doc.m_profile.back().x, 1000);
    EXPECT_EQ(m_doc.m_profile.back().y, 0);
    EXPECT_EQ(m_doc.m_profile.back().anchor, 1);
    // The header in a few reads, then the nodes 256 at a time.
    EXPECT_LE(in.m_nReads, 20);
}

TEST_F(OverlayImport, ExtremeHeightsNormaliseWithoutOverflow) {
    platform::MemoryArchive in(
        ExchangeFile({{1, INT32_MIN, 0, 0}, {1, INT32_MAX, 0, 0}}, "TVOVLFRM"));
    m_doc.ImportProfileFile(in);
    EXPECT_EQ(Ys(m_doc), (std::vector<int>{0, INT32_MAX}));
}

TEST(OverlayProfile, NormaliseOnlyWhenTheTopIsNotZero) {
    COstrandDoc doc;
    doc.NormalizeProfile();  // empty: nothing to do
    doc.AddProfileNode(1, -20, 0, 0);
    doc.AddProfileNode(2, 30, 0, 0);
    doc.NormalizeProfile();
    EXPECT_EQ(Ys(doc), (std::vector<int>{0, 50}));
    doc.NormalizeProfile();
    EXPECT_EQ(Ys(doc), (std::vector<int>{0, 50}));
}

}  // namespace
