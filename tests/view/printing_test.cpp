// Printing: the true-size templates cut into pages that join without a gap or an overlap and
// measure true on paper, the cutting summary turned to landscape and the printer turned back
// afterwards, also when the print dialog is cancelled (the printer once stayed in landscape for
// every later print), and one page for the vessel. Pages are read back with pdfinfo and
// pdftoppm (poppler-utils).
#include "view/printing.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QDir>
#include <QImage>
#include <QPageLayout>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "document/ostrand_doc.h"
#include "model/ring_types.h"
#include "platform/gdi/recording_dc.h"
#include "platform/qt/qpainter_dc.h"
#include "resources/string_ids.h"
#include "view/ostrand_view.h"
#include "view/print_info.h"

namespace {

const std::filesystem::path kSourceRoot = std::filesystem::path(TORNIVO_SOURCE_DIR);

// A PDF printer of a sheet without margins, so the printable area is the sheet.
void MakePdf(QPrinter& printer, const QString& path, QSizeF size, QPageSize::Unit unit) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    printer.setPageLayout(
        QPageLayout(QPageSize(size, unit), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
}

int PdfPages(const QString& path) {
    QProcess info;
    info.start("pdfinfo", {path});
    info.waitForFinished();
    const QString out = QString::fromUtf8(info.readAllStandardOutput());
    for (const QString& line : out.split('\n')) {
        if (line.startsWith("Pages:")) {
            return line.mid(6).trimmed().toInt();
        }
    }
    return -1;
}

// Every page of the PDF as an image at dpi.
std::vector<QImage> PdfImages(const QTemporaryDir& dir, const QString& pdf, int dpi) {
    QProcess run;
    run.start("pdftoppm", {"-r", QString::number(dpi), "-png", pdf, dir.filePath("page")});
    run.waitForFinished(60000);
    std::vector<QImage> pages;
    QStringList names = QDir(dir.path()).entryList({"page*.png"}, QDir::Files, QDir::Name);
    for (const QString& name : names) {
        pages.emplace_back(dir.filePath(name));
    }
    return pages;
}

// A printer context of a sheet of width × height pixels at dpi, drawing nothing.
platform::RecordingDC PrinterOf(int width, int height, int dpi) {
    return platform::RecordingDC(platform::DeviceCaps{
        .width = width, .height = height, .dpiX = dpi, .dpiY = dpi, .printing = true});
}

TEST(PrintTiles, ALargeTemplateTakesBandsOfPagesLeftToRightThenDown) {
    // 203 × 266 mm at 1200 per inch.
    platform::RecordingDC dc = PrinterOf(9590, 12566, 1200);
    const print::TileGrid grid = print::CountTiles(9000, 15000, &dc);
    EXPECT_EQ(grid.columns, 2);
    EXPECT_EQ(grid.rows, 2);
    EXPECT_EQ(grid.Pages(), 4);
    const POINT expected[] = {{0, 0}, {9590, 0}, {0, 12566}, {9590, 12566}};
    for (int page = 1; page <= 4; ++page) {
        const POINT offset = print::TileOffset(page, grid.columns, &dc);
        EXPECT_EQ(offset.x, expected[page - 1].x) << page;
        EXPECT_EQ(offset.y, expected[page - 1].y) << page;
    }
}

TEST(PrintTiles, ExactlyTwoPagesAcrossNeedTwoAndNothingNeedsNone) {
    // 8 × 10 inches at 1000 per inch: a page is 8000 units across.
    platform::RecordingDC dc = PrinterOf(8000, 10000, 1000);
    EXPECT_EQ(print::CountTiles(16000, 100, &dc).columns, 2);
    EXPECT_EQ(print::CountTiles(16001, 100, &dc).columns, 3);
    EXPECT_EQ(print::CountTiles(16000, 10000, &dc).rows, 1);
    EXPECT_EQ(print::CountTiles(0, 5000, &dc).Pages(), 0);
    EXPECT_EQ(print::CountTiles(5000, -1, &dc).Pages(), 0);
}

class Printing : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_doc.OnNewDocument());
        m_view.SetDocument(&m_doc);
        ASSERT_TRUE(m_dir.isValid());
    }

    QTemporaryDir m_dir;
    COstrandDoc m_doc;
    COstrandView m_view;
};

TEST_F(Printing, ATemplateOfNineByFifteenInchesPrintsOnFourPages) {
    m_doc.m_nViewMode = VIEW_RING;
    m_view.m_nExtentX = 9000;
    m_view.m_nExtentY = 15000;
    QPrinter printer(QPrinter::HighResolution);
    const QString pdf = m_dir.filePath("ring.pdf");
    MakePdf(printer, pdf, QSizeF(203, 266), QPageSize::Millimeter);
    ASSERT_TRUE(m_view.Print(printer));
    EXPECT_EQ(PdfPages(pdf), 4);
}

TEST_F(Printing, ATemplateWithoutExtentPrintsNothing) {
    m_doc.m_nViewMode = VIEW_SEGMENT;
    m_view.m_nExtentX = 0;
    m_view.m_nExtentY = 4000;
    QPrinter printer(QPrinter::HighResolution);
    MakePdf(printer, m_dir.filePath("none.pdf"), QSizeF(203, 266), QPageSize::Millimeter);
    EXPECT_FALSE(m_view.Print(printer));
}

// Bars 40 units wide centred every 500 units across a drawing 9000 units wide, printed through
// the view's page placement on sheets 3 inches wide: three pages side by side, two bars
// straddling the cuts.
TEST_F(Printing, TiledPagesJoinWithoutGapOrOverlapAndMeasureTrue) {
    m_doc.m_nViewMode = VIEW_RING;
    m_view.m_nExtentX = 9000;
    m_view.m_nExtentY = 1500;
    QPrinter printer(QPrinter::HighResolution);
    const QString pdf = m_dir.filePath("bars.pdf");
    MakePdf(printer, pdf, QSizeF(3, 2), QPageSize::Inch);
    CPrintInfo info;
    const bool printed = print::RunPages(
        printer,
        [&](CDC* dc) {
            m_view.OnBeginPrinting(dc, &info);
            return info.GetMaxPage();
        },
        [&](CDC* dc, int page) {
            info.m_nCurPage = page;
            m_view.OnPrepareDC(dc, &info);
            for (int u = 500; u < 9000; u += 500) {
                dc->FillSolidRect(u - 20, 0, 40, -1500, RGB(0, 0, 0));
            }
        });
    ASSERT_TRUE(printed);
    ASSERT_EQ(info.GetMaxPage(), 3);

    constexpr int kDpi = 300;
    const std::vector<QImage> pages = PdfImages(m_dir, pdf, kDpi);
    ASSERT_EQ(pages.size(), 3u);
    // One row across all pages laid side by side.
    std::vector<bool> dark;
    for (const QImage& page : pages) {
        ASSERT_EQ(page.width(), 3 * kDpi);
        for (int x = 0; x < page.width(); ++x) {
            dark.push_back(qGray(page.pixel(x, page.height() / 2)) < 128);
        }
    }
    std::vector<std::pair<int, int>> bars;  // start and width in pixels
    for (int x = 0; x < static_cast<int>(dark.size()); ++x) {
        if (dark[x] && (x == 0 || !dark[x - 1])) {
            bars.emplace_back(x, 0);
        }
        if (dark[x]) {
            ++bars.back().second;
        }
    }
    ASSERT_EQ(bars.size(), 17u);
    // 0.1 mm is 1.18 pixels at 300 per inch.
    for (std::size_t k = 0; k < bars.size(); ++k) {
        const double expectedStart = (500.0 * (k + 1) - 20) * kDpi / 1000;
        EXPECT_NEAR(bars[k].first, expectedStart, 1.0) << "bar " << k;
        EXPECT_NEAR(bars[k].second, 40.0 * kDpi / 1000, 1.0) << "bar " << k;
    }
    // Eight inches between the first and the last bar, across both cuts.
    EXPECT_NEAR(bars.back().first - bars.front().first, 8 * kDpi, 1.0);
}

TEST_F(Printing, TheSummaryPrintsInLandscapeAndLeavesThePrinterAsItWas) {
    m_doc.m_nViewMode = VIEW_SUMMARY;
    QPrinter printer(QPrinter::HighResolution);
    const QString pdf = m_dir.filePath("summary.pdf");
    MakePdf(printer, pdf, QSizeF(8.5, 11), QPageSize::Inch);
    QPageLayout::Orientation seen = QPageLayout::Portrait;
    ASSERT_TRUE(m_view.Print(printer, [&](QPrinter& p) {
        seen = p.pageLayout().orientation();
        return true;
    }));
    EXPECT_EQ(seen, QPageLayout::Landscape);
    EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Portrait);
    // A plan without rows prints one page.
    EXPECT_EQ(PdfPages(pdf), 1);
    EXPECT_EQ(m_view.m_nPrintPage, 0);
}

TEST_F(Printing, ACancelledSummaryPrintLeavesThePrinterAsItWas) {
    m_doc.m_nViewMode = VIEW_SUMMARY;
    QPrinter printer(QPrinter::HighResolution);
    MakePdf(printer, m_dir.filePath("cancelled.pdf"), QSizeF(8.5, 11), QPageSize::Inch);
    bool asked = false;
    EXPECT_FALSE(m_view.Print(printer, [&](QPrinter& p) {
        asked = p.pageLayout().orientation() == QPageLayout::Landscape;
        return false;
    }));
    EXPECT_TRUE(asked);
    EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Portrait);
    EXPECT_FALSE(QFile::exists(m_dir.filePath("cancelled.pdf")));
}

TEST_F(Printing, OtherViewsKeepTheOrientationTheDialogChose) {
    m_doc.m_nViewMode = VIEW_VESSEL;
    QPrinter printer(QPrinter::HighResolution);
    const QString pdf = m_dir.filePath("vessel.pdf");
    MakePdf(printer, pdf, QSizeF(8.5, 11), QPageSize::Inch);
    ASSERT_TRUE(m_view.Print(printer, [](QPrinter& p) {
        EXPECT_EQ(p.pageLayout().orientation(), QPageLayout::Portrait);
        p.setPageOrientation(QPageLayout::Landscape);
        return true;
    }));
    EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Landscape);
    EXPECT_EQ(PdfPages(pdf), 1);
}

TEST_F(Printing, TheSampleProjectsSummaryIsPrintedToAPdfFile) {
    ASSERT_TRUE(m_doc.OnOpenDocument((kSourceRoot / "tests/data/projects/sample.tvo").string()));
    m_doc.m_nViewMode = VIEW_SUMMARY;
    std::filesystem::create_directories(kSourceRoot / "build");
    const std::string path = (kSourceRoot / "build/summary.pdf").string();
    std::filesystem::remove(path);
    ASSERT_TRUE(m_view.PrintToPdf(path));
    const QString pdf = QString::fromStdString(path);
    EXPECT_GE(PdfPages(pdf), 1);
    const std::vector<QImage> pages = PdfImages(m_dir, pdf, 50);
    ASSERT_FALSE(pages.empty());
    EXPECT_GT(pages[0].width(), pages[0].height());
}

// The default Flat ring (12 segments, 4.5 inches outside) on its template: the two upright
// outside flats of the printed ring lie 4.5 inches apart (between the middles of their outlines),
// within 0.1 mm.
TEST_F(Printing, TheRingTemplateIsPrintedAtTrueSize) {
    m_doc.AddPlan("Walls");
    std::array<double, kRowValueCount> values{};
    const RINGDIM* dims = RingTypeEntry(res::IDS_RING_FLAT).pDims;
    for (int i = 0; i < kRowValueCount && dims[i].nLabelId != 0; ++i) {
        values[i] = dims[i].dDefault;
    }
    ASSERT_EQ(values[2], 4.5);  // the outside diameter
    m_doc.m_pActiveRow = m_doc.AppendRow(0, res::IDS_RING_FLAT, values, nullptr, "Ash", false);
    m_doc.m_nViewMode = VIEW_RING;
    // The page count comes from the extent of the last drawing on screen.
    QImage screen(800, 600, QImage::Format_RGB32);
    if (auto dc = platform::CreateImageDC(screen)) {
        m_view.RenderTo(dc.get(), 800, 600);
    }
    const QString pdf = m_dir.filePath("ring.pdf");
    QPrinter printer(QPrinter::HighResolution);
    MakePdf(printer, pdf, QSizeF(8.5, 11), QPageSize::Inch);
    ASSERT_TRUE(m_view.Print(printer));

    constexpr int kDpi = 300;
    const std::vector<QImage> pages = PdfImages(m_dir, pdf, kDpi);
    ASSERT_EQ(pages.size(), 1u);
    const QImage& page = pages[0];
    // Hairlines vanish at this resolution: the ring is its filled area, its edge halfway between
    // white and the fill.
    const auto inked = [&](int x, int y) { return qGray(page.pixel(x, y)) < 240; };
    // The left flat is where most rows of the ring start their ink; the title starts further
    // left, and the details box lies below the ring, more than 4.5 inches down.
    std::map<int, std::vector<int>> rowsByStart;
    for (int y = 0; y < 5 * kDpi; ++y) {
        int x = 0;
        while (x < page.width() && !inked(x, y)) {
            ++x;
        }
        if (x >= kDpi * 3 / 10 && x < page.width()) {
            rowsByStart[x].push_back(y);
        }
    }
    std::vector<int> flatRows;
    for (const auto& [start, rows] : rowsByStart) {
        if (rows.size() > flatRows.size()) {
            flatRows = rows;
        }
    }
    // The flat is 4.5 × tan 15° = 1.2 inches long.
    ASSERT_GT(flatRows.size(), static_cast<std::size_t>(kDpi));
    const int y = flatRows[flatRows.size() / 2];
    int left = 0;
    while (!inked(left, y)) {
        ++left;
    }
    int right = page.width() - 1;
    while (!inked(right, y)) {
        --right;
    }
    // Where the fill reaches its half between white and the wood's colour, to the part of a
    // pixel: each edge pixel counts by how much of the fill it holds.
    const double fill = qGray(page.pixel(left + kDpi / 10, y));
    ASSERT_LT(fill, 230.0);
    const auto cover = [&](int x) {
        return std::clamp((255.0 - qGray(page.pixel(x, y))) / (255.0 - fill), 0.0, 1.0);
    };
    const double width = (right - left - 1) + cover(left) + cover(right);
    // The printed outline is 0.005 inch wide and the cut runs along its middle.
    const double outline = 5.0 * kDpi / 1000;
    EXPECT_NEAR(width - outline, 4.5 * kDpi, 0.1 / 25.4 * kDpi) << "row " << y;
}

// The default Flat ring's segment (12 segments, 4.5 inches outside, 2.75 inside) on its
// template: the outside edge of the printed segment is its edge length, 1.2058 inches, within
// 0.1 mm.
TEST_F(Printing, TheSegmentTemplateIsPrintedAtTrueSize) {
    m_doc.AddPlan("Walls");
    std::array<double, kRowValueCount> values{};
    const RINGDIM* dims = RingTypeEntry(res::IDS_RING_FLAT).pDims;
    for (int i = 0; i < kRowValueCount && dims[i].nLabelId != 0; ++i) {
        values[i] = dims[i].dDefault;
    }
    m_doc.m_pActiveRow = m_doc.AppendRow(0, res::IDS_RING_FLAT, values, nullptr, "Ash", false);
    m_doc.m_nViewMode = VIEW_SEGMENT;
    QImage screen(800, 600, QImage::Format_RGB32);
    if (auto dc = platform::CreateImageDC(screen)) {
        m_view.RenderTo(dc.get(), 800, 600);
    }
    const QString pdf = m_dir.filePath("segment.pdf");
    QPrinter printer(QPrinter::HighResolution);
    MakePdf(printer, pdf, QSizeF(8.5, 11), QPageSize::Inch);
    ASSERT_TRUE(m_view.Print(printer));

    constexpr int kDpi = 300;
    const std::vector<QImage> pages = PdfImages(m_dir, pdf, kDpi);
    ASSERT_EQ(pages.size(), 1u);
    const QImage& page = pages[0];
    const auto gray = [&](int x, int y) { return qGray(page.pixel(x, y)); };
    // The longest run of ink down column x, as its first row and one past its last.
    const auto longestRun = [&](int x) {
        std::pair<int, int> best{0, 0};
        int start = -1;
        for (int y = 0; y <= page.height(); ++y) {
            const bool ink = y < page.height() && gray(x, y) < 240;
            if (ink && start < 0) {
                start = y;
            } else if (!ink && start >= 0) {
                if (y - start > best.second - best.first) {
                    best = {start, y};
                }
                start = -1;
            }
        }
        return best;
    };
    // The outside edge is the first column down which the ink runs more than an inch; the
    // leader to it is dotted and the title is short.
    int x0 = 0;
    while (x0 < page.width() / 2 && longestRun(x0).second - longestRun(x0).first <= kDpi) {
        ++x0;
    }
    ASSERT_LT(x0, page.width() / 2);
    const auto [top, bottom] = longestRun(x0);
    const double fill = gray(x0 + kDpi / 20, (top + bottom) / 2);
    ASSERT_LT(fill, 230.0);
    const auto cover = [&](int x, int y) {
        return std::clamp((255.0 - gray(x, y)) / (255.0 - fill), 0.0, 1.0);
    };
    // The edge to the part of a pixel, a quarter of the way down clear of the leader: each edge
    // pixel counts by how much of the fill it holds.
    const int yq = top + (bottom - top) / 4;
    int xl = x0 - 2;
    while (cover(xl, yq) == 0.0) {
        ++xl;
    }
    const double edgeX = xl + 1 - cover(xl, yq);
    // The ends of the edge are mitered, so the segment narrows going in: its height down each
    // column just inside falls on a line, which at the edge is the edge's length.
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    int n = 0;
    // Near the edge the top meets the miter's dotted reference line; start clear of it.
    for (int x = x0 + kDpi / 30; x <= x0 + kDpi / 6; ++x) {
        const auto [from, to] = longestRun(x);
        double height = 0;
        for (int y = from - 2; y < to + 2; ++y) {
            height += cover(x, y);
        }
        const double cx = x + 0.5;
        sx += cx;
        sy += height;
        sxx += cx * cx;
        sxy += cx * height;
        ++n;
    }
    // The outline is a line of the template's pen; the cut runs along its middle, so half its
    // width lies outside at each end. The pen's width, as printed, from the dimension line below
    // the segment: its ink down a column clear of the ticks and the label.
    double pen = 0;
    for (int y = bottom + kDpi / 30; y < bottom + kDpi * 2 / 5; ++y) {
        pen += (255.0 - gray(x0 + kDpi / 5, y)) / 255.0;
    }
    const double slope = (n * sxy - sx * sy) / (n * sxx - sx * sx);
    const double miter = 15.0 * 3.14159265358979 / 180;
    const double cutX = edgeX + pen / 2;
    const double length = (sy - slope * sx) / n + slope * cutX - pen / std::cos(miter);
    // Both ends turn in by the miter.
    EXPECT_NEAR(slope, -2 * std::tan(miter), 0.02);
    EXPECT_NEAR(length, 1.2058 * kDpi, 0.1 / 25.4 * kDpi)
        << length / kDpi * 25.4 << " mm against 30.627 mm";
}

}  // namespace
