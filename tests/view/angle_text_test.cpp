// Angles in every unit mode where the cutting data reaches the saw: the cutting summary, the
// segment template on screen and on paper, and the CSV export.
//
// Fault guarded here: in millimetre mode angles were written with one decimal like the lengths,
// so a 16-part ring's miter of 11.25 read 11.2 (0.05 degrees on 32 faces opens a 1.6 degree
// gap). Angles keep two decimals in every mode; lengths keep their mode's form.
#include <gtest/gtest.h>

#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "document/ostrand_doc.h"
#include "model/dimension.h"
#include "model/ring_types.h"
#include "model/settings.h"
#include "platform/gdi/recording_dc.h"
#include "resources/string_ids.h"
#include "tests/support/pdf_print.h"
#include "view/cutting_summary.h"
#include "view/ostrand_view.h"

namespace {

const std::string kMiter = "11.25\xC2\xB0";

struct Mode {
    int units;
    const char* diameter;  // the outside diameter, 4.5
    const char* edge;      // the segment edge, 4.5 tan 11.25 = 0.8951
};

const Mode kModes[] = {
    {0, "4.5\"", "0.9\""},   {1, "4-1/2\"", "57/64\""}, {2, "4-1/2\"", "29/32\""},
    {3, "4-1/2\"", "7/8\""}, {4, "114.3mm", "22.7mm"},  {7, "4-1/2\"", "29/32\""},
};

// A plan of one Flat ring of 16 segments, outside diameter 4.5.
class AngleText : public testing::Test {
protected:
    AngleText()
        : m_units(g_settings.m_nDisplayUnits),
          m_flags{g_settings.m_nMiterAngleFlags, g_settings.m_nBladeTiltFlags,
                  g_settings.m_nSlopeFlags} {
        g_settings.m_nMiterAngleFlags = g_settings.m_nBladeTiltFlags = g_settings.m_nSlopeFlags = 0;
    }
    ~AngleText() override {
        g_settings.m_nDisplayUnits = m_units;
        g_settings.m_nMiterAngleFlags = m_flags[0];
        g_settings.m_nBladeTiltFlags = m_flags[1];
        g_settings.m_nSlopeFlags = m_flags[2];
    }

    void SetUp() override {
        ASSERT_TRUE(m_doc.OnNewDocument());
        m_doc.AddPlan("Sixteen");
        std::array<double, kRowValueCount> values{};
        const RINGDIM* dims = RingTypeEntry(res::IDS_RING_FLAT).pDims;
        for (int k = 0; k < kRowValueCount && dims[k].nLabelId != 0; ++k) {
            values[static_cast<std::size_t>(k)] = dims[k].dDefault;
        }
        ASSERT_EQ(dims[0].nLabelId, res::IDS_SEGMENTS);
        values[0] = 16;
        ASSERT_NE(m_doc.AppendRow(0, res::IDS_RING_FLAT, values, nullptr, "Ash", false), nullptr);
        m_view.SetDocument(&m_doc);
    }

    // The texts of one drawing of the current display mode.
    std::vector<std::string> Draw(int viewMode) {
        m_doc.m_nViewMode = viewMode;
        platform::RecordingDC dc(platform::DeviceCaps{.width = 1400, .height = 900});
        m_view.RenderTo(&dc, 1400, 900);
        std::vector<std::string> texts;
        for (const platform::RecordedCall& call : dc.CallsNamed("DrawText")) {
            texts.push_back(call.text);
        }
        return texts;
    }

    static bool Contains(const std::vector<std::string>& texts, const std::string& text) {
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    }

    // The text of a printed PDF, as pdftotext reads it.
    static std::string PdfText(const QString& pdf) {
        QProcess run;
        run.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
        run.waitForFinished(60000);
        return run.readAllStandardOutput().toStdString();
    }

    COstrandDoc m_doc;
    COstrandView m_view;
    QTemporaryDir m_dir;

private:
    int m_units;
    std::array<std::uint8_t, 3> m_flags;
};

TEST_F(AngleText, TheSummaryShowsTheMiterWithTwoDecimalsAndLengthsInTheMode) {
    for (const Mode& mode : kModes) {
        g_settings.m_nDisplayUnits = mode.units;
        const std::vector<std::string> texts = Draw(VIEW_SUMMARY);
        EXPECT_TRUE(Contains(texts, kMiter)) << mode.units;
        EXPECT_TRUE(Contains(texts, mode.diameter + std::string("\nod"))) << mode.units;
        EXPECT_TRUE(Contains(texts, mode.edge)) << mode.units;
    }
}

TEST_F(AngleText, TheSegmentTemplateShowsTheAngleWithTwoDecimalsAndLengthsInTheMode) {
    for (const Mode& mode : kModes) {
        g_settings.m_nDisplayUnits = mode.units;
        const std::vector<std::string> texts = Draw(VIEW_SEGMENT);
        EXPECT_TRUE(Contains(texts, kMiter)) << mode.units;
        EXPECT_TRUE(Contains(texts, std::string("Segment Edge Length: ") + mode.edge))
            << mode.units;
    }
}

TEST_F(AngleText, ThePrintedTemplateAndSummaryInMillimetresKeepTwoDecimals) {
    g_settings.m_nDisplayUnits = 4;
    for (int viewMode : {VIEW_SEGMENT, VIEW_SUMMARY}) {
        Draw(viewMode);  // the template's extent decides its pages
        const QString pdf = m_dir.filePath(QStringLiteral("print%1.pdf").arg(viewMode));
        ASSERT_TRUE(testsupport::PrintToPdf(m_view, pdf.toStdString())) << viewMode;
        const std::string text = PdfText(pdf);
        EXPECT_NE(text.find(kMiter), std::string::npos) << viewMode << "\n" << text;
        EXPECT_NE(text.find("22.7mm"), std::string::npos) << viewMode << "\n" << text;
        EXPECT_EQ(text.find("11.2\xC2\xB0"), std::string::npos) << viewMode;
    }
}

TEST_F(AngleText, TheCsvWritesTheMiterWithTwoDecimalsInEveryMode) {
    for (const Mode& mode : kModes) {
        g_settings.m_nDisplayUnits = mode.units;
        const std::string csv = CuttingSummaryCsv(m_doc);
        // Millimetres stay millimetres; the fraction modes write decimal inches.
        const std::string line = mode.units == 4 ? "1,\"Flat Ash\",16,19,114.3,69.8,22.7,"
                                                 : "1,\"Flat Ash\",16,0.75,4.5,2.75,0.9,";
        const std::size_t at = csv.find(line);
        ASSERT_NE(at, std::string::npos) << mode.units << "\n" << csv;
        EXPECT_NE(csv.find(",11.25,,\r\n", at), std::string::npos) << mode.units << "\n" << csv;
        EXPECT_EQ(g_settings.m_nDisplayUnits, mode.units);
    }
}

}  // namespace
