// Text is laid out only as far as it can show, by the drawing surface itself: what a cut text
// draws must look as the whole text did, and what is only measured must stay exact as far as any
// surface can show.
#include "platform/gdi/text_layout.h"

#include <gtest/gtest.h>

#include <QImage>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/gdi/dc.h"
#include "platform/gdi/gdi_objects.h"
#include "platform/gdi/recording_dc.h"
#include "platform/qt/qpainter_dc.h"

namespace {

constexpr RECT kBox{10, 5, 290, 60};

struct ShownCase {
    const char* what;
    unsigned format;
    std::string text;
    bool cut;       // whether less than the whole text is laid out in the small picture
    QSize whole;    // a surface on which the whole text shows, unclipped
    QPoint origin;  // where the box lies on it
};

// The vessel view's light italic, the font that leans furthest past its cells.
void DrawIn(CDC& dc, const std::string& text, unsigned format, QPoint origin) {
    CFont font;
    font.CreateFont(0, 0, 0, 0, FW_LIGHT, 1, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                    CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, VARIABLE_PITCH | FF_SWISS, nullptr);
    CFont* const old = dc.SelectObject(&font);
    dc.SetBkMode(TRANSPARENT);
    dc.SetViewportOrg(origin.x(), origin.y());
    RECT box = kBox;
    dc.DrawText(text, &box, format);
    dc.SelectObject(old);
}

// The box's part of the text drawn on a surface of size.
QImage Drawn(const std::string& text, unsigned format, QSize size, QPoint origin) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    std::unique_ptr<CDC> dc = platform::CreateImageDC(image);
    DrawIn(*dc, text, format, origin);
    return image.copy(origin.x() + kBox.left, origin.y() + kBox.top, kBox.right - kBox.left,
                      kBox.bottom - kBox.top);
}

// The pixels whose grey differs by more than 160 of 255 between a and b: a glyph missing or moved
// by a pixel makes hundreds; the same glyphs a fraction of a pixel apart, antialiased, none.
int Differing(const QImage& a, const QImage& b) {
    int count = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            count += std::abs(qGray(a.pixel(x, y)) - qGray(b.pixel(x, y))) > 160 ? 1 : 0;
        }
    }
    return count;
}

// Each text drawn in a 300 × 90 picture, and drawn unclipped on a surface large enough that
// nothing of it is cut: inside the box both look the same. A text that fits is drawn as it is;
// a cut one is measured in whole pixels and its glyphs placed at fractions of one, so its part
// sits within a pixel of where the whole put it.
TEST(ShownText, ACutTextLooksAsTheWholeTextDid) {
    std::string wide;
    for (int i = 0; i < 150; ++i) {
        wide += "Walnut&Maple/\xC3\x84sche ";
    }
    std::string manyLines;
    for (int i = 0; i < 400; ++i) {
        manyLines += "line " + std::to_string(i) + (i % 2 ? "\r\n" : "\n");
    }
    std::string tabbed;
    for (int i = 0; i < 300; ++i) {
        tabbed += "&Tab\there && there ";
    }
    const QSize small(300, 90);
    const QSize wideSurface(24000, 90);
    const ShownCase cases[] = {
        {"a short comment",
         DT_RIGHT | DT_NOPREFIX,
         "For Anna & Ben\r\nturned 2026",
         false,
         small,
         {}},
        {"a long line at the right",
         DT_RIGHT | DT_NOPREFIX,
         wide + "\nend",
         true,
         wideSurface,
         {23700, 0}},
        {"a long line at the left", DT_NOPREFIX, "start\n" + wide, true, wideSurface, {}},
        {"many lines", DT_RIGHT | DT_NOPREFIX, manyLines, true, {300, 9000}, {}},
        {"a centred line wider than its box",
         DT_CENTER | DT_NOPREFIX,
         wide.substr(0, 100),
         false,
         {1000, 90},
         {350, 0}},
        {"words wrapped", DT_WORDBREAK | DT_NOPREFIX, wide, true, {300, 2400}, {}},
        {"prefixes and tabs", DT_EXPANDTABS, tabbed, true, wideSurface, {}},
        {"one line, centred upright",
         DT_SINGLELINE | DT_VCENTER,
         "line one\r\nline two " + wide,
         true,
         wideSurface,
         {}},
    };
    for (const ShownCase& c : cases) {
        SCOPED_TRACE(c.what);
        platform::RecordingDC recorder({.width = 300, .height = 90},
                                       platform::CreateQtTextMeasurer());
        DrawIn(recorder, c.text, c.format, {});
        ASSERT_EQ(recorder.CallsNamed("DrawText").size(), 1u);
        const std::string laidOut = recorder.CallsNamed("DrawText")[0].text;
        EXPECT_EQ(laidOut.size() < c.text.size(), c.cut) << laidOut.size();
        EXPECT_LT(laidOut.size(), 8000u);

        const QImage part = Drawn(c.text, c.format, small, {});
        const QImage whole = Drawn(c.text, c.format | DT_NOCLIP, c.whole, c.origin);
        if (c.cut) {
            EXPECT_EQ(Differing(whole, part), 0);
        } else {
            EXPECT_EQ(part, whole);
        }
    }
}

// Counts the bytes measured, so a test sees how far text was laid out. A zero-width space has no
// width, as in a real font.
class CountingMeasurer : public platform::FixedWidthMeasurer {
public:
    int Width(const platform::DeviceFont& /*font*/, std::string_view text) const override {
        m_measured += text.size();
        int characters = 0;
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text.compare(i, 3, "\xE2\x80\x8B") == 0) {
                i += 2;
            } else if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
                ++characters;
            }
        }
        return characters * 8;  // the system font's 16-pixel cell, as the fixed measurer has it
    }
    mutable std::size_t m_measured = 0;
};

// A text of megabytes costs what shows of it, however it arrives: one line, a million lines,
// characters of no width, drawn, printed, measured or written out. What is only measured stays
// exact up to far beyond any surface, and a text's height counts every line it has.
TEST(ShownText, AHugeTextCostsWhatShowsOfIt) {
    const std::string oneLine(8 << 20, 'w');
    std::string lines;
    for (int i = 0; i < (1 << 20); ++i) {
        lines += "line\n";
    }
    std::string noWidth;
    for (int i = 0; i < (1 << 20); ++i) {
        noWidth += "\xE2\x80\x8B";  // zero-width space
    }
    auto counting = std::make_shared<CountingMeasurer>();
    platform::RecordingDC dc({.width = 1920, .height = 1080}, counting);
    for (const std::string* text : {&oneLine, static_cast<const std::string*>(&lines),
                                    static_cast<const std::string*>(&noWidth)}) {
        for (unsigned format : {0u, unsigned{DT_RIGHT}, unsigned{DT_CENTER}, unsigned{DT_WORDBREAK},
                                unsigned{DT_SINGLELINE | DT_VCENTER}, unsigned{DT_CALCRECT}}) {
            SCOPED_TRACE(format);
            counting->m_measured = 0;
            dc.Clear();
            RECT box{10, 10, 400, 300};
            const int height = dc.DrawText(*text, &box, format);
            dc.TextOut(10, 10, *text);
            const SIZE extent = dc.GetTextExtent(*text);
            EXPECT_LT(counting->m_measured, 2u << 20);  // of 3 to 8 MB
            for (const platform::RecordedCall& call : dc.Calls()) {
                EXPECT_LT(call.text.size(), 512u * 1024u) << call.name;
            }
            if (text == &lines && !(format & DT_SINGLELINE)) {
                EXPECT_EQ(height, (1 << 20) * 16);  // every line counts, in 16-pixel cells
            }
            if (text == &oneLine) {
                EXPECT_GT(extent.cx, 4 * 1920);
            }
        }
    }
    // Ordinary texts measure exactly, wherever they lie.
    const std::string title(1000, 'M');
    EXPECT_EQ(dc.GetTextExtent(title).cx, 1000 * 8);
    RECT far{-90000, 50000, -89000, 50100};
    dc.DrawText(title + "\n" + title, &far, DT_CALCRECT);
    EXPECT_EQ(far.right - far.left, 1000 * 8);
    EXPECT_EQ(far.bottom - far.top, 2 * 16);
}

}  // namespace
