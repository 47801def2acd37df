// What of a text DrawText shows: the part that reaches into its box, drawn where the whole text
// was, in the vessel view's italic font.
#include "view/shown_text.h"

#include <gtest/gtest.h>

#include <QImage>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/gdi/gdi_objects.h"
#include "platform/qt/qpainter_dc.h"

namespace {

struct ShownCase {
    const char* what;
    unsigned format;
    std::string text;
    bool cut;  // whether less than the whole text comes back
};

// The text drawn into a white picture, with the vessel view's font.
QImage Drawn(const std::string& text, unsigned format, bool shownOnly) {
    QImage image(300, 90, QImage::Format_RGB32);
    image.fill(Qt::white);
    std::unique_ptr<CDC> dc = platform::CreateImageDC(image);
    CFont font;
    font.CreateFont(0, 0, 0, 0, FW_LIGHT, 1, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                    CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, VARIABLE_PITCH | FF_SWISS, nullptr);
    CFont* const old = dc->SelectObject(&font);
    dc->SetBkMode(TRANSPARENT);
    RECT box{10, 5, 290, 60};
    dc->DrawText(shownOnly ? ShownText(*dc, text, box, format) : text, &box, format);
    dc->SelectObject(old);
    return image;
}

// The pixels whose grey differs by more than 96 of 255 between a and b: a glyph missing or moved
// by a pixel makes many; the same glyphs a fraction of a pixel apart, antialiased, none.
int Differing(const QImage& a, const QImage& b) {
    int count = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            count += std::abs(qGray(a.pixel(x, y)) - qGray(b.pixel(x, y))) > 96 ? 1 : 0;
        }
    }
    return count;
}

// A text that fits comes back whole and looks as it did. Of a text cut to what shows, the whole
// text's width is measured in whole pixels and its glyphs are placed at fractions of one, so the
// part sits within a fraction of a pixel of where the whole put it.
TEST(ShownText, IsDrawnWhereTheWholeTextWas) {
    std::string wide;
    for (int i = 0; i < 150; ++i) {
        wide += "Walnut&Maple/Äsche ";
    }
    std::string manyLines;
    for (int i = 0; i < 400; ++i) {
        manyLines += "line " + std::to_string(i) + (i % 2 ? "\r\n" : "\n");
    }
    const ShownCase cases[] = {
        {"a short comment", DT_RIGHT | DT_NOPREFIX, "For Anna & Ben\r\nturned 2026", false},
        {"a long line at the right", DT_RIGHT | DT_NOPREFIX, wide + "\nend", true},
        {"a long line at the left", DT_NOPREFIX, "start\n" + wide, true},
        {"many lines", DT_RIGHT | DT_NOPREFIX, manyLines, true},
        {"a word break is laid out whole", DT_WORDBREAK | DT_NOPREFIX, wide, false},
    };
    for (const ShownCase& c : cases) {
        SCOPED_TRACE(c.what);
        QImage image(1, 1, QImage::Format_RGB32);
        std::unique_ptr<CDC> dc = platform::CreateImageDC(image);
        const std::string shown = ShownText(*dc, c.text, RECT{10, 5, 290, 60}, c.format);
        EXPECT_EQ(shown.size() < c.text.size(), c.cut) << shown.size();
        const QImage whole = Drawn(c.text, c.format, false);
        const QImage part = Drawn(c.text, c.format, true);
        if (c.cut) {
            EXPECT_EQ(Differing(whole, part), 0);
        } else {
            EXPECT_EQ(part, whole);
        }
    }
}

}  // namespace
