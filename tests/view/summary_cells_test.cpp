// The cutting summary's cells, measured with the real fonts: every number whole in every unit,
// on screen and on paper, and the user's own text drawn as typed.
//
// Faults guarded here: the columns took the width of their titles, so in millimetres every
// diameter of 100 mm or more lost its first digit (139.7 mm read .39.7mm); a table wider than the
// page lost its right-hand columns; a species name a little wider than the space under its type
// caption was clipped at both ends; a note of two lines covered the row's bottom line; and an
// "&" in a plan name, a species or a note vanished, taken for a mnemonic prefix.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "document/ostrand_doc.h"
#include "model/ring_types.h"
#include "model/settings.h"
#include "model/species.h"
#include "platform/gdi/recording_dc.h"
#include "platform/qt/qpainter_dc.h"
#include "resources/string_ids.h"
#include "tests/support/ring_defaults.h"
#include "view/cutting_summary.h"

namespace {

using platform::DeviceCaps;
using platform::RecordedCall;
using platform::RecordingDC;
using Values = testsupport::RowValues;

constexpr std::uint16_t kTypes[] = {
    res::IDS_RING_DISK,     res::IDS_RING_FLAT,   res::IDS_RING_OPEN_SEGMENT, res::IDS_RING_STAVE,
    res::IDS_RING_COMPOUND, res::IDS_RING_VENEER, res::IDS_RING_BLANK_SPACE,  res::IDS_RING_WHEEL,
};

using testsupport::Defaults;

// Sets the type's input labelled label, when it has one.
void Set(Values& values, std::uint16_t type, unsigned label, double value) {
    const RINGDIM* dims = RingTypeEntry(type).pDims;
    for (int i = 0; i < kRowValueCount && dims[i].nLabelId != 0; ++i) {
        if (dims[i].nLabelId == label) {
            values[i] = value;
        }
    }
}

// A ring of the type with the outside diameter d (and the matching sloped diameters), its
// inside diameter a fifth smaller, thickness 0.75.
Values Sized(std::uint16_t type, double d) {
    Values values = Defaults(type);
    Set(values, type, res::IDS_OUTSIDE_DIAMETER, d);
    Set(values, type, res::IDS_INSIDE_DIAMETER, d * 0.8);
    Set(values, type, res::IDS_UPPER_OUTSIDE_DIAMETER, d);
    Set(values, type, res::IDS_LOWER_OUTSIDE_DIAMETER, d * 0.9);
    Set(values, type, res::IDS_BOARD_THICKNESS, 0.75);
    return values;
}

std::shared_ptr<const platform::TextMeasurer> QtFonts() {
    static const std::shared_ptr<const platform::TextMeasurer> measurer =
        platform::CreateQtTextMeasurer();
    return measurer;
}

// A printer of a sheet width × height inches at 300 dots per inch, without margins.
DeviceCaps Paper(double width, double height) {
    return DeviceCaps{.width = static_cast<int>(width * 300),
                      .height = static_cast<int>(height * 300),
                      .dpiX = 300,
                      .dpiY = 300,
                      .printing = true};
}

bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The texts of the row number and numeric cells, in the order drawn.
std::vector<std::string> CellTexts(const RecordingDC& dc) {
    std::vector<std::string> texts;
    for (const RecordedCall& call : dc.CallsNamed("DrawText")) {
        if (EndsWith(call.line, "] DT_CENTER|DT_VCENTER")) {
            texts.push_back(call.text);
        }
    }
    return texts;
}

// Every text drawn narrower than its box: names the first that is not.
std::string FirstCutText(const RecordingDC& dc) {
    for (const RecordedCall& call : dc.CallsNamed("DrawText")) {
        const int width = std::abs(call.points[1].x - call.points[0].x);
        if (call.shownWidth > width) {
            return call.line + " is " + std::to_string(call.shownWidth) + " wide";
        }
    }
    return {};
}

class SummaryCells : public testing::Test {
protected:
    SummaryCells()
        : m_units(g_settings.m_nDisplayUnits),
          m_quality(g_settings.m_nDisplayQuality),
          m_kerf(g_settings.m_dSawKerf) {
        g_settings.m_nDisplayQuality = 1;
        g_settings.m_dSawKerf = 0.125;
    }
    ~SummaryCells() override {
        g_settings.m_nDisplayUnits = m_units;
        g_settings.m_nDisplayQuality = m_quality;
        g_settings.m_dSawKerf = m_kerf;
    }

    int m_units;
    int m_quality;
    double m_kerf;
};

TEST_F(SummaryCells, NoCellIsCutInAnyUnitOnScreenOrOnPaperAndThePagesHoldEveryRow) {
    for (const double diameter : {1.0, 4.5, 5.5, 12.0, 15.8125, 24.0}) {
        COstrandDoc doc;
        doc.AddPlan("Sizes");
        // Species names short and long, some wider than the space under the type caption.
        const char* species[] = {
            "Ash",        "Bloodwood", "Purpleheart & Co",  "Chakte-kok",
            "Pink Ivory", "Ziricote",  "African Blackwood", "Lacewood Figured"};
        for (std::size_t i = 0; i < std::size(kTypes); ++i) {
            doc.AppendRow(0, kTypes[i], Sized(kTypes[i], diameter), nullptr, species[i], false);
        }
        for (int units = 0; units <= 4; ++units) {
            g_settings.m_nDisplayUnits = units;
            const std::string name =
                "diameter " + std::to_string(diameter) + ", units " + std::to_string(units);

            RecordingDC screen(DeviceCaps{.width = 1200, .height = 900}, QtFonts());
            SummaryViewState state;
            DrawCuttingSummary(&screen, &doc, true, state);
            EXPECT_EQ(FirstCutText(screen), "") << name;
            const std::vector<std::string> cells = CellTexts(screen);
            ASSERT_FALSE(cells.empty()) << name;

            // Portrait letter and a narrow sheet that makes the type smaller.
            for (const DeviceCaps paper : {Paper(11, 8.5), Paper(8.5, 11), Paper(5, 11)}) {
                RecordingDC counter(paper, QtFonts());
                SummaryViewState printState;
                const int pages = CountCuttingSummaryPages(&counter, &doc, printState);
                std::vector<std::string> printed;
                for (int page = 1; page <= pages; ++page) {
                    RecordingDC sheet(paper, QtFonts());
                    printState.m_nPrintPage = page;
                    DrawCuttingSummary(&sheet, &doc, true, printState);
                    EXPECT_EQ(FirstCutText(sheet), "") << name << ", page " << page;
                    // The table with its shadow stays on the sheet.
                    EXPECT_LE(printState.m_nExtentX + 31, paper.width * 1000 / 300)
                        << name << ", page " << page;
                    const std::vector<std::string> onPage = CellTexts(sheet);
                    printed.insert(printed.end(), onPage.begin(), onPage.end());
                }
                EXPECT_EQ(printed, cells) << name << ", sheet " << paper.width;
            }
        }
    }
}

TEST_F(SummaryCells, DiametersOfAHundredMillimetresAndMoreKeepEveryDigit) {
    g_settings.m_nDisplayUnits = 4;
    COstrandDoc doc;
    doc.AddPlan("Bowl");
    for (const double d : {5.5, 4.0}) {  // 139.7 mm and 101.6 mm
        doc.AppendRow(0, res::IDS_RING_FLAT, Sized(res::IDS_RING_FLAT, d), nullptr, "Ash", false);
    }
    RecordingDC dc(DeviceCaps{.width = 1200, .height = 900}, QtFonts());
    SummaryViewState state;
    DrawCuttingSummary(&dc, &doc, true, state);
    int seen = 0;
    for (const RecordedCall& call : dc.CallsNamed("DrawText")) {
        if (call.text.starts_with("139.7") || call.text.starts_with("101.6")) {
            ++seen;
            EXPECT_EQ(call.shown.substr(0, 5), call.text.substr(0, 5));
            EXPECT_LE(call.shownWidth, call.points[1].x - call.points[0].x) << call.line;
        }
    }
    EXPECT_EQ(seen, 2);
}

TEST_F(SummaryCells, ANoteOfTwoLinesEndsAboveTheRowsBottomLine) {
    g_settings.m_nDisplayUnits = 0;
    COstrandDoc doc;
    doc.AddPlan("Notes");
    std::string note;
    for (int i = 0; i < 20; ++i) {
        note += "check glue ";
    }
    doc.AppendRow(0, res::IDS_RING_FLAT, Defaults(res::IDS_RING_FLAT), note.c_str(), "Ash", false);
    RecordingDC dc(DeviceCaps{.width = 1200, .height = 900}, QtFonts());
    SummaryViewState state;
    DrawCuttingSummary(&dc, &doc, true, state);

    // The frame's bottom line is the last line drawn across the table before the frame.
    int bottomLine = 0;
    for (const RecordedCall& call : dc.CallsNamed("MoveTo")) {
        if (call.points[0].x == 250) {
            bottomLine = std::min(bottomLine, call.points[0].y);
        }
    }
    const std::vector<RecordedCall> texts = dc.CallsNamed("DrawText");
    const RecordedCall* notes = nullptr;
    for (const RecordedCall& call : texts) {
        if (call.text.find("check glue") != std::string::npos) {
            notes = &call;
        }
    }
    ASSERT_NE(notes, nullptr);
    ASSERT_NE(notes->shown.find('\n'), std::string::npos);  // two lines
    EXPECT_GT(notes->points[1].y, bottomLine);
    for (const RecordedCall& fill : dc.CallsNamed("FillSolidRect")) {
        if (fill.points[0] == notes->points[0]) {
            EXPECT_GT(fill.points[1].y, bottomLine) << fill.line;
        }
    }
}

TEST_F(SummaryCells, AnAmpersandInAPlanNameASpeciesAndANoteIsDrawnAsTyped) {
    g_settings.m_nDisplayUnits = 0;
    COstrandDoc doc;
    doc.AddPlan("Bowl & Lid");
    doc.AppendRow(0, res::IDS_RING_FLAT, Defaults(res::IDS_RING_FLAT), "sander & check",
                  "Oak & Ash", false);
    RecordingDC dc(DeviceCaps{.width = 1200, .height = 900}, QtFonts());
    SummaryViewState state;
    DrawCuttingSummary(&dc, &doc, true, state);
    std::vector<std::string> shown;
    for (const RecordedCall& call : dc.CallsNamed("DrawText")) {
        shown.push_back(call.shown);
    }
    for (const char* text : {"Cutting Summary Bowl & Lid", "sander & check", "Oak & Ash"}) {
        EXPECT_NE(std::find(shown.begin(), shown.end(), text), shown.end()) << text;
    }
}

}  // namespace
