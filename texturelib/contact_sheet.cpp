// Paints the library's woods onto one picture, each labelled with its id and species, so that a
// person can judge them; with --tiled, each wood is repeated to show that it tiles cleanly.
//
//   tvotexture_sheet [--ids 101,214,...] [--tiled COLSxROWS] [--zoom N] [--width PIXELS] OUT.png
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "texturelib/dib.h"
#include "texturelib/wood_table.h"

namespace {

// Paints the chosen woods, turns each device-independent bitmap into a Qt image, repeats and
// enlarges it as asked, and arranges the results with captions on one sheet. main first reads the
// options, then builds a cell for each id, then places the cells, and draws last, because the size
// of the sheet is known only once the last cell has its place. An unknown id ends the run before
// anything is written.
QImage ImageOf(const std::vector<std::uint8_t>& dib) {
    // Puts together four bytes, lowest first. The top byte is made unsigned before the shift, so
    // that it does not shift into the sign bit of an int.
    auto get32 = [&](int at) {
        return static_cast<int>(dib[at] | dib[at + 1] << 8 | dib[at + 2] << 16 |
                                static_cast<unsigned>(dib[at + 3]) << 24);
    };
    const int width = get32(4);
    const int height = get32(8);
    // Bitmap rows are padded to a multiple of 4 bytes: a width of 5 needs 15 bytes and takes up
    // 16.
    const int stride = (width * 3 + 3) & ~3;
    QImage image(width, height, QImage::Format_RGB888);
    for (int y = 0; y < height; ++y) {
        // The bitmap stores its bottom row first, so image row 0 is read from the last stored row.
        const std::uint8_t* src = dib.data() + tvotexture::kDibHeaderSize +
                                  static_cast<std::size_t>(height - 1 - y) * stride;
        uchar* dst = image.scanLine(y);
        for (int x = 0; x < width; ++x) {
            // The bitmap holds blue, green, red and the image wants red, green, blue, so the outer
            // two bytes change places.
            dst[3 * x + 0] = src[3 * x + 2];
            dst[3 * x + 1] = src[3 * x + 1];
            dst[3 * x + 2] = src[3 * x + 0];
        }
    }
    return image;
}

QImage Tiled(const QImage& tile, int across, int down) {
    // The new image starts with undefined pixels, but the copies cover it completely. With 1 by 1
    // the result is a plain copy of the tile.
    QImage out(tile.width() * across, tile.height() * down, QImage::Format_RGB888);
    QPainter p(&out);
    for (int j = 0; j < down; ++j) {
        for (int i = 0; i < across; ++i) {
            p.drawImage(i * tile.width(), j * tile.height(), tile);
        }
    }
    return out;
}

// Returns the exit status for a wrong command line, 2, so callers can return it directly; other
// failures give 1.
int Usage() {
    std::fputs(
        "usage: tvotexture_sheet [--ids 101,214,...] [--tiled COLSxROWS] [--zoom N] [--width "
        "PIXELS] OUT.png\n",
        stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    // Has to come before the application object, which loads the platform plugin. It lets the tool
    // run without a display, while a platform chosen by the user is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication app(argc, argv);

    std::vector<int> ids;
    int across = 1;
    int down = 1;
    int zoom = 1;
    int maxWidth = 1900;
    QString out;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        // An option in last place has no value, so it matches no branch and ends in the usage
        // text, as does a second file name.
        if (args[i] == "--ids" && i + 1 < args.size()) {
            for (const QString& id : args[++i].split(',', Qt::SkipEmptyParts)) {
                ids.push_back(id.toInt());
            }
        } else if (args[i] == "--tiled" && i + 1 < args.size()) {
            const QStringList parts = args[++i].split('x');
            if (parts.size() != 2) {
                return Usage();
            }
            // Text that is not a number reads as 0 and is raised to 1, so there is always at least
            // one copy.
            across = std::max(1, parts[0].toInt());
            down = std::max(1, parts[1].toInt());
        } else if (args[i] == "--zoom" && i + 1 < args.size()) {
            // Zero, negative or unreadable values become 1, and the upper limit of 8 bounds the
            // size of the enlarged picture.
            zoom = std::clamp(args[++i].toInt(), 1, 8);
        } else if (args[i] == "--width" && i + 1 < args.size()) {
            maxWidth = std::max(200, args[++i].toInt());
        } else if (out.isEmpty() && !args[i].startsWith("--")) {
            out = args[i];
        } else {
            return Usage();
        }
    }
    if (out.isEmpty()) {
        return Usage();
    }
    if (ids.empty()) {
        for (const tvotexture::TextureRow& row : tvotexture::kTextures) {
            ids.push_back(row.id);
        }
    }

    struct Cell {
        QImage image;
        QString label;
    };
    std::vector<Cell> cells;
    for (int id : ids) {
        const int index = tvotexture::FindTexture(id);
        if (index < 0) {
            std::fprintf(stderr, "no texture %d\n", id);
            return 1;
        }
        // Painted afresh rather than read from the library, so a change to the painter can be
        // judged without building the library.
        const QImage tile = ImageOf(tvotexture::PaintDib(tvotexture::kTextures[index]));
        QImage shown = Tiled(tile, across, down);
        if (zoom > 1) {
            // Whole pixels, unsmoothed, to judge the painting close up.
            shown =
                shown.scaled(shown.size() * zoom, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        }
        // The caption gives the size of the single tile, not of the repeated or enlarged picture.
        cells.push_back({shown, QStringLiteral("%1  %2  (%3 x %4)")
                                    .arg(id)
                                    .arg(QString::fromUtf8(tvotexture::kTextures[index].name))
                                    .arg(tile.width())
                                    .arg(tile.height())});
    }

    // Rows of cells, as many to a row as fit in the width.
    constexpr int kGap = 12;
    constexpr int kCaption = 20;
    struct Placed {
        int x, y;
    };
    std::vector<Placed> places;
    int x = kGap;
    int y = kGap;
    int rowHeight = 0;
    int sheetWidth = 0;
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(13);
    const QFontMetrics metrics(font);
    for (const Cell& cell : cells) {
        // A caption wider than its picture widens the cell, so it does not run into the next one.
        const int w = std::max(cell.image.width(), metrics.horizontalAdvance(cell.label));
        // The first cell of a row is placed even if it is too wide; otherwise it would open an
        // empty row above itself. With a width of 1900 and cells of 256, each step is 268 and
        // seven cells fit, the last ending at 1876.
        if (x > kGap && x + w > maxWidth) {
            x = kGap;
            y += rowHeight + kGap;
            rowHeight = 0;
        }
        places.push_back({x, y});
        x += w + kGap;
        // x already includes the gap after the cell, which becomes the right margin of the widest
        // row.
        sheetWidth = std::max(sheetWidth, x);
        rowHeight = std::max(rowHeight, cell.image.height() + kCaption);
    }
    const int sheetHeight = y + rowHeight + kGap;

    QImage sheet(sheetWidth, sheetHeight, QImage::Format_RGB888);
    // Fills the gaps and caption strips, which would otherwise show undefined pixels.
    sheet.fill(QColor(236, 236, 232));
    QPainter painter(&sheet);
    painter.setFont(font);
    painter.setPen(QColor(30, 30, 30));
    for (std::size_t i = 0; i < cells.size(); ++i) {
        // Text is placed by its baseline, so 14 pixels down puts it inside the 20-pixel strip
        // above the picture.
        painter.drawText(places[i].x, places[i].y + 14, cells[i].label);
        painter.drawImage(places[i].x, places[i].y + kCaption, cells[i].image);
    }
    // Drawing is finished before the sheet is saved.
    painter.end();
    // The picture format follows from the suffix of the file name.
    if (!sheet.save(out)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(out));
        return 1;
    }
    return 0;
}
