// The board of a Stave ring as the ring view, the cutting summary and its CSV show it: n staves
// at their slant length with a kerf between two of them.
//
// Fault guarded: the board was n pieces of the ring's height, so a tapered ring's board came
// short by n times the difference (16 staves of 2" between 8" and 5": 8" short).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "document/ostrand_doc.h"
#include "model/dimension.h"
#include "model/settings.h"
#include "platform/gdi/recording_dc.h"
#include "resources/string_ids.h"
#include "tests/support/ring_defaults.h"
#include "tests/support/stave_cases.h"
#include "view/cutting_summary.h"
#include "view/ostrand_view.h"

namespace {

using platform::DeviceCaps;
using platform::RecordedCall;
using platform::RecordingDC;

constexpr double kKerf = 0.125;

std::string F(double value, unsigned id) {
    return CDimension(value).Format(static_cast<int>(id));
}

class StaveBoard : public testing::Test {
protected:
    StaveBoard()
        : m_units(g_settings.m_nDisplayUnits),
          m_quality(g_settings.m_nDisplayQuality),
          m_kerf(g_settings.m_dSawKerf) {
        g_settings.m_nDisplayUnits = 0;
        g_settings.m_nDisplayQuality = 0;
        g_settings.m_dSawKerf = kKerf;
    }
    ~StaveBoard() override {
        g_settings.m_nDisplayUnits = m_units;
        g_settings.m_nDisplayQuality = m_quality;
        g_settings.m_dSawKerf = m_kerf;
    }

    // A document whose plan holds only this stave.
    void Make(const testsupport::StaveCase& c) {
        m_doc = std::make_unique<COstrandDoc>();
        ASSERT_TRUE(m_doc->OnNewDocument());
        m_doc->AddPlan(c.name);
        testsupport::RowValues values = testsupport::Defaults(res::IDS_RING_STAVE);
        values[0] = c.n;
        values[1] = c.height;
        values[3] = c.upper;
        values[4] = c.lower;
        m_doc->AppendRow(0, res::IDS_RING_STAVE, values, nullptr, "Maple", false);
    }

    std::vector<std::string> Drawn(COstrandView& view, int mode) {
        m_doc->m_nViewMode = mode;
        RecordingDC dc(DeviceCaps{.width = 1200, .height = 900});
        view.RenderTo(&dc, 1200, 900);
        std::vector<std::string> texts;
        for (const RecordedCall& call : dc.CallsNamed("DrawText")) {
            texts.push_back(call.text);
        }
        return texts;
    }

    std::unique_ptr<COstrandDoc> m_doc;

private:
    int m_units;
    int m_quality;
    double m_kerf;
};

TEST_F(StaveBoard, TheRingViewTheSummaryAndTheCsvTakeTheSlantLength) {
    for (const testsupport::StaveCase& c : testsupport::kStaveCases) {
        Make(c);
        COstrandView view;
        view.SetDocument(m_doc.get());
        const std::string slant = F(c.slant, res::IDS_SEGMENT_LENGTH);
        const std::string board = F(c.Board(kKerf), res::IDS_ECONOMY_BOARD_LENGTH);

        // The ring view's details: Segment Length, then the board.
        bool shown = false;
        for (const std::string& text : Drawn(view, VIEW_RING)) {
            shown = shown || text.find("\n" + slant + "\n" + board + "\n") != std::string::npos;
        }
        EXPECT_TRUE(shown) << c.name << ": " << board;

        // The summary's cells: the slant under Board Width, the board beside it.
        const std::vector<std::string> cells = Drawn(view, VIEW_SUMMARY);
        EXPECT_NE(std::find(cells.begin(), cells.end(), board), cells.end())
            << c.name << ": " << board;

        // The CSV's Economy Board Length column.
        std::istringstream lines(CuttingSummaryCsv(*m_doc));
        std::string line;
        std::getline(lines, line);  // the header
        std::getline(lines, line);
        std::vector<std::string> csvCells;
        std::istringstream split(line);
        for (std::string cell; std::getline(split, cell, ',');) {
            csvCells.push_back(cell);
        }
        ASSERT_GT(csvCells.size(), 9u) << line;
        // Two decimals in the file.
        EXPECT_NEAR(std::strtod(csvCells[8].c_str(), nullptr), c.slant, 0.0051) << c.name;
        EXPECT_NEAR(std::strtod(csvCells[9].c_str(), nullptr), c.Board(kKerf), 0.0051) << c.name;
    }
}

}  // namespace
