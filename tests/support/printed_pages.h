#pragma once

// Printed pages read back from PDF files with pdfinfo and pdftoppm (poppler-utils), and what
// the printing tests measure on them.

#include <gtest/gtest.h>

#include <QColor>
#include <QDir>
#include <QImage>
#include <QMarginsF>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QRect>
#include <QSizeF>
#include <QString>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <map>
#include <vector>

namespace testsupport {

// The number of pages of the PDF file; -1 when it cannot be read.
inline int PdfPages(const QString& path) {
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {path});
    info.waitForFinished();
    for (const QString& line : QString::fromUtf8(info.readAllStandardOutput()).split('\n')) {
        if (line.startsWith(QStringLiteral("Pages:"))) {
            return line.mid(6).trimmed().toInt();
        }
    }
    return -1;
}

// Every page of the PDF as an image at dpi, made in dir.
inline std::vector<QImage> PdfImages(const QTemporaryDir& dir, const QString& pdf, int dpi) {
    QProcess run;
    run.start(QStringLiteral("pdftoppm"),
              {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-png"), pdf,
               dir.filePath(QStringLiteral("page"))});
    run.waitForFinished(120000);
    std::vector<QImage> pages;
    for (const QString& name :
         QDir(dir.path()).entryList({QStringLiteral("page*.png")}, QDir::Files, QDir::Name)) {
        pages.emplace_back(dir.filePath(name));
    }
    return pages;
}

// A4 with 10 mm margins all round, as a PDF printer at dpi.
inline void MakeA4WithMargins(QPrinter& printer, const QString& path, int dpi) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    printer.setResolution(dpi);
    printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                      QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter));
}

// Pages read back at 254 dots per inch, 10 pixels to the millimetre. Qt's A4 is 595 × 842
// points, 2099.0 × 2970.4 pixels at that resolution, so its printable area within 10 mm margins
// runs from (100, 100) to (1999.0, 2870.4): the pixels of kA4Printable may hold ink, the others
// lie wholly in a margin.
inline constexpr int kMmDpi = 254;
inline const QRect kA4Printable(100, 100, 1900, 2771);

// The pixels of page outside printable that are not white.
inline int InkOutside(const QImage& page, const QRect& printable) {
    int ink = 0;
    for (int y = 0; y < page.height(); ++y) {
        for (int x = 0; x < page.width(); ++x) {
            if (!printable.contains(x, y) && (page.pixel(x, y) & 0xFFFFFFu) != 0xFFFFFFu) {
                ++ink;
            }
        }
    }
    return ink;
}

// The tiles of the pages laid edge to edge, columns across, bands down: the sheets trimmed at
// their margins and joined. Each tile is tile pixels (to the part of a pixel) from corner on
// its page.
inline QImage Stitch(const std::vector<QImage>& pages, int columns, QPoint corner, QSizeF tile) {
    const int count = static_cast<int>(pages.size());
    const int bands = (count + columns - 1) / columns;
    QImage sheet(static_cast<int>(std::ceil(columns * tile.width())),
                 static_cast<int>(std::ceil(bands * tile.height())), QImage::Format_RGB32);
    sheet.fill(Qt::white);
    QPainter painter(&sheet);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    for (int i = 0; i < count; ++i) {
        const QPointF at(i % columns * tile.width(), i / columns * tile.height());
        painter.save();
        painter.setClipRect(QRectF(at, tile));
        painter.drawImage(at - QPointF(corner), pages[i]);
        painter.restore();
    }
    return sheet;
}

// The distance in pixels between the middles of the outlines of a Flat ring's two upright
// outside flats, printed at dpi on its template (12 segments), looking for the left flat in the
// first rows of the picture.
inline double FlatToFlat(const QImage& page, int dpi, int rows) {
    // Hairlines vanish at these resolutions: the ring is its filled area, its edge halfway
    // between white and the fill.
    const auto inked = [&](int x, int y) { return qGray(page.pixel(x, y)) < 240; };
    // The left flat is where most rows of the ring start their ink; the title starts further
    // left, and the details box lies below the ring.
    std::map<int, std::vector<int>> rowsByStart;
    for (int y = 0; y < std::min(rows, page.height()); ++y) {
        int x = 0;
        while (x < page.width() && !inked(x, y)) {
            ++x;
        }
        if (x >= dpi * 3 / 10 && x < page.width()) {
            rowsByStart[x].push_back(y);
        }
    }
    std::vector<int> flatRows;
    for (const auto& [start, found] : rowsByStart) {
        if (found.size() > flatRows.size()) {
            flatRows = found;
        }
    }
    // The smallest flat measured is the default ring's, 4.5 × tan 15° = 1.2 inches long.
    if (flatRows.size() <= static_cast<std::size_t>(dpi)) {
        ADD_FAILURE() << "no upright flat found";
        return 0;
    }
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
    const double fill = qGray(page.pixel(left + dpi / 10, y));
    EXPECT_LT(fill, 230.0);
    const auto cover = [&](int x) {
        return std::clamp((255.0 - qGray(page.pixel(x, y))) / (255.0 - fill), 0.0, 1.0);
    };
    const double width = (right - left - 1) + cover(left) + cover(right);
    // The printed outline is 0.005 inch wide and the cut runs along its middle.
    return width - 5.0 * dpi / 1000;
}

}  // namespace testsupport
