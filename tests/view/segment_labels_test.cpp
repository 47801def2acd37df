// The segment view's labels against the extent it records, measured with the real fonts: what
// lies outside the extent is neither scrolled to nor printed.
//
// Fault guarded here: the Flat's angle label sits right of the segment, beyond the recorded
// width, so a wide Flat (15.8" across, 3" hole) printed with its angle cut off.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <memory>
#include <string>

#include "document/ostrand_doc.h"
#include "model/ring_types.h"
#include "model/settings.h"
#include "platform/gdi/recording_dc.h"
#include "platform/qt/qpainter_dc.h"
#include "resources/string_ids.h"
#include "resources/string_table.h"
#include "tests/support/ring_defaults.h"
#include "view/ostrand_view.h"

namespace {

using platform::DeviceCaps;
using platform::RecordedCall;
using platform::RecordingDC;
using Values = testsupport::RowValues;

using testsupport::Defaults;

// Writes value into the slot whose dimension carries that label. The scan ends at the first zero
// label id or after kRowValueCount slots, and a label the ring type lacks leaves the values as
// they were, so the test can offer four diameters to each type without knowing which of them it
// has.
void Set(Values& values, std::uint16_t type, unsigned label, double value) {
    const RINGDIM* dims = RingTypeEntry(type).pDims;
    for (int i = 0; i < kRowValueCount && dims[i].nLabelId != 0; ++i) {
        if (dims[i].nLabelId == label) {
            values[i] = value;
        }
    }
}

// One size to try. inside is also offered as the lower outside diameter, so a type with upper and
// lower diameters narrows from outside to inside.
struct Ring {
    std::uint16_t type;
    double outside;
    double inside;
};

class SegmentLabels : public testing::Test {
protected:
    // The display units live in the global settings and the test changes them, so they are kept
    // here and put back in the destructor, which also runs when an ASSERT leaves the test early.
    SegmentLabels() : m_units(g_settings.m_nDisplayUnits) {}
    ~SegmentLabels() override { g_settings.m_nDisplayUnits = m_units; }

    int m_units;
};

TEST_F(SegmentLabels, EveryLabelOfEveryRingTypeLiesInsideTheRecordedExtent) {
    const std::shared_ptr<const platform::TextMeasurer> fonts = platform::CreateQtTextMeasurer();
    const Ring rings[] = {
        {res::IDS_RING_FLAT, 15.8, 3.0},      {res::IDS_RING_FLAT, 1.0, 0.5},
        {res::IDS_RING_FLAT, 4.5, 2.75},      {res::IDS_RING_OPEN_SEGMENT, 24.0, 20.0},
        {res::IDS_RING_WHEEL, 12.0, 4.0},     {res::IDS_RING_DISK, 1.0, 0.0},
        {res::IDS_RING_DISK, 24.0, 0.0},      {res::IDS_RING_STAVE, 1.0, 0.9},
        {res::IDS_RING_STAVE, 24.0, 20.0},    {res::IDS_RING_COMPOUND, 1.5, 1.2},
        {res::IDS_RING_COMPOUND, 24.0, 18.0}, {res::IDS_RING_VENEER, 1.0, 0.5},
        {res::IDS_RING_VENEER, 24.0, 22.0},
    };
    for (const Ring& ring : rings) {
        // 13 sizes in five unit settings make 65 drawings. The unit changes the text of a label,
        // and with it the width the label needs.
        for (int units = 0; units <= 4; ++units) {
            g_settings.m_nDisplayUnits = units;
            // A new document and view for each drawing, so no extent is carried over from the one
            // before.
            COstrandDoc doc;
            ASSERT_TRUE(doc.OnNewDocument());
            doc.AddPlan("Labels");
            Values values = Defaults(ring.type);
            Set(values, ring.type, res::IDS_OUTSIDE_DIAMETER, ring.outside);
            Set(values, ring.type, res::IDS_INSIDE_DIAMETER, ring.inside);
            Set(values, ring.type, res::IDS_UPPER_OUTSIDE_DIAMETER, ring.outside);
            Set(values, ring.type, res::IDS_LOWER_OUTSIDE_DIAMETER, ring.inside);
            doc.m_pActiveRow = doc.AppendRow(0, ring.type, values, nullptr, "Ash", false);
            doc.m_nViewMode = VIEW_SEGMENT;
            COstrandView view;
            view.SetDocument(&doc);
            RecordingDC dc(DeviceCaps{.width = 1000, .height = 800}, fonts);
            view.RenderTo(&dc, 1000, 800);

            const std::string name = std::string(res::LoadString(ring.type)) + " " +
                                     std::to_string(ring.outside) + ", units " +
                                     std::to_string(units);
            ASSERT_GT(view.m_nExtentX, 0) << name;
            int labels = 0;
            for (const RecordedCall& call : dc.CallsNamed("DrawText")) {
                ++labels;
                const int left = call.points[0].x;
                const int right = call.points[1].x;
                const bool centred = call.line.ends_with("DT_CENTER");
                const bool toRight = call.line.ends_with("DT_RIGHT");
                // Where the text starts inside its box. In a box from 300 to 6000, a text 1200
                // wide starts at 2550 when centred, at 4800 when right-aligned and at 300
                // otherwise.
                const int textLeft = centred   ? (left + right) / 2 - call.shownWidth / 2
                                     : toRight ? right - call.shownWidth
                                               : left;
                EXPECT_LE(call.shownWidth, right - left) << name << ": cut " << call.line;
                EXPECT_GE(textLeft, 0) << name << ": " << call.line;
                EXPECT_LE(textLeft + call.shownWidth, view.m_nExtentX) << name << ": " << call.line;
                // y becomes more negative going down, so the extent is negated: with an extent of
                // 4000 a box ending at -3950 passes and one ending at -4100 fails.
                EXPECT_GE(call.points[1].y, -view.m_nExtentY) << name << ": " << call.line;
            }
            // Without this the loop above would also pass on a drawing with no labels.
            EXPECT_GE(labels, 3) << name;
        }
    }
}

}  // namespace
