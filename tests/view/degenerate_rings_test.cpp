// Rings one step from degenerate, of every type, in every view that shows or writes a ring's
// numbers: the cutting summary, its CSV, the ring view, the segment view and the vessel.
//
// Faults guarded: tan 90 degrees and 1/sin 0 are finite in floating point, so rings near a right
// angle or a half-ring segment showed absurd lengths: 2.000001 segments an economy board of
// 15,358,467", a slope of 180 a board width of -4,082,809,838,298,841", 90.0000000000001 one of
// 5.5e14", 89.9999 a board of 537,148" with the ring not hatched, and a Veneer Ring of 0 or 2
// segments a template "Length: -134216.73"". Every number now passes the model's one guard, and
// a ring whose numbers failed it is impossible and hatched.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "document/ostrand_doc.h"
#include "model/quad.h"
#include "model/ring_cutting.h"
#include "model/ring_types.h"
#include "model/settings.h"
#include "platform/gdi/recording_dc.h"
#include "resources/string_ids.h"
#include "tests/support/degenerate_rings.h"
#include "tests/support/numbers_in_text.h"
#include "view/cutting_summary.h"
#include "view/ostrand_view.h"

namespace {

using platform::DeviceCaps;
using platform::RecordingDC;

// Every input is under 10 inches: no number any view shows may pass 1000 inches.
constexpr double kLargestShown = 1000.0;
// Drawn in 0.001 inch, with room for the layout around a template or a ring.
constexpr long long kLargestDrawn = 1'000'000 + 20'000;

// The numbers in a text: digits with their point and sign.
std::vector<double> NumbersIn(const std::string& text) {
    std::vector<double> numbers;
    for (const std::string& number : testsupport::NumbersIn(text, true)) {
        numbers.push_back(std::stod(number));
    }
    return numbers;
}

// The coordinates of every shape drawn.
std::vector<long long> CoordinatesIn(const RecordingDC& dc) {
    static const std::set<std::string> shapes = {"Polygon", "MoveTo",    "LineTo",   "Ellipse",
                                                 "Arc",     "Rectangle", "RoundRect"};
    std::vector<long long> coordinates;
    for (std::string line : dc.Lines()) {
        if (line.starts_with('#')) {
            line.erase(0, line.find(' ') + 1);
        }
        if (!shapes.contains(line.substr(0, line.find(' ')))) {
            continue;
        }
        for (const std::string& integer : testsupport::NumbersIn(line, false)) {
            coordinates.push_back(std::stoll(integer));
        }
    }
    return coordinates;
}

class DegenerateRings : public testing::Test {
protected:
    DegenerateRings()
        : m_units(g_settings.m_nDisplayUnits),
          m_kerf(g_settings.m_dSawKerf),
          m_quality(g_settings.m_nDisplayQuality) {
        g_settings.m_nDisplayUnits = 0;  // decimal inches
        g_settings.m_dSawKerf = 0.125;
        g_settings.m_nDisplayQuality = 0;
    }
    ~DegenerateRings() override {
        g_settings.m_nDisplayUnits = m_units;
        g_settings.m_dSawKerf = m_kerf;
        g_settings.m_nDisplayQuality = m_quality;
    }

    // The ring on an ordinary Flat ring, so that its glue lines and wall widths show too.
    CRowCollection* Build(const testsupport::DegenerateRing& ring) {
        m_doc = std::make_unique<COstrandDoc>();
        EXPECT_TRUE(m_doc->OnNewDocument());
        m_doc->AddPlan("Degenerate");
        m_doc->AppendRow(0, res::IDS_RING_FLAT, testsupport::Defaults(res::IDS_RING_FLAT), nullptr,
                         "Ash", false);
        CRowCollection* row = m_doc->AppendRow(0, ring.type, ring.values, nullptr, "Ash", false);
        m_doc->m_bShowGlueLine = true;
        m_view = std::make_unique<COstrandView>();
        m_view->SetDocument(m_doc.get());
        return row;
    }

    // Draws the view mode with the ring current; every text drawn goes to texts.
    std::unique_ptr<RecordingDC> Render(CRowCollection* row, int mode,
                                        std::vector<std::string>& texts) {
        m_doc->m_nViewMode = mode;
        m_doc->SelectOnlyRow(m_doc->GetRowNumber(row));
        auto dc = std::make_unique<RecordingDC>(DeviceCaps{.width = 1000, .height = 800});
        m_view->RenderTo(dc.get(), 1000, 800);
        for (const platform::RecordedCall& call : dc->CallsNamed("DrawText")) {
            texts.push_back(call.text);
        }
        return dc;
    }

    std::unique_ptr<COstrandDoc> m_doc;
    std::unique_ptr<COstrandView> m_view;

private:
    int m_units;
    double m_kerf;
    int m_quality;
};

TEST_F(DegenerateRings, ShowNoNumberBeyondTheBoundInAnyViewAndAreImpossibleWhereOneFailed) {
    const std::string hatch = "SelectObject brush BS_HATCHED HS_CROSS RGB(255,0,0)";
    for (const testsupport::DegenerateRing& ring : testsupport::DegenerateRings()) {
        SCOPED_TRACE(ring.name);
        CRowCollection* row = Build(ring);
        ASSERT_NE(row, nullptr);

        std::vector<std::string> texts;
        std::vector<long long> drawn;
        for (const int mode : {VIEW_SUMMARY, VIEW_RING, VIEW_SEGMENT}) {
            const auto dc = Render(row, mode, texts);
            if (mode != VIEW_SUMMARY) {
                const std::vector<long long> coordinates = CoordinatesIn(*dc);
                drawn.insert(drawn.end(), coordinates.begin(), coordinates.end());
            }
        }
        const auto vessel = Render(row, VIEW_VESSEL, texts);
        texts.push_back(CuttingSummaryCsv(*m_doc));

        for (const std::string& text : texts) {
            for (const double number : NumbersIn(text)) {
                EXPECT_LE(std::fabs(number), kLargestShown) << text;
            }
        }
        for (const long long coordinate : drawn) {
            EXPECT_LE(std::llabs(coordinate), kLargestDrawn);
        }

        // A value the ring's type has but that is no number makes the ring impossible, and the
        // vessel hatches it at a height that can be seen.
        const RingCutting cut = ComputeRingCutting(*row, g_settings);
        const std::uint16_t* outputs = RingTypeEntry(ring.type).pOutputs;
        bool emptyCell = false;
        for (int j = 0; outputs != nullptr && j < kMaxRingOutputs && outputs[j] != 0; ++j) {
            const std::optional<double> value = cut.Output(outputs[j]);
            emptyCell = emptyCell || (value && !std::isfinite(*value));
        }
        if (emptyCell) {
            EXPECT_TRUE(cut.impossible);
        }
        if (cut.impossible) {
            EXPECT_FALSE(row->m_pSegment->IsValid());
            const std::vector<std::string> lines = vessel->Lines();
            EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                                    [&](const std::string& l) { return l.ends_with(hatch); }));
            CQuad outline;
            row->m_pSegment->GetOutline(outline);
            EXPECT_LT(outline.m_pts[CQuad::kTopLeft].y + 5, outline.m_pts[CQuad::kBottomLeft].y);
        }
    }
}

// The rings the absurd numbers were first seen on are each impossible.
TEST_F(DegenerateRings, TheRingsFirstSeenWithAbsurdNumbersAreImpossible) {
    const std::set<std::string> named = {
        "Compound, segments 2.000001",   "Compound, slope 89.999900",
        "Compound, slope 90.000000",     "Compound, slope 180.000000",
        "Flat, segments 2.000001",       "Veneer Ring, segments 0.000000",
        "Veneer Ring, segments 2.000000"};
    int seen = 0;
    for (const testsupport::DegenerateRing& ring : testsupport::DegenerateRings()) {
        if (!named.contains(ring.name)) {
            continue;
        }
        SCOPED_TRACE(ring.name);
        ++seen;
        CRowCollection* row = Build(ring);
        EXPECT_TRUE(ComputeRingCutting(*row, g_settings).impossible);
        EXPECT_FALSE(row->m_pSegment->IsValid());
    }
    EXPECT_GE(seen, static_cast<int>(named.size()));
}

}  // namespace
