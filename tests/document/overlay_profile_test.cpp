// The overlay profile read from an exchange file: nodes normalised to a top of 0, and a wrong
// or short file leaving no overlay, never a half one.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "document/ostrand_doc.h"
#include "platform/archive.h"
#include "platform/ui.h"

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
