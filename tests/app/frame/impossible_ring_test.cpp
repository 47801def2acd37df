// An impossible ring in the shown window, opened from a project on disk.
//
// Fault guarded: an upright Compound (90 degrees) had no height, so the vessel drew no band, no
// hatching and no frame for it, and it could only be reached through the Row box. It is now
// drawn hatched as thick as its board, a click on it selects it, and the Calculations group is
// hatched as the vessel hatches it.
#include <QColor>
#include <QImage>
#include <QLineEdit>
#include <QPalette>
#include <QTest>
#include <QWidget>

#include "app/frame/main_frame.h"
#include "app/panels/dimensions_panel.h"
#include "document/ostrand_doc.h"
#include "model/quad.h"
#include "model/segment.h"
#include "resources/command_ids.h"
#include "resources/string_ids.h"
#include "tests/app/app_fixture.h"
#include "view/ostrand_view.h"

namespace {

constexpr char kProject[] = R"(<?xml version="1.0"?>
<TornivoProject>
<Plan name="Upright" number="2">
	<Row number="1">
		<Flat>
			<Segments>12.000000</Segments>
			<Thickness>0.750000</Thickness>
			<OutsideDiameter>4.500000</OutsideDiameter>
			<InsideDiameter>2.750000</InsideDiameter>
			<VerticalSpacers>0.000000</VerticalSpacers>
			<Species>Maple</Species>
		</Flat>
	</Row>
	<Row number="2">
		<Compound>
			<Segments>12.000000</Segments>
			<Slope>90.000000</Slope>
			<Thickness>0.500000</Thickness>
			<UpperOutsideDiameter>6.500000</UpperOutsideDiameter>
			<LowerOutsideDiameter>4.625000</LowerOutsideDiameter>
			<VerticalSpacers>0.000000</VerticalSpacers>
			<Species>Maple</Species>
		</Compound>
	</Row>
</Plan>
</TornivoProject>
)";

class ImpossibleRingInWindow : public AppFixture {
protected:
    void TearDown() override {
        HideFrameQuietly();
        AppFixture::TearDown();
    }
};

bool IsHatchRed(QRgb pixel) {
    return qRed(pixel) > 200 && qGreen(pixel) < 60 && qBlue(pixel) < 60;
}

TEST_F(ImpossibleRingInWindow, AnUprightCompoundIsHatchedAtAVisibleHeightAndAClickSelectsIt) {
    const std::string path = WriteFile("upright.tvo", QByteArray(kProject));
    ASSERT_TRUE(Start({QString::fromStdString(path)}));
    ASSERT_TRUE(ShowFrame());
    Frame().OnCmdMsg(res::ID_VIEW_VESSEL);
    COstrandView& view = *Frame().GetActiveView();
    QWidget* viewport = view.viewport();
    viewport->repaint();

    CRowCollection* flat = Doc().GetFirstRow();
    ASSERT_NE(flat, nullptr);
    CRowCollection* compound = flat->GetNext();
    ASSERT_NE(compound, nullptr);
    ASSERT_EQ(compound->m_nType, res::IDS_RING_COMPOUND);
    CQuad outline;
    compound->m_pSegment->GetOutline(outline);
    const RECT band = outline.GetBoundingRect();
    ASSERT_GE(band.bottom - band.top, 10) << "the band is too thin to see or click";

    // Red hatching across the band, drawn over its wood.
    const QImage image = viewport->grab().toImage();
    int red = 0;
    for (int y = band.top; y < band.bottom; ++y) {
        for (int x = band.left; x < band.right; ++x) {
            red += IsHatchRed(image.pixel(x, y)) ? 1 : 0;
        }
    }
    EXPECT_GT(red, (band.right - band.left) * 2);

    // The Flat ring alone chosen by a double click on it, a click with Ctrl on the Compound's
    // band selects the Compound too; a double click shows it in the panel, whose Calculations
    // group is hatched as the vessel is.
    CQuad below;
    flat->m_pSegment->GetOutline(below);
    const RECT flatBand = below.GetBoundingRect();
    QTest::mouseDClick(
        viewport, Qt::LeftButton, {},
        QPoint((flatBand.left + flatBand.right) / 2, (flatBand.top + flatBand.bottom) / 2));
    ASSERT_EQ(Doc().m_pActiveRow, flat);
    ASSERT_FALSE(compound->m_pSegment->m_bSelected);
    const QPoint middle((band.left + band.right) / 2, (band.top + band.bottom) / 2);
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::ControlModifier, middle);
    EXPECT_TRUE(compound->m_pSegment->m_bSelected);
    EXPECT_TRUE(flat->m_pSegment->m_bSelected);
    EXPECT_NE(Frame().DimensionsBar()->CalculationEdit(0)->palette().brush(QPalette::Base).style(),
              Qt::TexturePattern);

    QTest::mouseDClick(viewport, Qt::LeftButton, {}, middle);
    EXPECT_EQ(Doc().m_pActiveRow, compound);
    const QLineEdit* place = Frame().DimensionsBar()->CalculationEdit(0);
    EXPECT_EQ(place->palette().brush(QPalette::Base).style(), Qt::TexturePattern);
}

}  // namespace
