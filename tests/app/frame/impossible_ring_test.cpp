// An impossible ring in the shown window, opened from a project on disk.
//
// Fault guarded: an upright Compound (90 degrees) had no height, so the vessel drew no band, no
// hatching and no frame for it, and it could only be reached through the Row box. It is now
// drawn hatched as thick as its board, a click on it selects it, and the Calculations group is
// hatched as the vessel hatches it.
//
// Faults guarded as well, on the rings they were reported with: an Open Segment ring with too
// much open space listed a segment edge of -0.04" as "possible", a Wheel's board was -2.9" long,
// 1e-9 segments were cut at a miter of 180000000000 degrees, 1e300 segments were listed as
// 2147483647, and 2.999999 segments showed 3 in the panel but 2 in the summary.
#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QPalette>
#include <QTest>
#include <QWidget>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "app/frame/main_frame.h"
#include "app/panels/dimensions_panel.h"
#include "document/ostrand_doc.h"
#include "model/quad.h"
#include "model/ring_types.h"
#include "model/segment.h"
#include "resources/command_ids.h"
#include "resources/string_ids.h"
#include "resources/string_table.h"
#include "tests/app/app_fixture.h"
#include "tests/app/program_process.h"
#include "tests/support/degenerate_rings.h"
#include "tests/support/numbers_in_text.h"
#include "view/cutting_summary.h"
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

// The reported rings, a ring of 2.999999 segments and an ordinary Flat ring, as a project file
// holds them, from the bottom up.
std::vector<testsupport::DegenerateRing> ReportedPlan() {
    std::vector<testsupport::DegenerateRing> rings = testsupport::ReportedRings();
    testsupport::RowValues almost = testsupport::Defaults(res::IDS_RING_FLAT);
    almost[0] = 2.999999;
    rings.push_back({res::IDS_RING_FLAT, "2.999999 segments", almost});
    rings.push_back({res::IDS_RING_FLAT, "ordinary", testsupport::Defaults(res::IDS_RING_FLAT)});
    return rings;
}

QByteArray ProjectOf(const std::vector<testsupport::DegenerateRing>& rings) {
    std::string xml =
        "<?xml version=\"1.0\"?>\n<TornivoProject>\n<Plan name=\"Reported\" number=\"1\">\n";
    int number = 0;
    for (const testsupport::DegenerateRing& ring : rings) {
        const RINGTYPE& type = RingTypeEntry(ring.type);
        const std::string tag(res::LoadString(type.nXmlTagId));
        xml += "<Row number=\"" + std::to_string(++number) + "\"><" + tag + ">";
        for (int i = 0; i < kRowValueCount && type.pDims[i].nLabelId != 0; ++i) {
            const std::string element(res::LoadString(type.pDims[i].nXmlTagId));
            if (type.pDims[i].nLabelId == res::IDS_SPECIES) {
                xml += "<" + element + ">Maple</" + element + ">";
                continue;
            }
            char value[64];
            std::snprintf(value, sizeof value, "%.17g", ring.values[static_cast<std::size_t>(i)]);
            xml += "<" + element + ">" + value + "</" + element + ">";
        }
        xml += "</" + tag + "></Row>\n";
    }
    xml += "</Plan>\n</TornivoProject>\n";
    return QByteArray::fromStdString(xml);
}

std::vector<std::string> CsvLines(const std::string& csv) {
    std::vector<std::string> lines;
    std::istringstream in(csv);
    std::string line;
    while (std::getline(in, line)) {
        lines.push_back(line.substr(0, line.find('\r')));
    }
    return lines;
}

std::vector<std::string> CsvCells(const std::string& line) {
    std::vector<std::string> cells;
    std::istringstream in(line);
    std::string cell;
    while (std::getline(in, cell, ',')) {
        cells.push_back(cell);
    }
    if (!line.empty() && line.back() == ',') {
        cells.emplace_back();
    }
    return cells;
}

// The CSV of the reported rings: no length at or below 0 or above 1000 inches, no miter or tilt
// outside 0 ... 90 degrees, no count but a whole one from 3 to 1000, and a Flat ring's miter is
// 180 / the count it lists. Lines run from the top of the vessel down.
void CheckReportedCsv(const std::string& csv) {
    const std::vector<std::string> lines = CsvLines(csv);
    const std::vector<testsupport::DegenerateRing> rings = ReportedPlan();
    ASSERT_EQ(lines.size(), rings.size() + 1);
    EXPECT_EQ(csv.find("2147483647"), std::string::npos);
    for (std::size_t k = 1; k < lines.size(); ++k) {
        const testsupport::DegenerateRing& ring = rings[rings.size() - k];
        SCOPED_TRACE(ring.name + ": " + lines[k]);
        const std::vector<std::string> cells = CsvCells(lines[k]);
        ASSERT_EQ(cells.size(), 13u);
        if (!cells[2].empty()) {
            const double count = std::stod(cells[2]);
            EXPECT_TRUE(count >= 3 && count <= 1000 && count == std::round(count));
        }
        for (const int length : {3, 4, 5, 6, 7, 8, 9}) {
            if (!cells[length].empty() && length != 7) {
                const double v = std::stod(cells[length]);
                EXPECT_GT(v, 0.0) << "column " << length + 1;
                EXPECT_LE(v, 1000.0) << "column " << length + 1;
            }
        }
        for (const int angle : {10, 11}) {
            if (!cells[angle].empty()) {
                const double v = std::stod(cells[angle]);
                EXPECT_TRUE(v >= 0 && v <= 90) << "column " << angle + 1;
            }
        }
        if (ring.type == res::IDS_RING_FLAT && !cells[2].empty() && !cells[10].empty()) {
            EXPECT_NEAR(std::stod(cells[10]), 180.0 / std::stod(cells[2]), 0.005);
        }
    }
    // 2.999999 segments are the 3 the ring is cut with; the ordinary ring is as it was.
    EXPECT_TRUE(lines[2].starts_with("9,\"Flat Maple\",3,0.75,4.5,2.75,")) << lines[2];
    EXPECT_TRUE(lines[1].starts_with("10,\"Flat Maple\",12,0.75,4.5,2.75,1.21,0,0.92,13.25,15,"))
        << lines[1];
}

// The program's own renderer, a child process, writes the CSV of the project on disk.
TEST(ReportedRingsProcess, TheRenderedCsvHoldsNoNegativeOrAbsurdNumber) {
    testsupport::ProgramSandbox sandbox;
    const QString project = sandbox.Path("work/reported.tvo");
    {
        QFile file(project);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(ProjectOf(ReportedPlan()));
    }
    {
        QDir().mkpath(QFileInfo(sandbox.SettingsFile()).path());
        QFile settings(sandbox.SettingsFile());
        ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
        settings.write("[General]\nDisplay=dword, 0\nSaw%20Kerf=sz, 0.125000\n");
    }
    const QString csv = sandbox.Path("work/reported.csv");
    const testsupport::MeasuredRun run = testsupport::RunMeasured(
        TORNIVO_RENDER_PATH,
        {"--mode", "summary", "--csv", csv.toStdString(), project.toStdString(),
         sandbox.Path("work/summary.png").toStdString()},
        sandbox.Environment());
    ASSERT_EQ(run.exitCode, 0);
    QFile written(csv);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    CheckReportedCsv(written.readAll().toStdString());
}

// In the shown window each row is chosen with the view's arrow keys, as the user does: the
// panel's count is the count the summary lists, and its Calculations places hold no negative or
// absurd number; a place left empty is hatched, as the vessel hatches the ring.
TEST_F(ImpossibleRingInWindow, ThePanelShowsTheSummarysCountAndNoNegativeOrAbsurdNumber) {
    const std::vector<testsupport::DegenerateRing> rings = ReportedPlan();
    const std::string path = WriteFile("reported.tvo", ProjectOf(rings));
    ASSERT_TRUE(Start({QString::fromStdString(path)}));
    g_settings.m_nDisplayUnits = 0;  // decimal inches
    // The ordinary ring's board length is cut with the default kerf, whatever a test before
    // this one left in the settings.
    const double kerf = g_settings.m_dSawKerf;
    g_settings.m_dSawKerf = 0.125;
    struct KerfBack {
        double kerf;
        ~KerfBack() { g_settings.m_dSawKerf = kerf; }
    } kerfBack{kerf};
    ASSERT_TRUE(ShowFrame());
    CheckReportedCsv(CuttingSummaryCsv(Doc()));
    const std::vector<std::string> lines = CsvLines(CuttingSummaryCsv(Doc()));
    CosDialogBar& bar = *Frame().DimensionsBar();
    // From the top row down.
    QTest::keyClick(Frame().GetActiveView(), Qt::Key_Up);
    for (std::size_t k = rings.size(); k >= 1; --k) {
        SCOPED_TRACE(rings[k - 1].name);
        if (k < rings.size()) {
            QTest::keyClick(Frame().GetActiveView(), Qt::Key_Down);
        }
        ASSERT_EQ(Doc().GetRowNumber(Doc().m_pActiveRow), static_cast<int>(k));
        const std::vector<std::string> cells = CsvCells(lines[rings.size() + 1 - k]);
        EXPECT_EQ(bar.DimensionEdit(0)->text().toStdString(), cells[2]);

        const bool hatched =
            bar.CalculationEdit(0)->palette().brush(QPalette::Base).style() == Qt::TexturePattern;
        EXPECT_EQ(hatched, k < rings.size() - 1) << "only the last two rings are possible";
        const std::uint16_t* outputs = RingTypeEntry(rings[k - 1].type).pOutputs;
        for (int j = 0; outputs[j] != 0; ++j) {
            const std::string text = bar.CalculationEdit(j)->text().toStdString();
            const std::vector<std::string> found = testsupport::NumbersIn(text, true);
            if (found.empty()) {
                EXPECT_TRUE(hatched) << "an empty place of a possible ring";
                continue;
            }
            const double v = std::stod(found.front());
            const bool angle =
                outputs[j] == res::IDS_MITER_ANGLE || outputs[j] == res::IDS_BLADE_TILT_ANGLE;
            EXPECT_GE(v, angle ? 0.0 : 0.001) << text;
            EXPECT_LE(v, angle ? 90.0 : 1000.0) << text;
        }
    }
}

}  // namespace
