// Fitting the rows to the overlay: the radius of the recorded curve at a screen height, over
// the five heights of a row's band, and the fitting button that writes the diameters.
//
// Fault guarded here: the fitted diameters were written without marking the project changed,
// so closing it dropped them without asking.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "document/ostrand_doc.h"
#include "model/quad.h"
#include "model/ring_types.h"
#include "resources/string_ids.h"
#include "tests/support/ring_defaults.h"
#include "view/ostrand_view.h"

namespace {

using Values = testsupport::RowValues;

Values Flat(double od, double id, double thickness = 0.75) {
    return {12.0, thickness, od, id, 0.0};
}
Values Disk(double od, double thickness = 0.5) {
    return {thickness, od};
}
using testsupport::Defaults;

class OverlayFit : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_doc.OnNewDocument());
        m_doc.AddPlan("Fit");
        m_view.SetDocument(&m_doc);
        // One pixel per profile unit and 100 units per inch.
        m_doc.m_dProfileScale = 0.01;
        m_view.m_dOverlayScale = 1.0;
    }

    // A wall section: inside at x 100, outside slanting from 200 at y 390 to 240 at y 460.
    void RecordWall() {
        m_view.m_overlayPoints = {
            {100, 390, 0, 0}, {200, 390, 0, 0}, {240, 460, 0, 0},
            {100, 460, 0, 0}, {100, 390, 0, 0},
        };
    }

    CRowCollection* Add(std::uint16_t type, const Values& values, int yTop, int yBottom) {
        CRowCollection* row = m_doc.AppendRow(0, type, values, nullptr, "Ash", false);
        CQuad outline;
        outline.m_pts = {POINT{0, yTop}, POINT{400, yTop}, POINT{400, yBottom}, POINT{0, yBottom}};
        row->m_pSegment->SetOutline(outline);
        return row;
    }

    static double Value(const CRowCollection* row, unsigned label) {
        return row->m_dValues[COstrandDoc::GetDimensionIndex(row->m_nType, label)];
    }

    COstrandDoc m_doc;
    COstrandView m_view;
};

TEST_F(OverlayFit, TheRadiiAreTheCurvesOuterAndInnerDistanceAtAHeight) {
    RecordWall();
    EXPECT_DOUBLE_EQ(m_view.GetOverlayOuterRadius(425), 2.2);  // 200 + 35 × 40 / 70 pixels
    EXPECT_DOUBLE_EQ(m_view.GetOverlayInnerRadius(425), 1.0);
    // At the top edge the level segment does not count, the slanted ones do.
    EXPECT_DOUBLE_EQ(m_view.GetOverlayOuterRadius(390), 2.0);
    EXPECT_DOUBLE_EQ(m_view.GetOverlayInnerRadius(390), 1.0);
    // Outside the curve's heights.
    EXPECT_EQ(m_view.GetOverlayOuterRadius(380), 0.0);
    EXPECT_EQ(m_view.GetOverlayInnerRadius(470), 0.0);
    // The segments used are marked.
    EXPECT_EQ(m_view.m_overlayPoints[1].bHit, 1);

    // Over a band: heights 400, 412, 424, 436 and 448 (a step of 50 / 4 = 12).
    EXPECT_DOUBLE_EQ(m_view.GetMaxOverlayRadius(400, 450), (200 + 58 * 40.0 / 70) / 100);
    EXPECT_DOUBLE_EQ(m_view.GetMinOverlayRadius(400, 450), 1.0);
    EXPECT_EQ(m_view.GetMinOverlayRadius(400, 400), 0.0);
    EXPECT_EQ(m_view.GetMaxOverlayRadius(300, 350), 0.0);
}

TEST_F(OverlayFit, WithoutARecordedCurveEveryRadiusIsZero) {
    EXPECT_EQ(m_view.GetOverlayOuterRadius(400), 0.0);
    EXPECT_EQ(m_view.GetMinOverlayRadius(400, 450), 0.0);
    CRowCollection* row = Add(res::IDS_RING_FLAT, Flat(6.0, 4.5), 400, 450);
    m_doc.SetModifiedFlag(false);
    m_view.OnFitToOverlay();
    EXPECT_EQ(Value(row, res::IDS_OUTSIDE_DIAMETER), 6.0);
    EXPECT_FALSE(m_doc.IsModified());
}

TEST_F(OverlayFit, TheButtonSetsTheDiametersOfRingsWithOneOutsideDiameter) {
    RecordWall();
    CRowCollection* disk = Add(res::IDS_RING_DISK, Disk(4.0), 450, 460);
    CRowCollection* flat = Add(res::IDS_RING_FLAT, Flat(6.0, 4.5), 400, 450);
    CRowCollection* above = Add(res::IDS_RING_FLAT, Flat(6.0, 4.5), 300, 350);
    std::vector<CRowCollection*> untouched;
    for (const std::uint16_t type :
         {res::IDS_RING_STAVE, res::IDS_RING_COMPOUND, res::IDS_RING_BLANK_SPACE}) {
        CRowCollection* row = Add(type, Defaults(type), 400, 450);
        untouched.push_back(row);
    }
    std::vector<Values> before;
    for (const CRowCollection* row : untouched) {
        before.push_back(row->m_dValues);
    }
    m_doc.SetModifiedFlag(false);

    m_view.OnFitToOverlay();

    // Heights 450 ... 458 in steps of 2: the widest is at 458. A disk has no inside.
    EXPECT_DOUBLE_EQ(Value(disk, res::IDS_OUTSIDE_DIAMETER), 2 * (200 + 68 * 40.0 / 70) / 100);
    EXPECT_DOUBLE_EQ(Value(flat, res::IDS_OUTSIDE_DIAMETER), 2 * (200 + 58 * 40.0 / 70) / 100);
    EXPECT_DOUBLE_EQ(Value(flat, res::IDS_INSIDE_DIAMETER), 2.0);
    // A band the curve does not reach keeps its values.
    EXPECT_EQ(Value(above, res::IDS_OUTSIDE_DIAMETER), 6.0);
    EXPECT_EQ(Value(above, res::IDS_INSIDE_DIAMETER), 4.5);
    for (std::size_t i = 0; i < untouched.size(); ++i) {
        EXPECT_EQ(untouched[i]->m_dValues, before[i]) << untouched[i]->m_nType;
    }
    EXPECT_TRUE(m_doc.IsModified());
}

TEST_F(OverlayFit, WhereTheInsideDoesNotReachTheBandTheInsideDiameterBecomesZero) {
    // The inside comes down from the rim to y 420 only; below it the curve closes on the axis.
    m_view.m_overlayPoints = {
        {100, 390, 0, 0}, {200, 390, 0, 0}, {240, 460, 0, 0}, {0, 460, 0, 0},
        {0, 420, 0, 0},   {100, 420, 0, 0}, {100, 390, 0, 0},
    };
    CRowCollection* flat = Add(res::IDS_RING_FLAT, Flat(6.0, 4.5), 424, 456);
    m_view.OnFitToOverlay();
    EXPECT_DOUBLE_EQ(Value(flat, res::IDS_OUTSIDE_DIAMETER), 2 * (200 + 66 * 40.0 / 70) / 100);
    EXPECT_EQ(Value(flat, res::IDS_INSIDE_DIAMETER), 0.0);
}

}  // namespace
