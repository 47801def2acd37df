// Printing to PDF: the segment and ring templates are laid on the wood, so an inch drawn in
// the true-size mapping must measure an inch on paper, text included, and nothing drawn beyond
// the printable area reaches the sheet's margins.
#include <gtest/gtest.h>

#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "platform/gdi/dc.h"
#include "platform/qt/qpainter_dc.h"
#include "tests/support/drawing_objects.h"

namespace {

constexpr int kRenderDpi = 300;

struct Gray {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> pixels;

    bool Dark(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x] < 128; }
};

// Reads the binary PGM that pdftoppm writes with -gray.
Gray ReadPgm(const std::string& path) {
    Gray image;
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int maxValue = 0;
    in >> magic >> image.width >> image.height >> maxValue;
    in.get();
    if (magic != "P5" || maxValue != 255) {
        return {};
    }
    image.pixels.resize(static_cast<std::size_t>(image.width) * image.height);
    in.read(reinterpret_cast<char*>(image.pixels.data()),
            static_cast<std::streamsize>(image.pixels.size()));
    return in ? image : Gray{};
}

class PrinterDC : public ::testing::Test {
protected:
    void SetUp() override {
        if (QStandardPaths::findExecutable("pdftoppm").isEmpty()) {
            GTEST_SKIP() << "pdftoppm (poppler-utils) is not installed";
        }
        ASSERT_TRUE(m_dir.isValid());
        m_pdf = m_dir.filePath("page.pdf").toStdString();
        m_printer.setOutputFormat(QPrinter::PdfFormat);
        m_printer.setOutputFileName(QString::fromStdString(m_pdf));
        m_printer.setPageSize(QPageSize(QPageSize::Letter));
        m_printer.setPageMargins(QMarginsF(0.5, 0.5, 0.5, 0.5), QPageLayout::Inch);
    }

    // Renders page `page` (from 1) of the PDF.
    Gray Render(int page) {
        const std::string prefix = m_dir.filePath("out").toStdString();
        const std::string command = "pdftoppm -gray -r " + std::to_string(kRenderDpi) + " -f " +
                                    std::to_string(page) + " -l " + std::to_string(page) +
                                    " -singlefile '" + m_pdf + "' '" + prefix + "'";
        if (std::system(command.c_str()) != 0) {
            return {};
        }
        return ReadPgm(prefix + ".pgm");
    }

    QTemporaryDir m_dir;
    std::string m_pdf;
    QPrinter m_printer{QPrinter::HighResolution};
};

// Dark pixels of row y left of x = end.
int DarkRun(const Gray& image, int y, int end) {
    int count = 0;
    for (int x = 0; x < end && x < image.width; ++x) {
        count += image.Dark(x, y) ? 1 : 0;
    }
    return count;
}

TEST_F(PrinterDC, AnInchInTheTrueSizeMappingIsAnInchOnPaper) {
    {
        auto dc = platform::CreatePrinterDC(m_printer);
        ASSERT_NE(dc, nullptr);
        EXPECT_TRUE(dc->IsPrinting());
        EXPECT_EQ(dc->GetDeviceCaps(LOGPIXELSX), m_printer.resolution());
        EXPECT_EQ(dc->GetDeviceCaps(HORZSIZE), 191);  // 7.5 inches printable
        EXPECT_EQ(dc->GetDeviceCaps(PHYSICALOFFSETX), m_printer.resolution() / 2);
        dc->SetMapMode(MM_HIENGLISH);
        // A bar one inch long and a tenth high, one inch in from the printable corner.
        const RECT bar{1000, -1000, 2000, -1100};
        dc->FillSolidRect(&bar, RGB(0, 0, 0));
        // A stroke one inch tall, with the program's true-size pen.
        CPen pen(PS_SOLID, 20, RGB(0, 0, 0));
        dc->SelectObject(&pen);
        dc->MoveTo(4000, -1000);
        dc->LineTo(4000, -2000);
        // 72-point text: "H" stands about 0.72 inch (Arial's capitals are 0.716 em).
        CFont font;
        ASSERT_TRUE(font.CreatePointFont(720, "Arial", dc.get()));
        dc->SelectObject(&font);
        dc->SetBkMode(TRANSPARENT);
        dc->TextOut(1000, -3000, "H");
    }
    const Gray page = Render(1);
    ASSERT_GT(page.width, 0) << "pdftoppm produced no image";
    EXPECT_NEAR(page.width, 8.5 * kRenderDpi, 2);

    // The bar: 1.5 inches from the paper's top-left corner (margin plus offset).
    const int barRow = static_cast<int>(1.55 * kRenderDpi);
    EXPECT_NEAR(DarkRun(page, barRow, 3 * kRenderDpi), kRenderDpi, 2);
    EXPECT_TRUE(page.Dark(static_cast<int>(1.52 * kRenderDpi), barRow));
    EXPECT_FALSE(page.Dark(static_cast<int>(1.48 * kRenderDpi), barRow));

    // The stroke: its round caps add the pen's width (0.02 inch) to its length.
    const int column = static_cast<int>(4.5 * kRenderDpi);
    int tall = 0;
    for (int y = 0; y < page.height; ++y) {
        tall += page.Dark(column, y) ? 1 : 0;
    }
    EXPECT_NEAR(tall, 1.02 * kRenderDpi, 3);

    // The H: its left stem's dark run, between 3.5 and 4.5 inches down.
    int capital = 0;
    const int stem = static_cast<int>(1.62 * kRenderDpi);
    for (int y = static_cast<int>(3.4 * kRenderDpi); y < static_cast<int>(4.6 * kRenderDpi); ++y) {
        capital += page.Dark(stem, y) ? 1 : 0;
    }
    EXPECT_NEAR(capital, 0.716 * kRenderDpi, 0.03 * kRenderDpi);
}

TEST_F(PrinterDC, EndPageThenStartPageBeginsANewSheet) {
    {
        auto dc = platform::CreatePrinterDC(m_printer);
        ASSERT_NE(dc, nullptr);
        dc->FillSolidRect(0, 0, 100, 100, RGB(0, 0, 0));
        dc->EndPage();
        dc->StartPage();
        dc->SetMapMode(MM_HIENGLISH);
        const RECT bar{0, 0, 3000, -500};
        dc->FillSolidRect(&bar, RGB(0, 0, 0));
        dc->EndPage();
    }
    const Gray second = Render(2);
    ASSERT_GT(second.width, 0);
    EXPECT_NEAR(DarkRun(second, static_cast<int>(0.7 * kRenderDpi), second.width), 3 * kRenderDpi,
                2);
}

// Whatever a drawing asks for (no clip, a clip larger than the sheet, a clip selected and taken
// away again), a printer prints only within its printable area, as a tiled page must.
TEST_F(PrinterDC, NothingIsPrintedInTheMargins) {
    {
        auto dc = platform::CreatePrinterDC(m_printer);
        ASSERT_NE(dc, nullptr);
        const int width = dc->GetDeviceCaps(HORZRES);
        const int height = dc->GetDeviceCaps(VERTRES);
        CRgn beyond;
        ASSERT_TRUE(
            testsupport::CreateRectangleRegion(beyond, RECT{-width, -height, 2 * width, 2 * height}));
        for (int page = 1; page <= 3; ++page) {
            if (page > 1) {
                dc->EndPage();
                dc->StartPage();
            }
            if (page >= 2) {
                dc->SelectClipRgn(&beyond);
            }
            if (page == 3) {
                dc->SelectClipRgn(nullptr);
            }
            dc->FillSolidRect(-width, -height, 3 * width, 3 * height, RGB(0, 0, 0));
        }
    }
    // Half an inch of margin all round; the pixels on its inner edge may be partly printable.
    const int margin = kRenderDpi / 2 - 1;
    for (int page = 1; page <= 3; ++page) {
        const Gray sheet = Render(page);
        ASSERT_GT(sheet.width, 0) << "page " << page;
        int inMargins = 0;
        int printed = 0;
        for (int y = 0; y < sheet.height; ++y) {
            for (int x = 0; x < sheet.width; ++x) {
                const bool outside = x < margin || y < margin || x >= sheet.width - margin ||
                                     y >= sheet.height - margin;
                const bool ink = sheet.pixels[static_cast<std::size_t>(y) * sheet.width + x] < 255;
                (outside ? inMargins : printed) += ink ? 1 : 0;
            }
        }
        EXPECT_EQ(inMargins, 0) << "page " << page;
        EXPECT_GT(printed, 7 * 10 * kRenderDpi * kRenderDpi) << "page " << page;
    }
}

}  // namespace
