// The exchange-file export: the wall section's nodes, the file's bytes, the round trip through
// the overlay import, and the command with its prompt and its failures.
//
// Fault guarded here: a plan without width or height made the scale infinite, and every node's
// coordinate the truncation of an infinity.
#include "view/exchange_export.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "model/ring_types.h"
#include "platform/archive.h"
#include "platform/ui.h"
#include "resources/string_ids.h"
#include "view/ostrand_view.h"

namespace {

using Values = std::array<double, kRowValueCount>;

Values Flat(double od, double id, double thickness) {
    return {12.0, thickness, od, id, 0.0};
}
Values Disk(double od, double thickness) {
    return {thickness, od};
}

struct Node {
    int x;
    int y;
    int extra;
    int anchor;
    friend bool operator==(const Node&, const Node&) = default;
};

std::vector<Node> Nodes(const std::vector<PROFILENODE>& nodes) {
    std::vector<Node> out;
    for (const PROFILENODE& n : nodes) {
        out.push_back({n.x, n.y, n.extra, n.anchor});
    }
    return out;
}

class StubPrompt : public ExportPrompt {
public:
    std::optional<std::string> AskSaveFileName(const std::string& initialName) override {
        ++m_asked;
        m_initialName = initialName;
        return m_answer;
    }
    std::optional<std::string> m_answer;
    std::string m_initialName = "unset";
    int m_asked = 0;
};

class ExchangeExport : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_doc.OnNewDocument());
        m_doc.AddPlan("Export");
    }

    CRowCollection* Add(std::uint16_t type, const Values& values) {
        return m_doc.AppendRow(0, type, values, nullptr, "Ash", false);
    }

    std::string Path(const char* name) const {
        return QDir(m_folder.path()).filePath(QString::fromLatin1(name)).toStdString();
    }

    static QByteArray Read(const std::string& path) {
        QFile file(QString::fromStdString(path));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    COstrandDoc m_doc;
    QTemporaryDir m_folder;
    platform::ScriptedUi m_ui;
    platform::ScopedUi m_scopedUi{m_ui};
};

TEST_F(ExchangeExport, OneDiskIsABaseAnAxisAndARim) {
    Add(res::IDS_RING_DISK, Disk(4.0, 0.5));
    // 1600 / 4 = 400 against 900 / 0.5 = 1800: 400 units per inch.
    EXPECT_DOUBLE_EQ(ExchangeProfileScale(m_doc), 400.0);
    const std::vector<Node> expected = {
        {1, 950, 0, 1}, {1, 750, 0, 1}, {1, 750, 0, 1}, {800, 750, 0, 1}, {800, 950, 0, 1},
    };
    EXPECT_EQ(Nodes(BuildExchangeProfile(m_doc)), expected);
}

TEST_F(ExchangeExport, RingsMeetAtTheWiderInsideAndTheNarrowerOutside) {
    Add(res::IDS_RING_DISK, Disk(6.0, 0.5));
    Add(res::IDS_RING_FLAT, Flat(6.0, 4.0, 0.75));
    Add(res::IDS_RING_FLAT, Flat(8.0, 6.5, 1.0));
    // Width 8 and height 2.25: min(200, 400) = 200 units per inch.
    const std::vector<Node> expected = {
        {1, 950, 0, 1},                                        // base on the axis
        {1, 850, 0, 1},                                        // up the axis through the disk
        {1, 850, 0, 1},   {400, 700, 0, 0}, {650, 500, 0, 1},  // the inside, upwards
        {800, 500, 0, 1},                                      // across the rim
        {600, 700, 0, 0}, {600, 850, 0, 0}, {600, 950, 0, 1},  // the outside, downwards
    };
    EXPECT_EQ(Nodes(BuildExchangeProfile(m_doc)), expected);
}

TEST_F(ExchangeExport, APlanWithoutSizeIsWrittenAtTheSmallestScale) {
    Add(res::IDS_RING_DISK, Disk(0.0, 0.0));
    EXPECT_DOUBLE_EQ(ExchangeProfileScale(m_doc), 2.0);
    const std::vector<Node> expected(5, Node{1, 950, 0, 1});
    EXPECT_EQ(Nodes(BuildExchangeProfile(m_doc)), expected);

    // Height alone sizes a plan without width.
    m_doc.GetFirstRow()->m_dValues[0] = 0.5;
    EXPECT_DOUBLE_EQ(ExchangeProfileScale(m_doc), 1800.0);
}

// A Compound whose wall lies a billionth of a degree from flat has inside diameters of
// -5.7e10 inches; they went into the profile as nodes at the edge of the coordinate range. The
// wall is no number to the guard: the ring's inside lies on the axis, and every node stays
// within the profile's 1600 by 900 units.
TEST_F(ExchangeExport, AnImpossibleWallWritesNoNodeBeyondTheProfile) {
    Add(res::IDS_RING_FLAT, Flat(6.5, 4.5, 0.75));
    Add(res::IDS_RING_COMPOUND, {12.0, 1e-9, 0.5, 6.5, 4.625, 0.0});
    for (const Node& node : Nodes(BuildExchangeProfile(m_doc))) {
        EXPECT_LE(std::abs(node.x), 1600);
        EXPECT_GE(node.y, 0);
        EXPECT_LE(node.y, 950);
    }
}

TEST_F(ExchangeExport, TheFileHoldsTheHeaderAndTheNodes) {
    Add(res::IDS_RING_DISK, Disk(4.0, 0.5));
    platform::MemoryArchive archive;
    WriteExchangeFile(archive, BuildExchangeProfile(m_doc));
    const std::vector<std::uint8_t>& bytes = archive.Data();
    ASSERT_EQ(bytes.size(), 25u + 16u * 5u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 9), std::string("\x08TVOVLFRM"));
    const auto int32At = [&](std::size_t offset) {
        return static_cast<std::int32_t>(bytes[offset] | bytes[offset + 1] << 8 |
                                         bytes[offset + 2] << 16 |
                                         static_cast<std::uint32_t>(bytes[offset + 3]) << 24);
    };
    EXPECT_EQ(int32At(9), 1);
    EXPECT_EQ(int32At(13), 5);
    EXPECT_EQ(int32At(17), 12);
    EXPECT_EQ(int32At(21), 1);
    EXPECT_EQ(int32At(25 + 16 * 3), 800);      // the rim node's x
    EXPECT_EQ(int32At(25 + 16 * 4 + 4), 950);  // the last node's y
}

TEST_F(ExchangeExport, AnExportReadsBackAsAnOverlayOfTwoNPlusThreeNodes) {
    Add(res::IDS_RING_DISK, Disk(6.0, 0.5));
    Add(res::IDS_RING_FLAT, Flat(6.0, 4.0, 0.75));
    Add(res::IDS_RING_FLAT, Flat(8.0, 6.5, 1.0));
    const std::vector<PROFILENODE> written = BuildExchangeProfile(m_doc);
    platform::MemoryArchive out;
    WriteExchangeFile(out, written);

    COstrandDoc reader;
    platform::MemoryArchive in(out.Data());
    reader.ImportProfileFile(in);
    EXPECT_EQ(reader.m_nProfileNodes, 9);
    EXPECT_EQ(reader.m_nProfileSteps, 12);
    ASSERT_EQ(reader.m_profile.size(), 9u);
    // The topmost node (the rim, at 500) is at 0 after the import.
    auto node = written.begin();
    for (const PROFILENODE& read : reader.m_profile) {
        EXPECT_EQ(read.x, node->x);
        EXPECT_EQ(read.y, node->y - 500);
        EXPECT_EQ(read.anchor, node->anchor);
        ++node;
    }
    EXPECT_TRUE(m_ui.Messages().empty());
}

TEST_F(ExchangeExport, TheCommandWritesTheChosenFile) {
    Add(res::IDS_RING_DISK, Disk(4.0, 0.5));
    COstrandView view;
    view.SetDocument(&m_doc);
    m_doc.SetModifiedFlag(false);
    StubPrompt prompt;
    prompt.m_answer = Path("bowl.vlf");
    EXPECT_TRUE(view.OnExportVoluteform(prompt));
    EXPECT_EQ(prompt.m_initialName, "");  // no name is suggested
    EXPECT_EQ(Read(Path("bowl.vlf")).size(), 25 + 16 * 5);
    EXPECT_FALSE(m_doc.IsModified());
    EXPECT_TRUE(m_ui.Messages().empty());
}

TEST_F(ExchangeExport, CancelAndAPlanWithoutRowsWriteNothing) {
    StubPrompt prompt;
    EXPECT_FALSE(ExportVoluteform(&m_doc, prompt));  // cancelled
    EXPECT_EQ(prompt.m_asked, 1);

    // The plan has no rows: the dialog is still asked first, and the file is not touched.
    prompt.m_answer = Path("empty.vlf");
    QFile existing(QString::fromStdString(Path("empty.vlf")));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("keep");
    existing.close();
    EXPECT_FALSE(ExportVoluteform(&m_doc, prompt));
    EXPECT_EQ(prompt.m_asked, 2);
    EXPECT_EQ(Read(Path("empty.vlf")), QByteArray("keep"));

    EXPECT_FALSE(ExportVoluteform(nullptr, prompt));
    EXPECT_EQ(prompt.m_asked, 2);
    EXPECT_TRUE(m_ui.Messages().empty());
}

TEST_F(ExchangeExport, AFileThatCannotBeMadeIsReportedAsOpenFailed) {
    Add(res::IDS_RING_DISK, Disk(4.0, 0.5));
    StubPrompt prompt;
    prompt.m_answer = Path("missing/folder/bowl.vlf");
    EXPECT_FALSE(ExportVoluteform(&m_doc, prompt));
    ASSERT_EQ(m_ui.Messages().size(), 1u);
    EXPECT_EQ(m_ui.Messages()[0].text, "Open failed");
    EXPECT_EQ(m_ui.Messages()[0].style, platform::MB_OK);
}

}  // namespace
