// Printing: the true-size templates cut into pages that join without a gap or an overlap and
// measure true on paper, also on sheets with margins, where nothing may print, the cutting summary
// turned to landscape and the printer turned back afterwards, also when the print dialog is
// cancelled (the printer once stayed in landscape for every later print), and one page for the
// vessel. Pages are read back with pdfinfo and pdftoppm (poppler-utils).
#include "view/printing.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QDir>
#include <QImage>
#include <QPageLayout>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTransform>
#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "document/ostrand_doc.h"
#include "model/ring_types.h"
#include "platform/gdi/recording_dc.h"
#include "platform/qt/image_file_qt.h"
#include "platform/qt/qpainter_dc.h"
#include "resources/string_ids.h"
#include "tests/support/pdf_print.h"
#include "tests/support/printed_pages.h"
#include "tests/support/ring_defaults.h"
#include "view/ostrand_view.h"
#include "view/print_info.h"

namespace {

using testsupport::kA4Printable;
using testsupport::kMmDpi;
using testsupport::PdfImages;
using testsupport::PdfPages;

const std::filesystem::path kSourceRoot = std::filesystem::path(TORNIVO_SOURCE_DIR);

// A PDF printer of a sheet without margins, so the printable area is the sheet.
void MakePdf(QPrinter& printer, const QString& path, QSizeF size, QPageSize::Unit unit) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    printer.setPageLayout(
        QPageLayout(QPageSize(size, unit), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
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

TEST(LocalePaper, IsLetterInTheCountriesThatUseItAndA4Elsewhere) {
    for (const char* locale : {"en_US.UTF-8", "en_US", "es_MX", "fr_CA.UTF-8@euro", "en_PH.utf8"}) {
        EXPECT_TRUE(print::LocaleUsesLetter(locale)) << locale;
    }
    for (const char* locale :
         {"de_DE.UTF-8", "en_GB.UTF-8", "de_DE@euro", "pt_BR", "C", "C.UTF-8", "POSIX", ""}) {
        EXPECT_FALSE(print::LocaleUsesLetter(locale)) << locale;
    }
}

class Printing : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_doc.OnNewDocument());
        m_view.SetDocument(&m_doc);
        ASSERT_TRUE(m_dir.isValid());
    }

    // Draws the current mode as the window does: a template takes its page count from the
    // extent of its last drawing.
    void DrawOnScreen() {
        QImage screen(800, 600, QImage::Format_RGB32);
        if (auto dc = platform::CreateImageDC(screen)) {
            m_view.RenderTo(dc.get(), 800, 600);
        }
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
    ASSERT_TRUE(testsupport::PrintToPdf(m_view, path));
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
    EXPECT_NEAR(testsupport::FlatToFlat(pages[0], kDpi, 5 * kDpi), 4.5 * kDpi, 0.1 / 25.4 * kDpi);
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

// A 14-inch Flat ring on A4 with 10 mm margins, its ring and segment templates: the pages step
// by the printable area, so each must hold exactly its tile. Nothing is printed in any margin;
// the tiles trimmed at their margins and laid edge to edge are, along their first band, the
// drawing printed on one sheet large enough for all of it; and across the seams the ring is 14
// inches between its flats, left to right and top to bottom, within 0.1 mm. The printer's 1270
// dots per inch and the reading at 254 put the margins and the tiles' width on whole pixels.
//
// Fault guarded here: the drawing was not clipped to the page, so on a sheet with margins each
// page also showed the next tile's first 10 mm in its margin, and the pages, placed by Qt at the
// margins rounded to whole points, sat up to 0.12 mm into them.
TEST_F(Printing, TilesOnASheetWithMarginsHoldExactlyTheirTileAndJoinAtTrueSize) {
    m_doc.AddPlan("Platter");
    testsupport::RowValues values = testsupport::Defaults(res::IDS_RING_FLAT);
    values[2] = 14.0;  // outside diameter
    values[3] = 11.0;  // inside diameter
    m_doc.m_pActiveRow = m_doc.AppendRow(0, res::IDS_RING_FLAT, values, nullptr, "Ash", false);
    for (const int mode : {VIEW_RING, VIEW_SEGMENT}) {
        SCOPED_TRACE(mode == VIEW_RING ? "ring template" : "segment template");
        m_doc.m_nViewMode = mode;
        DrawOnScreen();
        QTemporaryDir dir;
        const QString tiledPdf = dir.filePath("tiled.pdf");
        QPrinter tiled(QPrinter::HighResolution);
        testsupport::MakeA4WithMargins(tiled, tiledPdf, 1270);
        ASSERT_TRUE(m_view.Print(tiled));
        std::unique_ptr<CDC> measure = platform::CreatePrinterMeasureDC(tiled);
        // 595 − 2 × 28.35 points across, 842 − 2 × 28.35 down.
        ASSERT_EQ(measure->GetDeviceCaps(HORZRES), 9495);
        ASSERT_EQ(measure->GetDeviceCaps(VERTRES), 13851);
        const print::TileGrid grid =
            print::CountTiles(m_view.m_nExtentX, m_view.m_nExtentY, measure.get());
        const QSizeF tile(9495.0 * kMmDpi / 1270, 13851.0 * kMmDpi / 1270);

        QTemporaryDir tiledPages;
        const std::vector<QImage> pages = PdfImages(tiledPages, tiledPdf, kMmDpi);
        ASSERT_EQ(static_cast<std::int64_t>(pages.size()), grid.Pages());
        for (std::size_t i = 0; i < pages.size(); ++i) {
            EXPECT_EQ(testsupport::InkOutside(pages[i], kA4Printable), 0) << "page " << i + 1;
        }
        if (mode == VIEW_SEGMENT && grid.Pages() == 1) {
            continue;  // the segment fits one sheet: there is no seam
        }
        ASSERT_GT(grid.columns, 1);
        ASSERT_GT(grid.rows, 1);
        const QImage joined = testsupport::Stitch(pages, static_cast<int>(grid.columns),
                                                  kA4Printable.topLeft(), tile);

        // The first band on one sheet with the same margins, wide enough for all its tiles.
        const QString wholePdf = dir.filePath("whole.pdf");
        QPrinter whole(QPrinter::HighResolution);
        whole.setOutputFormat(QPrinter::PdfFormat);
        whole.setOutputFileName(wholePdf);
        whole.setResolution(1270);
        whole.setPageLayout(
            QPageLayout(QPageSize(QSizeF(190.0 * grid.columns + 20, 297), QPageSize::Millimeter),
                        QPageLayout::Portrait, QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter));
        ASSERT_TRUE(m_view.Print(whole));
        QTemporaryDir wholePages;
        const std::vector<QImage> single = PdfImages(wholePages, wholePdf, kMmDpi);
        ASSERT_FALSE(single.empty());
        const QRect band(0, 0, static_cast<int>(grid.columns) * 1899, 2770);
        int differing = 0;
        int inked = 0;
        for (int y = band.top(); y <= band.bottom(); ++y) {
            for (int x = band.left(); x <= band.right(); ++x) {
                const int a = qGray(joined.pixel(x, y));
                const int b = qGray(single[0].pixel(x + 100, y + 100));
                inked += b < 128 ? 1 : 0;
                differing += std::abs(a - b) > 32 ? 1 : 0;
            }
        }
        EXPECT_GT(inked, 10000);
        EXPECT_EQ(differing, 0);

        EXPECT_NEAR(testsupport::FlatToFlat(joined, kMmDpi, joined.height()), 14 * kMmDpi,
                    0.1 / 25.4 * kMmDpi);
        // Top to bottom: the picture turned a quarter left, the top flat to the left.
        const QImage turned = joined.transformed(QTransform().rotate(-90));
        EXPECT_NEAR(testsupport::FlatToFlat(turned, kMmDpi, turned.height()), 14 * kMmDpi,
                    0.1 / 25.4 * kMmDpi);
    }
}

// Every display mode that prints, on A4 with 10 mm margins and the grid shown: its title, grid,
// table and pictures stay inside the printable area of every page.
TEST_F(Printing, NoDisplayModePrintsInTheMargins) {
    platform::InstallQtImageFileLoader();
    ASSERT_TRUE(m_doc.OnOpenDocument((kSourceRoot / "tests/data/projects/sample.tvo").string()));
    m_doc.m_bShowGrid = true;
    QImage photo(3000, 4000, QImage::Format_RGB32);
    photo.fill(Qt::darkRed);
    const QString photoPath = m_dir.filePath("photo.png");
    ASSERT_TRUE(photo.save(photoPath));
    ASSERT_TRUE(m_view.LoadPhoto(photoPath.toStdString()));
    for (const int mode :
         {VIEW_VESSEL, VIEW_CUTAWAY, VIEW_SEGMENT, VIEW_SUMMARY, VIEW_PHOTO, VIEW_RING}) {
        m_doc.m_nViewMode = mode;
        DrawOnScreen();
        QTemporaryDir dir;
        const QString pdf = dir.filePath("mode.pdf");
        QPrinter printer(QPrinter::HighResolution);
        testsupport::MakeA4WithMargins(printer, pdf, 1270);
        ASSERT_TRUE(m_view.Print(printer)) << "mode " << mode;
        const std::vector<QImage> pages = PdfImages(dir, pdf, kMmDpi);
        ASSERT_FALSE(pages.empty()) << "mode " << mode;
        // The summary turns the sheet to landscape.
        const QRect printable =
            pages[0].width() > pages[0].height() ? kA4Printable.transposed() : kA4Printable;
        for (std::size_t i = 0; i < pages.size(); ++i) {
            EXPECT_EQ(testsupport::InkOutside(pages[i], printable), 0)
                << "mode " << mode << ", page " << i + 1;
            int ink = 0;
            for (int y = printable.top(); y <= printable.bottom(); y += 4) {
                for (int x = printable.left(); x <= printable.right(); x += 4) {
                    ink += qGray(pages[i].pixel(x, y)) < 200 ? 1 : 0;
                }
            }
            EXPECT_GT(ink, 0) << "mode " << mode << ", page " << i + 1;
        }
    }
}

}  // namespace
