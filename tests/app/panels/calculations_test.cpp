// The Calculations group: the cutting values of the active row under the captions of its ring
// type, as the user reads them (decimal inches, two places).
#include <QLineEdit>
#include <QPalette>
#include <cmath>
#include <cstdlib>

#include "model/ring_cutting.h"

#include "tests/app/panel_fixture.h"
#include "tests/support/degenerate_rings.h"
#include "tests/support/numbers_in_text.h"
#include "tests/support/stave_cases.h"

using namespace res;

namespace {

class Calculations : public PanelFixture {
protected:
    std::vector<std::string> Places() const {
        std::vector<std::string> texts;
        for (int j = 0; j < CosDialogBar::kCalculations; ++j) {
            if (!m_bar.CalculationEdit(j)->isHidden()) {
                texts.push_back(m_bar.CalculationEdit(j)->text().toStdString());
            }
        }
        return texts;
    }
};

TEST_F(Calculations, DefaultFlatRing) {
    Show(Add(IDS_RING_FLAT));
    // Edge 1.2058, board width 0.9219, economy 13.2522, grain match 15.9693, miter 15.
    EXPECT_EQ(Places(),
              (std::vector<std::string>{"1.21\"", "0.92\"", "13.25\"", "15.97\"", "15\xC2\xB0"}));
}

TEST_F(Calculations, DefaultCompoundRing) {
    Show(Add(IDS_RING_COMPOUND));
    // Upper edge 1.7417 over lower 1.2393, board width 1.8197, economy 19.6368, miter 11.5995,
    // blade tilt 9.5766.
    EXPECT_EQ(Places(), (std::vector<std::string>{"1.74\"", "1.82\"", "19.64\"", "11.6\xC2\xB0",
                                                  "9.58\xC2\xB0"}));
}

// tan 90 degrees is finite in floating point: an upright Compound showed a board 15310536893620660"
// wide and two half-ring segments an economy board of -15310536893620658".
TEST_F(Calculations, ACompoundMeetingTan90ShowsNoBoardItCannotHave) {
    CRowCollection* upright = Add(IDS_RING_COMPOUND);
    upright->m_dValues[1] = 90.0;
    Show(upright);
    EXPECT_EQ(Places(), (std::vector<std::string>{"1.74\"", "", "", "0\xC2\xB0", "15\xC2\xB0"}));

    // Two segments are no count a ring can have: nothing cut to the count is shown, neither an
    // edge of 0" nor angles of 90 degrees; the board's width does not follow from the count.
    CRowCollection* halves = Add(IDS_RING_COMPOUND);
    halves->m_dValues[0] = 2.0;
    Show(halves);
    EXPECT_EQ(Places(), (std::vector<std::string>{"", "1.82\"", "", "", ""}));
}

TEST_F(Calculations, DefaultStaveRingHasUprightSides) {
    Show(Add(IDS_RING_STAVE));
    // Equal diameters: an edge of 4.625 tan 15 = 1.2393, the stave as long as it is high, a
    // board of 12 x 1.5 + 11 x 0.125 = 19.375, no miter, a tilt of 180 / 12 and a slope of 0.
    EXPECT_EQ(Places(), (std::vector<std::string>{"1.24\"", "1.5\"", "19.38\"", "0\xC2\xB0",
                                                  "15\xC2\xB0", "0\xC2\xB0"}));
}

// Each stave is cut to its slant length, so the board holds n of them and a kerf between two:
// a tapered ring's board once took n times its height and came short.
TEST_F(Calculations, AStaveBoardHoldsItsStavesAtTheirSlantLength) {
    for (const testsupport::StaveCase& c : testsupport::kStaveCases) {
        std::array<double, kRowValueCount> values{c.n, c.height, 0.75, c.upper, c.lower};
        Show(m_doc.AppendRow(0, IDS_RING_STAVE, values, nullptr, "Maple", false));
        const std::vector<std::string> places = Places();
        ASSERT_EQ(places.size(), 6u);
        EXPECT_EQ(places[1], Formatted(c.slant, IDS_SEGMENT_LENGTH)) << c.name;
        EXPECT_EQ(places[2], Formatted(c.Board(0.125), IDS_ECONOMY_BOARD_LENGTH)) << c.name;
    }
}

TEST_F(Calculations, TypingATaperIntoAStaveLengthensItsBoard) {
    CRowCollection* row = Add(IDS_RING_STAVE);
    Show(row);
    TypeAndEnter(0, QStringLiteral("16"));
    TypeAndEnter(1, QStringLiteral("2"));
    TypeAndEnter(3, QStringLiteral("8"));
    TypeAndEnter(4, QStringLiteral("5"));
    ASSERT_EQ(row->m_dValues[4], 5.0);
    // A slant of the root of 1.5 squared and 2 squared; 16 of them and 15 kerfs: 41.875.
    const std::vector<std::string> places = Places();
    ASSERT_EQ(places.size(), 6u);
    EXPECT_EQ(places[1], "2.5\"");
    EXPECT_EQ(places[2], "41.88\"");
}

TEST_F(Calculations, VeneerEconomyLengthIgnoresSpacersAndGap) {
    CRowCollection* row = Add(IDS_RING_VENEER);
    row->m_dValues[4] = 0.5;  // a value the type does not use
    Show(row);
    // Three pieces meet at 30 degrees: each 4.5 / tan 30 = 7.7942 long and a kerf, less two
    // joints of (4.5 - 3.5 sin 30) / 2 / tan 30 = 2.3816: 18.9945.
    EXPECT_EQ(m_bar.CalculationEdit(0)->text().toStdString(), "18.99\"");
}

TEST_F(Calculations, DiskAndBlankSpaceShowNoValues) {
    for (std::uint16_t type : {IDS_RING_DISK, IDS_RING_BLANK_SPACE}) {
        Show(Add(type));
        EXPECT_TRUE(Places().empty());
    }
}

TEST_F(Calculations, AnotherKerfChangesTheBoardLengthsAtTheNextFill) {
    CRowCollection* row = Add(IDS_RING_FLAT);
    Show(row);
    g_settings.m_dSawKerf = 0.25;
    m_controller.RefreshRowPanel();
    // 12 segments of 1.2058 plus 12 kerfs of 0.25.
    EXPECT_EQ(m_bar.CalculationEdit(3)->text().toStdString(), "17.47\"");
    EXPECT_NE(m_bar.CalculationEdit(2)->text().toStdString(), "13.25\"");
}

// A 16-part ring is cut at 11.25 degrees: every unit mode shows both decimals (millimetres once
// showed 11.2, a gap of 1.6 degrees around 32 faces), while lengths follow the mode.
TEST_F(Calculations, AnglesKeepTwoDecimalsInEveryUnitMode) {
    std::array<double, kRowValueCount> values{};
    const RINGDIM* dims = RingTypeEntry(IDS_RING_FLAT).pDims;
    for (int k = 0; k < kRowValueCount && dims[k].nLabelId != 0; ++k) {
        values[static_cast<std::size_t>(k)] = dims[k].dDefault;
    }
    ASSERT_EQ(dims[0].nLabelId, IDS_SEGMENTS);
    values[0] = 16;
    CRowCollection* row = m_doc.AppendRow(0, IDS_RING_FLAT, values, nullptr, "Ash", false);
    const struct {
        int units;
        const char* edge;  // 4.5 tan 11.25 = 0.8951
    } modes[] = {{0, "0.9\""}, {1, "57/64\""}, {2, "29/32\""},
                 {3, "7/8\""}, {4, "22.7mm"},  {7, "29/32\""}};
    for (const auto& mode : modes) {
        g_settings.m_nDisplayUnits = mode.units;
        Show(row);
        const std::vector<std::string> places = Places();
        ASSERT_EQ(places.size(), 5u);
        EXPECT_EQ(places[0], mode.edge) << mode.units;
        EXPECT_EQ(places[4], "11.25\xC2\xB0") << mode.units;
    }
}

// Rings one step from degenerate showed boards of millions of inches (2.000001 segments an
// economy board of 15,358,467", a slope of 180 a board width of -4,082,809,838,298,841"), and
// an impossible ring's empty places said nothing of why. No place shows a number beyond 1000
// inches for inputs under 10, and the places of an impossible ring are hatched red across, as
// the vessel hatches it; an ordinary ring's are not.
TEST_F(Calculations, DegenerateRingsShowNoAbsurdNumberAndAreHatchedWhenImpossible) {
    const auto hatched = [this] {
        return m_bar.CalculationEdit(0)->palette().brush(QPalette::Base).style() ==
               Qt::TexturePattern;
    };
    int impossible = 0;
    for (const testsupport::DegenerateRing& ring : testsupport::DegenerateRings()) {
        SCOPED_TRACE(ring.name);
        CRowCollection* row = m_doc.AppendRow(0, ring.type, ring.values, nullptr, "Ash", false);
        Show(row);
        for (const std::string& place : Places()) {
            for (const std::string& number : testsupport::NumbersIn(place, true)) {
                EXPECT_LE(std::fabs(std::stod(number)), 1000.0) << place;
            }
        }
        const bool expected = ComputeRingCutting(*row, g_settings).impossible;
        EXPECT_EQ(hatched(), expected);
        impossible += expected ? 1 : 0;
        // Back to an ordinary ring, the hatching goes.
        Show(Add(ring.type));
        EXPECT_FALSE(hatched());
    }
    EXPECT_GT(impossible, 20);
}

}  // namespace
