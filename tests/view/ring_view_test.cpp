// The ring view and its row details: the ring placed under the title, the details box with
// its two columns, the blue row number and the reference picture, and the extents that
// scrolling and printing use.
#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "document/ostrand_doc.h"
#include "model/ring_types.h"
#include "model/settings.h"
#include "platform/gdi/recording_dc.h"
#include "platform/qt/qpainter_dc.h"
#include "resources/string_ids.h"
#include "tests/support/ring_defaults.h"
#include "view/ostrand_view.h"
#include "view/ring_view.h"

namespace {

using platform::DeviceCaps;
using platform::RecordedCall;
using platform::RecordingDC;
using Values = testsupport::RowValues;

using testsupport::Defaults;

class RingViewPage : public testing::Test {
protected:
    RingViewPage() : m_units(g_settings.m_nDisplayUnits), m_quality(g_settings.m_nDisplayQuality) {
        g_settings.m_nDisplayUnits = 0;
        g_settings.m_nDisplayQuality = 0;
    }
    ~RingViewPage() override {
        g_settings.m_nDisplayUnits = m_units;
        g_settings.m_nDisplayQuality = m_quality;
    }

    void SetUp() override {
        ASSERT_TRUE(m_doc.OnNewDocument());
        m_doc.AddPlan("Test");
        m_view.SetDocument(&m_doc);
    }

    CRowCollection* Add(std::uint16_t type, const char* species = "Ash") {
        return Add(type, Defaults(type), species);
    }
    CRowCollection* Add(std::uint16_t type, const Values& values, const char* species = "Ash") {
        return m_doc.AppendRow(0, type, values, nullptr, species, false);
    }

    void Record() {
        m_doc.m_nViewMode = VIEW_RING;
        m_dc = std::make_unique<RecordingDC>(DeviceCaps{.width = 1000, .height = 800});
        m_view.RenderTo(m_dc.get(), 1000, 800);
    }

    // The drawn (not measured) multi-line texts of the details: labels, then values.
    std::vector<const RecordedCall*> Columns() const {
        std::vector<const RecordedCall*> columns;
        for (const RecordedCall& call : m_dc->Calls()) {
            if (call.name == "DrawText" &&
                (call.line.ends_with("] DT_LEFT") || call.line.ends_with("] DT_NOPREFIX")) &&
                call.text.find('\n') != std::string::npos) {
                columns.push_back(&call);
            }
        }
        return columns;
    }
    const RecordedCall* FirstDrawn(std::string_view name) const {
        for (const RecordedCall& call : m_dc->Calls()) {
            if (call.name == name && call.dc == 1) {
                return &call;
            }
        }
        return nullptr;
    }

    COstrandDoc m_doc;
    COstrandView m_view;
    std::unique_ptr<RecordingDC> m_dc;

private:
    int m_units;
    int m_quality;
};

TEST_F(RingViewPage, EachRingTypeListsItsOwnDetailLines) {
    struct Case {
        std::uint16_t type;
        const char* labels;
    };
    const Case cases[] = {
        {res::IDS_RING_DISK,
         "Disk - Ash\nSegments\nOutside Diameter\nUpper Wall Width\n"
         "Lower Wall Width"},
        {res::IDS_RING_FLAT,
         "Flat - Ash\nSegments\nOutside Diameter\nInside Diameter\nUpper Wall Width\n"
         "Lower Wall Width\nBoard Thickness\nVertical Spacers\nSegment Edge Length\n"
         "Board Width\nEconomy Board Length\nMiter Angle"},
        {res::IDS_RING_OPEN_SEGMENT,
         "Open Segment - Ash\nSegments\nOutside Diameter\nInside Diameter\nUpper Wall Width\n"
         "Lower Wall Width\nBoard Thickness\nOutside Open Space\nSegment Edge Length\n"
         "Board Width\nEconomy Board Length\nMiter Angle"},
        {res::IDS_RING_WHEEL,
         "Wheel - Ash\nSegments\nOutside Diameter\nInside Diameter\nUpper Wall Width\n"
         "Lower Wall Width\nBoard Thickness\nSpoke Width\nSegment Edge Length\nBoard Width\n"
         "Economy Board Length\nMiter Angle"},
        {res::IDS_RING_STAVE,
         "Stave - Ash\nSegments\nUpper Outside Diameter\nLower Outside Diameter\n"
         "Upper Inside Diameter\nLower Inside Diameter\nUpper Wall Width\nLower Wall Width\n"
         "Board Thickness\nSegment Edge Length\nSegment Length\nEconomy Board Length\n"
         "Miter Angle\nBlade Tilt Angle\nSlope"},
        {res::IDS_RING_COMPOUND,
         "Compound - Ash\nSegments\nUpper Outside Diameter\nLower Outside Diameter\n"
         "Upper Inside Diameter\nLower Inside Diameter\nUpper Wall Width\nLower Wall Width\n"
         "Board Thickness\nSegment Edge Length\nBoard Width\nEconomy Board Length\n"
         "Miter Angle\nBlade Tilt Angle"},
        {res::IDS_RING_VENEER,
         "Veneer Ring - Ash\nSegments\nOutside Diameter\nInside Diameter\nUpper Wall Width\n"
         "Lower Wall Width\nSegment Edge Length\nRing Thickness\nVeneer Width\nVeneer Length\n"
         "Miter Angle"},
        {res::IDS_RING_BLANK_SPACE, "Blank Space - Ash\nSegments\nHeight of space"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.labels);
        m_doc.AddPlan(("Plan " + std::to_string(c.type)).c_str());
        Add(c.type);
        Record();
        const std::vector<const RecordedCall*> columns = Columns();
        ASSERT_EQ(columns.size(), 2u);
        EXPECT_EQ(columns[0]->text, c.labels);
        // One value per label, the first line left for the row number.
        const auto lines = [](const std::string& t) {
            return std::count(t.begin(), t.end(), '\n');
        };
        EXPECT_EQ(lines(columns[1]->text), lines(columns[0]->text));
        EXPECT_TRUE(columns[1]->text.starts_with("\n"));
    }
}

// The default Flat ring, worked out by hand: edge 4.5 tan 15 = 1.2058, board width
// (4.5 - 2.75 sin 75) / 2 = 0.9219, economy board 12 (1.2058 + 0.125) - 11 (0.9219 / tan 75) =
// 13.2522, and with no neighbours each wall is its own (4.5 - 2.75) / 2 = 0.875.
TEST_F(RingViewPage, TheFlatValuesInDisplayUnits) {
    Add(res::IDS_RING_FLAT);
    Record();
    const std::vector<const RecordedCall*> columns = Columns();
    ASSERT_EQ(columns.size(), 2u);
    EXPECT_EQ(columns[1]->text,
              "\n12\n4.5\"\n2.75\"\n0.88\"\n0.88\"\n0.75\"\n0\"\n1.21\"\n0.92\"\n13.25\"\n"
              "15\xC2\xB0");
}

// The walls meet the rows above and below: a Flat ring of 4.5 by 2.75 under one of 5 by 3.5
// shares 3.5 ... 4.5 with it, half an inch of wall; the upper ring's own top is (5 - 3.5) / 2.
TEST_F(RingViewPage, TheWallWidthsAreTheGlueLinesAboveAndBelow) {
    Add(res::IDS_RING_FLAT, Values{12, 0.75, 4.5, 2.75, 0});
    Add(res::IDS_RING_FLAT, Values{12, 0.75, 5.0, 3.5, 0});
    const auto walls = [this] {
        Record();
        const std::vector<const RecordedCall*> columns = Columns();
        EXPECT_EQ(columns.size(), 2u);
        if (columns.size() != 2u) {
            return std::string();
        }
        // Segments, Outside and Inside Diameter, then the two walls.
        std::string text = columns[1]->text;
        for (int i = 0; i < 4; ++i) {
            text.erase(0, text.find('\n') + 1);
        }
        return text.substr(0, text.find("\n0.75"));
    };
    m_doc.SelectOnlyRow(1);
    EXPECT_EQ(walls(), "0.5\"\n0.88\"");
    m_doc.SelectOnlyRow(2);
    EXPECT_EQ(walls(), "0.75\"\n0.5\"");
}

// A Compound names its longer edge, the upper one of 6.5 tan 15 = 1.7417 over 4.625 tan 15 =
// 1.2393, with its board width 1.8197; a Stave its upper edge, 4 tan 15 = 1.0718, though the
// lower one is longer, with its slant length, the root of 0.3125 squared and 1.5 squared, 1.5322.
TEST_F(RingViewPage, TheCompoundShowsItsLargerEdgeAndTheStaveItsUpperEdge) {
    Add(res::IDS_RING_COMPOUND);
    Record();
    std::vector<const RecordedCall*> columns = Columns();
    ASSERT_EQ(columns.size(), 2u);
    EXPECT_NE(columns[1]->text.find("\n1.74\"\n1.82\"\n"), std::string::npos);

    Values values = Defaults(res::IDS_RING_STAVE);
    values[3] = 4.0;  // upper outside diameter below the lower one
    m_doc.AddPlan("Stave");
    Add(res::IDS_RING_STAVE, values);
    Record();
    columns = Columns();
    ASSERT_EQ(columns.size(), 2u);
    EXPECT_NE(columns[1]->text.find("\n1.07\"\n1.53\"\n"), std::string::npos);
}

TEST_F(RingViewPage, ABlankSpaceGetsTheFullDetailsBoxWithTheBlueRowNumber) {
    Add(res::IDS_RING_FLAT);
    Add(res::IDS_RING_BLANK_SPACE, nullptr);
    Record();
    const int th = m_dc->GetTextExtent("Row: 2").cy;
    const int top = -(250 + th + 250);
    const RecordedCall* box = FirstDrawn("RoundRect");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->points[0], (POINT{250, top}));
    // Three lines would be shorter: the box keeps room for the one-inch picture.
    EXPECT_EQ(box->points[1].y, top - 1200);
    const std::vector<const RecordedCall*> columns = Columns();
    ASSERT_EQ(columns.size(), 2u);
    EXPECT_EQ(columns[0]->text, "Blank Space\nSegments\nHeight of space");
    EXPECT_EQ(columns[1]->text, "\n1\n0.25\"");
    // The row number, right-aligned in blue on the values' first line, then black again.
    const std::vector<std::string> lines = m_dc->Lines();
    const auto number = std::find_if(lines.begin(), lines.end(), [](const std::string& l) {
        return l.find("DrawText \"2\"") != std::string::npos;
    });
    ASSERT_NE(number, lines.end());
    EXPECT_NE(number->find("DT_RIGHT|DT_SINGLELINE"), std::string::npos);
    EXPECT_NE((number - 1)->find("SetTextColor RGB(0,0,255)"), std::string::npos);
    EXPECT_NE((number + 1)->find("SetTextColor RGB(0,0,0)"), std::string::npos);
    // The picture fills the inch square at the box's top-left, the separator beside it.
    bool picture = false;
    for (const std::string& l : lines) {
        if (l.find("StretchBlt (350," + std::to_string(top - 100) + ") 1000 -1000") !=
                std::string::npos &&
            l.find("bitmap 117x123 SRCCOPY") != std::string::npos) {
            picture = true;
        }
    }
    EXPECT_TRUE(picture);
    EXPECT_EQ(m_view.m_nExtentY, std::abs(top) + 1200);
    EXPECT_EQ(m_view.m_nExtentX, std::max(6000, static_cast<int>(box->points[1].x)));
}

TEST_F(RingViewPage, TheRingSitsUnderTheTitleAndTheExtentsAddUp) {
    CRowCollection* row = Add(res::IDS_RING_FLAT);
    m_doc.m_strVertSpecies = "Maple";
    Record();
    EXPECT_STREQ(row->m_pSegment->GetVertSpecies(), "Maple");
    const int th = m_dc->GetTextExtent("Row: 1").cy;
    const int yT = -250 - th;
    // Draw the ring again to learn its reach.
    RecordingDC probe;
    probe.SetMapMode(MM_HIENGLISH);
    const int e = row->m_pSegment->DrawRing(&probe, 1, 250, yT, true);
    ASSERT_GT(e, 0);
    const RecordedCall* box = FirstDrawn("RoundRect");
    ASSERT_NE(box, nullptr);
    const int height = std::abs(yT) + e + 250;
    EXPECT_EQ(box->points[0], (POINT{250, -height}));
    const int boxHeight = std::abs(box->points[1].y + height);
    EXPECT_GE(boxHeight, 1200);
    EXPECT_EQ(m_view.m_nExtentY, height + boxHeight);
    EXPECT_EQ(m_view.m_nExtentX, std::max({6000, e + 250, static_cast<int>(box->points[1].x)}));
    int minPos = -1;
    int maxPos = -1;
    m_view.GetScrollRange(SB_VERT, &minPos, &maxPos);
    EXPECT_EQ(maxPos, m_view.m_nExtentY);
    m_view.GetScrollRange(SB_HORZ, &minPos, &maxPos);
    EXPECT_EQ(maxPos, m_view.m_nExtentX);
}

TEST_F(RingViewPage, ARingWithoutSpeciesShowsOnlyItsTypeOnTheFirstLine) {
    Add(res::IDS_RING_FLAT, nullptr);
    Record();
    const std::vector<const RecordedCall*> columns = Columns();
    ASSERT_EQ(columns.size(), 2u);
    EXPECT_TRUE(columns[0]->text.starts_with("Flat\n"));
}

TEST_F(RingViewPage, NoDocumentOrRowGivesAnEmptyDetailsBox) {
    RecordingDC dc;
    SIZE size{5, 5};
    m_view.DrawRowDetails(&dc, 0, 0, nullptr, nullptr, &size);
    EXPECT_EQ(size.cx, 0);
    EXPECT_EQ(size.cy, 0);
    EXPECT_TRUE(dc.Lines().empty());
}

TEST_F(RingViewPage, AMissingCaptionStillAddsItsLine) {
    std::string labels = "Flat";
    std::string values;
    AppendRowDetail(1, 0.5, &labels, &values);
    AppendRowDetail(res::IDS_BOARD_WIDTH, 0.5, &labels, &values);
    EXPECT_EQ(labels, "Flat\n\nBoard Width");
    // An id the table lacks is still formatted as a length.
    EXPECT_EQ(values, "\n0.5\"\n0.5\"");
}

TEST(RowDetailsPicture, IsABlackOnWhiteRingOfTheStoredSize) {
    QImage image(10, 10, QImage::Format_RGB32);
    std::unique_ptr<CDC> dc = platform::CreateImageDC(image);
    CBitmap picture;
    ASSERT_TRUE(MakeRowDetailsPicture(dc.get(), &picture));
    EXPECT_EQ(picture.GetSize().cx, 117);
    EXPECT_EQ(picture.GetSize().cy, 123);
    int black = 0;
    for (int y = 0; y < 123; ++y) {
        for (int x = 0; x < 117; ++x) {
            const COLORREF c = picture.GetPixel(x, y);
            ASSERT_TRUE(c == RGB(0, 0, 0) || c == RGB(255, 255, 255));
            black += c == RGB(0, 0, 0);
        }
    }
    EXPECT_GT(black, 300);
    // The ring's hole and the corners outside it stay white.
    EXPECT_EQ(picture.GetPixel(2, 120), RGB(255, 255, 255));
    EXPECT_EQ(picture.GetPixel(45, 88), RGB(255, 255, 255));
}

}  // namespace
