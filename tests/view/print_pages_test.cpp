// How many pages a print takes and what the user is told: pages counted in 64 bits, a question
// before more than a hundred pages, a word when there is nothing to print or the printer does
// not start, and the grid over the whole printed drawing. Pages are read back with pdfinfo and
// pdftoppm (poppler-utils).
//
// Faults guarded here: the page count multiplied two ints, so a huge extent gave a negative
// count and printed nothing without a word, and a mistyped 1000" Disk went to 11,088 pages
// unasked; a print without pages ended silently; the segment and ring templates printed their
// grid over a window-sized patch in the page's corner.
#include <gtest/gtest.h>

#include <QApplication>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPageLayout>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "document/ostrand_doc.h"
#include "model/ring_types.h"
#include "platform/gdi/recording_dc.h"
#include "platform/qt/qpainter_dc.h"
#include "platform/ui.h"
#include "resources/string_ids.h"
#include "tests/support/printed_pages.h"
#include "tests/support/ring_defaults.h"
#include "view/ostrand_view.h"
#include "view/printing.h"

namespace {

using Values = testsupport::RowValues;

void MakePdf(QPrinter& printer, const QString& path, QSizeF inches) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    printer.setPageLayout(QPageLayout(QPageSize(inches, QPageSize::Inch), QPageLayout::Portrait,
                                      QMarginsF(0, 0, 0, 0)));
}

using testsupport::Defaults;
using testsupport::PdfImages;
using testsupport::PdfPages;

TEST(PageCount, IsCountedInSixtyFourBitsForHugeExtents) {
    // Letter with a quarter-inch margin at 1200 dots per inch: 9600 × 12600 pixels.
    platform::RecordingDC printer(platform::DeviceCaps{
        .width = 9600, .height = 12600, .dpiX = 1200, .dpiY = 1200, .printing = true});
    struct Case {
        int extentX;
        int extentY;
        std::int64_t pages;
    };
    const Case cases[] = {
        {536870911, 536870911, std::int64_t{67109} * 51131},
        {2147483647, 2147483647, std::int64_t{268436} * 204523},
        {1000500, 1003000, 126 * 96},  // a 1000" Disk
        {7999, 10499, 1},
        {8001, 10501, 4},
        {0, 536870911, 0},
        {536870911, -5, 0},
    };
    for (const Case& c : cases) {
        const print::TileGrid grid = print::CountTiles(c.extentX, c.extentY, &printer);
        EXPECT_EQ(grid.Pages(), c.pages) << c.extentX << " x " << c.extentY;
        EXPECT_GE(grid.Pages(), 0);
    }
    // The last page of a huge grid lies where it should; beyond an int's reach an offset is held
    // at its largest rather than wrapping round.
    const POINT last = print::TileOffset(std::int64_t{67109} * 51131, 67109, &printer);
    EXPECT_EQ(last.x, 67108 * 9600);
    EXPECT_EQ(last.y, 51130 * 12600);
    const POINT beyond = print::TileOffset(std::int64_t{268436} * 204523, 268436, &printer);
    EXPECT_EQ(beyond.x, 2147483647);
    EXPECT_EQ(beyond.y, 2147483647);
}

// The questions about the number of pages among the messages shown.
std::vector<std::string> PageQuestions(const platform::ScriptedUi& ui) {
    std::vector<std::string> questions;
    for (const std::string& text : ui.Texts()) {
        if (text.find(" pages.") != std::string::npos) {
            questions.push_back(text);
        }
    }
    return questions;
}

class PrintPages : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(m_doc.OnNewDocument());
        m_view.SetDocument(&m_doc);
    }

    // A template of the extent, printed on 2 × 2 inch sheets.
    bool PrintTemplate(int extentX, int extentY, const QString& pdf) {
        m_doc.m_nViewMode = VIEW_RING;
        m_view.m_nExtentX = extentX;
        m_view.m_nExtentY = extentY;
        QPrinter printer(QPrinter::HighResolution);
        MakePdf(printer, pdf, QSizeF(2, 2));
        return m_view.Print(printer);
    }

    QTemporaryDir m_dir;
    COstrandDoc m_doc;
    COstrandView m_view;
    platform::ScriptedUi m_ui;
    platform::ScopedUi m_scope{m_ui};
};

TEST_F(PrintPages, MoreThanAHundredPagesAreAskedAboutFirst) {
    // 11 × 10 pages of two inches.
    const QString declined = m_dir.filePath("declined.pdf");
    m_ui.QueueAnswer(platform::IDNO);
    EXPECT_FALSE(PrintTemplate(22000, 20000, declined));
    ASSERT_EQ(m_ui.Texts().size(), 1u);
    EXPECT_EQ(m_ui.Texts()[0], "This printout takes 110 pages.\nDo you want to print all of them?");
    EXPECT_EQ(m_ui.Messages()[0].style & 0xF, platform::MB_YESNO);
    EXPECT_LT(PdfPages(declined), 1);

    m_ui.Clear();
    const QString agreed = m_dir.filePath("agreed.pdf");
    m_ui.QueueAnswer(platform::IDYES);
    EXPECT_TRUE(PrintTemplate(22000, 20000, agreed));
    EXPECT_EQ(PageQuestions(m_ui).size(), 1u);
    EXPECT_EQ(PdfPages(agreed), 110);

    // A hundred pages go without a question.
    m_ui.Clear();
    const QString hundred = m_dir.filePath("hundred.pdf");
    EXPECT_TRUE(PrintTemplate(20000, 20000, hundred));
    EXPECT_TRUE(PageQuestions(m_ui).empty());
    EXPECT_EQ(PdfPages(hundred), 100);
}

TEST_F(PrintPages, ABlankSpaceTemplateSaysThereIsNothingToPrint) {
    m_doc.AddPlan("Blank");
    m_doc.m_pActiveRow = m_doc.AppendRow(
        0, res::IDS_RING_BLANK_SPACE, Defaults(res::IDS_RING_BLANK_SPACE), nullptr, "Ash", false);
    m_doc.m_nViewMode = VIEW_SEGMENT;
    QImage screen(800, 600, QImage::Format_RGB32);
    if (auto dc = platform::CreateImageDC(screen)) {
        m_view.RenderTo(dc.get(), 800, 600);
    }
    QPrinter printer(QPrinter::HighResolution);
    MakePdf(printer, m_dir.filePath("blank.pdf"), QSizeF(8.5, 11));
    EXPECT_FALSE(m_view.Print(printer));
    EXPECT_EQ(m_ui.Texts(), std::vector<std::string>{"There is nothing to print in this view."});
}

TEST_F(PrintPages, APrinterThatCannotStartSaysSo) {
    m_doc.m_nViewMode = VIEW_VESSEL;
    QPrinter printer(QPrinter::HighResolution);
    MakePdf(printer, m_dir.filePath("no such folder/vessel.pdf"), QSizeF(8.5, 11));
    EXPECT_FALSE(m_view.Print(printer));
    ASSERT_EQ(m_ui.Texts().size(), 1u);
    EXPECT_EQ(m_ui.Texts()[0], "The printer could not be started. Nothing was printed.");
}

// Grid pixels: the grid's two greens, or the paler tint a thin line leaves.
bool IsGrid(QRgb p) {
    return qGreen(p) > qRed(p) + 40 && qGreen(p) > qBlue(p) + 40;
}

// Whether each quarter of the page (top-left, top-right, bottom-left, bottom-right) holds grid.
std::array<bool, 4> GridQuarters(const QImage& page) {
    std::array<bool, 4> seen{};
    for (int y = 0; y < page.height(); ++y) {
        for (int x = 0; x < page.width(); ++x) {
            if (IsGrid(page.pixel(x, y))) {
                seen[(y >= page.height() / 2 ? 2 : 0) + (x >= page.width() / 2 ? 1 : 0)] = true;
            }
        }
    }
    return seen;
}

TEST_F(PrintPages, ThePrintedGridCoversTheWholeDrawing) {
    m_doc.m_bShowGrid = true;
    for (const int mode : {VIEW_VESSEL, VIEW_CUTAWAY, VIEW_SEGMENT, VIEW_RING}) {
        m_doc.m_nViewMode = mode;
        // The templates take their page count from the drawing on screen.
        QImage screen(640, 480, QImage::Format_RGB32);
        if (auto dc = platform::CreateImageDC(screen)) {
            m_view.RenderTo(dc.get(), 640, 480);
        }
        QTemporaryDir dir;
        const QString pdf = dir.filePath("grid.pdf");
        QPrinter printer(QPrinter::HighResolution);
        MakePdf(printer, pdf, QSizeF(8.5, 11));
        ASSERT_TRUE(m_view.Print(printer)) << mode;
        const std::vector<QImage> pages = PdfImages(dir, pdf, 40);
        ASSERT_FALSE(pages.empty()) << mode;
        for (std::size_t i = 0; i < pages.size(); ++i) {
            EXPECT_EQ(GridQuarters(pages[i]), (std::array<bool, 4>{true, true, true, true}))
                << "mode " << mode << ", page " << i + 1;
        }
    }
}

}  // namespace

TEST_F(PrintPages, PrintPreviewAsksOnceBeforeItOpensAndNotAtEachRedraw) {
    // The preview draws its pages again whenever its layout changes; the question about a long
    // printout belongs before it opens, once.
    m_doc.m_nViewMode = VIEW_RING;
    m_view.m_nExtentX = 22000;
    m_view.m_nExtentY = 20000;
    MakePdf(m_view.GetPrinter(), m_dir.filePath("preview.pdf"), QSizeF(2, 2));

    // Closes the preview once it is up, after making it lay out its pages again.
    int previewsOpened = 0;
    QTimer closer;
    closer.setInterval(20);
    QObject::connect(&closer, &QTimer::timeout, [&previewsOpened] {
        auto* preview = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
        if (preview == nullptr || !preview->isVisible()) {
            return;
        }
        ++previewsOpened;
        if (auto* pages = preview->findChild<QPrintPreviewWidget*>()) {
            pages->updatePreview();
            pages->setOrientation(QPageLayout::Landscape);
            pages->updatePreview();
        }
        preview->reject();
    });
    closer.start();

    m_ui.QueueAnswer(platform::IDNO);
    m_view.OnFilePrintPreview();
    QCoreApplication::processEvents();
    EXPECT_EQ(PageQuestions(m_ui).size(), 1u);
    EXPECT_EQ(previewsOpened, 0);

    m_ui.Clear();
    m_ui.QueueAnswer(platform::IDYES);
    m_view.OnFilePrintPreview();
    EXPECT_EQ(previewsOpened, 1);
    EXPECT_EQ(PageQuestions(m_ui).size(), 1u);
}
