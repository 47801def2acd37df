// Rings one step from degenerate, of every type, in every view that shows or writes a ring's
// numbers: the cutting summary, its CSV, the ring view, the segment view and the vessel.
//
// Faults guarded: tan 90 degrees and 1/sin 0 are finite in floating point, so rings near a right
// angle or a half-ring segment showed absurd lengths: 2.000001 segments an economy board of
// 15,358,467", a slope of 180 a board width of -4,082,809,838,298,841", 90.0000000000001 one of
// 5.5e14", 89.9999 a board of 537,148" with the ring not hatched, and a Veneer Ring of 0 or 2
// segments a template "Length: -134216.73"". Every number now passes the model's one guard, and
// a ring whose numbers failed it is impossible and hatched.
//
// The same machinery reads every number of the reported rings and of rings drawn from wide
// ranges: an Open Segment ring's edge of -0.04" drawn as slivers, a Wheel's board of -2.9", a
// miter of 180000000000 degrees and a Segs cell of 2147483647. Each number is read under its
// caption and kept to its invariant, and a number left out belongs to an impossible ring.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "document/ostrand_doc.h"
#include "model/dimension.h"
#include "model/quad.h"
#include "model/ring_cutting.h"
#include "model/ring_types.h"
#include "model/settings.h"
#include "platform/gdi/recording_dc.h"
#include "resources/string_ids.h"
#include "resources/string_table.h"
#include "tests/support/degenerate_rings.h"
#include "tests/support/numbers_in_text.h"
#include "view/cutting_summary.h"
#include "view/exchange_export.h"
#include "view/ostrand_view.h"

namespace {

using platform::DeviceCaps;
using platform::RecordingDC;

// Every input is under 10 inches: no number any view shows may pass 1000 inches.
constexpr double kLargestShown = 1000.0;
// Drawn in 0.001 inch, with room for the layout around a template or a ring.
constexpr long long kLargestDrawn = 1'000'000 + 20'000;
// Rings drawn from wide ranges whose every view is read.
constexpr int kWideRings = 1000;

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

// What kind of number a caption names, and so which invariant it keeps.
enum class Kind { kInput, kCount, kLength, kBoard, kSawAngle, kCornerAngle, kWall };

Kind KindOf(unsigned label) {
    using namespace res;
    switch (label) {
        case IDS_SEGMENTS:
            return Kind::kCount;
        case IDS_SEGMENT_EDGE_LENGTH:
        case IDS_BOARD_WIDTH:
        case IDS_SEGMENT_LENGTH:
        case IDS_VENEER_WIDTH:
            return Kind::kLength;
        case IDS_ECONOMY_BOARD_LENGTH:
        case IDS_VENEER_LENGTH:
        case IDS_GRAIN_MATCH_BOARD_LENGTH:
            return Kind::kBoard;
        case IDS_MITER_ANGLE:
        case IDS_BLADE_TILT_ANGLE:
        case IDS_SLOPE:
            return Kind::kSawAngle;
        case IDS_UPPER_WALL_WIDTH:
        case IDS_LOWER_WALL_WIDTH:
        case IDS_UPPER_INSIDE_DIAMETER:
        case IDS_LOWER_INSIDE_DIAMETER:
            return Kind::kWall;
        default:
            return Kind::kInput;
    }
}

std::vector<std::string> Split(const std::string& text, char at) {
    std::vector<std::string> parts;
    std::istringstream in(text);
    std::string part;
    while (std::getline(in, part, at)) {
        parts.push_back(part);
    }
    if (!text.empty() && text.back() == at) {
        parts.emplace_back();
    }
    return parts;
}

class EveryNumberOfARing : public DegenerateRings {
protected:
    // Checks the text shown for a number of kind: empty only on an impossible ring, else one
    // number within the kind's invariant. Texts are decimal inches and degrees, rounded to a
    // hundredth, so a length of a few thousandths shows as 0.
    void Check(Kind kind, const std::string& text, const std::string& where) {
        SCOPED_TRACE(where + ": \"" + text + "\"");
        const std::vector<double> numbers = NumbersIn(text);
        if (numbers.empty()) {
            if (kind != Kind::kInput) {
                EXPECT_TRUE(m_impossible) << "a number left out of a possible ring";
            }
            return;
        }
        ASSERT_EQ(numbers.size(), 1u);
        const double v = numbers.front();
        const auto within = [v](double low, double high) { return v >= low && v <= high; };
        switch (kind) {
            case Kind::kInput:
                EXPECT_GE(v, 0.0);
                break;
            case Kind::kCount:
                EXPECT_TRUE(within(3, 1000) && v == std::round(v));
                EXPECT_EQ(v, m_count);
                break;
            case Kind::kLength:
                EXPECT_TRUE(within(0, m_bound + 0.005));
                break;
            case Kind::kBoard:
                EXPECT_TRUE(within(0, m_bound * 1000));
                break;
            case Kind::kSawAngle:
                EXPECT_TRUE(within(0, 90));
                break;
            case Kind::kCornerAngle:
                EXPECT_TRUE(within(0, 180));
                break;
            case Kind::kWall:
                EXPECT_TRUE(within(0, std::max(m_bound, m_flatBound) + 0.005));
                break;
        }
        EXPECT_EQ(text.find('-'), std::string::npos) << "a number below 0";
    }

    // Every number of every view of the ring, each under its caption where the view gives one.
    void CheckEveryView(const testsupport::DegenerateRing& ring) {
        SCOPED_TRACE(ring.name);
        CRowCollection* row = Build(ring);
        ASSERT_NE(row, nullptr);
        const bool cut = ring.type != res::IDS_RING_DISK && ring.type != res::IDS_RING_BLANK_SPACE;

        // The vessel first: its paint makes the plan's values what every view then shows.
        std::vector<std::string> vesselTexts;
        const auto vessel = Render(row, VIEW_VESSEL, vesselTexts);
        const RingCutting cutting = ComputeRingCutting(*row, g_settings);
        m_impossible = cutting.impossible || !cut;
        m_bound = RingLengthBound(*row);
        m_flatBound = RingLengthBound(*m_doc->GetFirstRow());
        m_count = cutting.segmentCount;
        EXPECT_EQ(cutting.impossible, cut && !row->m_pSegment->IsValid());
        // The glue lines' widths, in inches; the vessel's other texts are no numbers of a ring.
        for (const std::string& text : vesselTexts) {
            if (text.empty() || text.ends_with('"')) {
                Check(Kind::kWall, text, "glue line");
            }
        }

        // The summary and its CSV: the ring is the first line under the header.
        std::vector<std::string> summary;
        Render(row, VIEW_SUMMARY, summary);
        for (const std::string& text : summary) {
            EXPECT_EQ(text.find("2147483647"), std::string::npos);
            for (const double number : NumbersIn(text)) {
                EXPECT_GE(number, 0.0) << text;
                EXPECT_LE(number, m_bound * 1000) << text;
            }
        }
        const std::vector<std::string> lines = Split(CuttingSummaryCsv(*m_doc), '\n');
        ASSERT_GE(lines.size(), 2u);
        std::vector<std::string> cells = Split(lines[1].substr(0, lines[1].find('\r')), ',');
        ASSERT_EQ(cells.size(), 13u) << lines[1];
        const Kind columns[13] = {Kind::kInput,  Kind::kInput, Kind::kCount,    Kind::kInput,
                                  Kind::kInput,  Kind::kInput, Kind::kLength,   Kind::kInput,
                                  Kind::kLength, Kind::kBoard, Kind::kSawAngle, Kind::kSawAngle,
                                  Kind::kInput};
        const std::string& emptyOnes = EmptyCellsOf(ring.type);
        for (int i = 2; i < 13; ++i) {
            Kind kind = columns[i];
            if (i == 12) {
                kind = ring.type == res::IDS_RING_STAVE      ? Kind::kSawAngle
                       : ring.type == res::IDS_RING_COMPOUND ? Kind::kCornerAngle
                                                             : Kind::kInput;
            }
            if (emptyOnes[i] == 'e') {
                EXPECT_EQ(cells[i], "") << "column " << i;
            } else {
                Check(kind, cells[i], "CSV column " + std::to_string(i + 1));
            }
        }
        // A Flat ring's miter is 180 / the count it lists.
        if (ring.type == res::IDS_RING_FLAT && !cells[2].empty() && !cells[10].empty()) {
            EXPECT_NEAR(std::stod(cells[10]), 180.0 / std::stod(cells[2]), 0.005);
        }

        // The ring view's details: each value under its caption.
        std::vector<std::string> ringTexts;
        Render(row, VIEW_RING, ringTexts);
        const std::string caption(res::LoadString(ring.type));
        bool details = false;
        for (std::size_t i = 0; i + 1 < ringTexts.size(); ++i) {
            if (!ringTexts[i].starts_with(caption) ||
                ringTexts[i].find('\n') == std::string::npos) {
                continue;
            }
            details = true;
            const std::vector<std::string> labels = Split(ringTexts[i], '\n');
            const std::vector<std::string> values = Split(ringTexts[i + 1], '\n');
            ASSERT_EQ(labels.size(), values.size());
            for (std::size_t k = 1; k < labels.size(); ++k) {
                Kind kind = KindOf(LabelId(labels[k]));
                if (!cut && kind == Kind::kCount) {
                    kind = Kind::kInput;  // a Disk is one piece
                }
                Check(kind, values[k], "ring view " + labels[k]);
            }
        }
        EXPECT_TRUE(details);

        // The segment template: lengths and the angles set on the saw.
        std::vector<std::string> templateTexts;
        Render(row, VIEW_SEGMENT, templateTexts);
        for (const std::string& text : templateTexts) {
            if (text.starts_with("Row: ")) {
                continue;
            }
            const bool angle = text.find(kDegreeSignText) != std::string::npos;
            const std::size_t colon = text.find(": ");
            const std::string value = colon == std::string::npos ? text : text.substr(colon + 2);
            if (angle) {
                Check(Kind::kSawAngle, value, "template");
            } else if (colon != std::string::npos) {
                Check(cut ? Kind::kLength : Kind::kInput, value,
                      "template " + text.substr(0, colon));
            }
        }

        // The exchange file's profile: no radius below 0, and a possible vessel of a size the
        // profile is scaled to (under 400 inches across and high) within its 1600 by 900 units.
        const bool scaled = m_doc->GetBowlWidth() < 400 && m_doc->GetBowlHeight() < 400;
        for (const PROFILENODE& node : BuildExchangeProfile(*m_doc)) {
            EXPECT_GE(node.x, 0);
            EXPECT_LE(node.y, 950);
            if (scaled && !cutting.impossible && cut) {
                EXPECT_LE(node.x, 1600);
                EXPECT_GE(node.y, 0);
            }
        }

        // The vessel hatches an impossible ring.
        if (cutting.impossible) {
            const std::vector<std::string> vesselLines = vessel->Lines();
            EXPECT_TRUE(
                std::any_of(vesselLines.begin(), vesselLines.end(), [](const std::string& l) {
                    return l.ends_with("SelectObject brush BS_HATCHED HS_CROSS RGB(255,0,0)");
                }));
        }
    }

private:
    static unsigned LabelId(const std::string& caption) {
        for (unsigned id = res::IDS_SEGMENTS; id <= res::IDS_SPOKE_WIDTH; ++id) {
            if (res::LoadString(id) == caption) {
                return id;
            }
        }
        return 0;
    }

    // For each CSV column, 'e' where the ring type never fills it (as its default ring shows).
    static const std::string& EmptyCellsOf(std::uint16_t type) {
        static std::map<std::uint16_t, std::string> known;
        auto found = known.find(type);
        if (found == known.end()) {
            COstrandDoc doc;
            EXPECT_TRUE(doc.OnNewDocument());
            doc.AddPlan("Defaults");
            doc.AppendRow(0, type, testsupport::Defaults(type), nullptr, "Ash", false);
            const std::vector<std::string> lines = Split(CuttingSummaryCsv(doc), '\n');
            const std::vector<std::string> cells =
                Split(lines[1].substr(0, lines[1].find('\r')), ',');
            std::string empty(13, 'f');
            for (std::size_t i = 0; i < cells.size() && i < 13; ++i) {
                empty[i] = cells[i].empty() ? 'e' : 'f';
            }
            found = known.emplace(type, empty).first;
        }
        return found->second;
    }

    bool m_impossible = false;
    double m_bound = 0.0;
    double m_flatBound = 0.0;
    double m_count = 0.0;
};

TEST_F(EveryNumberOfARing, TheReportedRingsShowNoNegativeOrAbsurdNumberInAnyView) {
    for (const testsupport::DegenerateRing& ring : testsupport::ReportedRings()) {
        CheckEveryView(ring);
        EXPECT_TRUE(ComputeRingCutting(*m_doc->GetFirstRow()->GetNext(), g_settings).impossible)
            << ring.name;
    }
}

TEST_F(EveryNumberOfARing, RingsFromWideRangesKeepEveryInvariantInEveryView) {
    for (const testsupport::DegenerateRing& ring : testsupport::WideRings(kWideRings)) {
        CheckEveryView(ring);
        if (HasFatalFailure()) {
            return;
        }
    }
}

// Ordinary rings keep their numbers: every type's defaults, as the panel, the summary and the
// templates have always shown them.
TEST_F(EveryNumberOfARing, OrdinaryRingsKeepTheirNumbers) {
    const struct {
        std::uint16_t type;
        const char* csv;
    } cases[] = {
        {res::IDS_RING_FLAT, "2,\"Flat Ash\",12,0.75,4.5,2.75,1.21,0,0.92,13.25,15,,"},
        {res::IDS_RING_OPEN_SEGMENT, "2,\"Open Segment Ash\",12,0.75,4.5,2.75,0.94,0.25,0.9,"},
        {res::IDS_RING_COMPOUND,
         "2,\"Compound Ash\",12,0.5,6.5,4.62,1.74,0,1.82,19.64,11.6,9.58,40"},
    };
    for (const auto& c : cases) {
        testsupport::DegenerateRing ring{c.type, "defaults", testsupport::Defaults(c.type)};
        CheckEveryView(ring);
        const std::vector<std::string> lines = Split(CuttingSummaryCsv(*m_doc), '\n');
        EXPECT_TRUE(lines[1].starts_with(c.csv)) << lines[1];
        EXPECT_FALSE(ComputeRingCutting(*m_doc->GetFirstRow()->GetNext(), g_settings).impossible);
    }
}

}  // namespace
