// The golden-ratio ruler: its golden cuts three levels deep, the flip button, the clicks it
// passes on to the view, its symmetric sizing and its placement over the drawn vessel.
#include "view/golden_ruler.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QMouseEvent>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "document/ostrand_doc.h"
#include "platform/gdi/recording_dc.h"
#include "platform/qt/qpainter_dc.h"
#include "view/ostrand_view.h"

namespace {

using platform::RecordingDC;

// Pens are compared as the recorder spells them after "SelectObject pen ": style, width, colour. A
// change in the ruler's pen width or colour therefore fails the line comparisons below.
constexpr const char* kBlack = "PS_SOLID 3 RGB(0,0,0)";
constexpr const char* kGreen = "PS_SOLID 3 RGB(0,255,0)";
constexpr const char* kGold = "PS_DOT 1 RGB(206,162,57)";

// Every line drawn, as "pen (x1,y1)-(x2,y2)", in drawing order.
std::vector<std::string> RulerLines(const RecordingDC& dc) {
    // One pass over the log carries the current pen and position along, because a LineTo entry
    // names only its end point. For example, pen P, MoveTo (1,1) and LineTo (101,1) give "P
    // (1,1)-(101,1)".
    std::vector<std::string> lines;
    std::string pen;
    std::string from;
    for (const std::string& line : dc.Lines()) {
        if (line.starts_with("SelectObject pen ")) {
            pen = line.substr(17);
        } else if (line.starts_with("MoveTo ")) {
            from = line.substr(7);
        } else if (line.starts_with("LineTo ")) {
            lines.push_back(pen + " " + from + "-" + line.substr(7));
            // A LineTo leaves the position at its end, so a second LineTo without a MoveTo starts
            // there.
            from = line.substr(7);
        }
    }
    return lines;
}

// Mouse events that reach the view's drawing area.
class MouseSpy : public QObject {
public:
    // The position is relative to the widget being watched, here the view's viewport.
    struct Click {
        QEvent::Type type;
        Qt::MouseButton button;
        QPoint pos;
    };
    bool eventFilter(QObject* watched, QEvent* event) override {
        // A double-click has an event type of its own and would be missed if only presses were
        // matched.
        if (event->type() == QEvent::MouseButtonPress ||
            event->type() == QEvent::MouseButtonDblClick) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            m_clicks.push_back({event->type(), mouse->button(), mouse->position().toPoint()});
            // Returning true swallows the click, so the view records it here but does not act on
            // it.
            return true;
        }
        return QObject::eventFilter(watched, event);
    }
    std::vector<Click> m_clicks;
};

class GoldenRulerWindow : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_doc.OnNewDocument());
        m_view.SetDocument(&m_doc);
        // Its Qt parent deletes it. The view is declared after the document and so is destroyed
        // first, taking the ruler with it while the document still exists.
        m_ruler = new CGoldenRuler(&m_view);
    }

    // The ruler's client area of width × height at (10, 20) of the view.
    void Place(int width, int height) {
        // RECT holds edges, not sizes: Place(102, 202) gives left 10, top 20, right 112, bottom
        // 222.
        const RECT rect{10, 20, 10 + width, 20 + height};
        m_ruler->FitClientToRect(&rect);
    }

    // A fresh recorder for each call keeps the lines of an earlier paint out of the result.
    std::vector<std::string> Paint() {
        RecordingDC dc;
        m_ruler->OnPaint(&dc);
        return RulerLines(dc);
    }

    COstrandDoc m_doc;
    COstrandView m_view;
    CGoldenRuler* m_ruler = nullptr;  // a child of the view
};

TEST_F(GoldenRulerWindow, IsMadeHiddenOverMostOfTheView) {
    // A second ruler beside the fixture's own. As a local it is destroyed before the view, which
    // unhooks it from its parent, so it is not deleted twice.
    CGoldenRuler ruler(&m_view);
    // The view is not shown in this test, so isVisible() would be false in any case; isVisibleTo
    // tells whether the ruler itself is hidden.
    EXPECT_FALSE(ruler.isVisibleTo(&m_view));
    EXPECT_EQ(ruler.windowTitle(), QStringLiteral("Phi Golden Ratio"));
    EXPECT_EQ(ruler.parentWidget(), m_view.viewport());
    const QRect client = m_view.viewport()->rect();
    // The casts drop the fraction, and the ruler has to round the same way: a viewport 99 wide
    // gives 4 (from 4.95) and 89 (from 89.1).
    EXPECT_EQ(
        ruler.geometry(),
        QRect(static_cast<int>(0.05 * client.width()), static_cast<int>(0.05 * client.height()),
              static_cast<int>(0.9 * client.width()), static_cast<int>(0.9 * client.height())));
    EXPECT_FALSE(ruler.m_bFlipped);
}

TEST_F(GoldenRulerWindow, TheClientAreaIsFittedOntoARectangleOfTheView) {
    Place(102, 202);
    RECT client;
    m_ruler->GetClientRect(&client);
    EXPECT_EQ(client, (RECT{0, 0, 102, 202}));
    // The client origin maps to the placed corner itself, so the frame and caption must lie
    // outside the fitted rectangle.
    EXPECT_EQ(m_ruler->ClientToView({0, 0}), (POINT{10, 20}));
}

TEST_F(GoldenRulerWindow, TheTopLevelCutsAreGreenWhereTheyMarkTheGoldenPart) {
    struct Case {
        int width;  // of the client area; the subdivided rectangle is 3 less
        int height;
        std::vector<std::string> topLevel;
    };
    // Expected coordinates drop their fraction: 201 - 123.6 = 77.4 gives 77, and the green stretch
    // 101 ± 30.9 runs from 70.1 to 131.9, giving 70 to 131. The horizontal cut comes before the
    // vertical one in both shapes.
    const Case cases[] = {
        // 100 × 200: the horizontal cut (at 201 - 123.6) is no wider than 0.618 × 200, so it is
        // all green; the vertical cut (at 101 - 61.8) is green for 61.8 round the middle.
        {103,
         203,
         {
             std::string(kBlack) + " (1,1)-(101,1)",
             std::string(kBlack) + " (1,201)-(101,201)",
             std::string(kBlack) + " (1,1)-(1,201)",
             std::string(kBlack) + " (101,1)-(101,201)",
             std::string(kGreen) + " (1,77)-(101,77)",
             std::string(kBlack) + " (39,1)-(39,70)",
             std::string(kGreen) + " (39,70)-(39,131)",
             std::string(kBlack) + " (39,131)-(39,201)",
         }},
        // 200 × 100: the other way round.
        {203,
         103,
         {
             std::string(kBlack) + " (1,1)-(201,1)",
             std::string(kBlack) + " (1,101)-(201,101)",
             std::string(kBlack) + " (1,1)-(1,101)",
             std::string(kBlack) + " (201,1)-(201,101)",
             std::string(kBlack) + " (1,39)-(70,39)",
             std::string(kGreen) + " (70,39)-(131,39)",
             std::string(kBlack) + " (131,39)-(201,39)",
             std::string(kGreen) + " (77,1)-(77,101)",
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        Place(c.width, c.height);
        const std::vector<std::string> lines = Paint();
        // Without eight lines, begin() + 8 below would run past the end.
        ASSERT_GE(lines.size(), 8u);
        // Four edges, one undivided cut and one cut in three pieces make eight lines; the deeper
        // levels follow them.
        EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 8), c.topLevel);
    }
}

TEST_F(GoldenRulerWindow, TwoDeeperLevelsAreDottedGold) {
    Place(103, 203);
    const std::vector<std::string> lines = Paint();
    // The pen opens each line's text, so the prefix alone picks out the gold ones. Subdividing all
    // four parts again at depth 2 would give 16 × 6 lines there instead of 4 × 6.
    const auto dotted = std::count_if(lines.begin(), lines.end(),
                                      [](const std::string& l) { return l.starts_with(kGold); });
    // Depth 1: four pieces of four edges and two cuts; depth 2: each piece's own corner again.
    EXPECT_EQ(dotted, 4 * 6 + 4 * 6);
}

TEST_F(GoldenRulerWindow, TheFlipButtonMovesTheCutsToTheTopAndLeftAndBack) {
    Place(103, 203);
    Paint();
    // Taken by value, so both clicks below hit the same point whatever the repaint between them
    // does.
    const RECT box = m_ruler->m_rcFlipBox;
    EXPECT_EQ(box.right, 103 - 4);
    EXPECT_EQ(box.top, 3);
    const POINT inside{(box.left + box.right) / 2, (box.top + box.bottom) / 2};

    m_ruler->OnLButtonDown(inside);
    EXPECT_TRUE(m_ruler->m_bFlipped);
    // The lines are a snapshot of one paint, so the flip shows only after painting again.
    std::vector<std::string> lines = Paint();
    // Entries 0 to 3 are the edges, 4 is the horizontal cut and 5 the first piece of the vertical
    // one. Fractions are dropped again: 124.6 gives 124 and 62.8 gives 62.
    EXPECT_EQ(lines[4], std::string(kGreen) + " (1,124)-(101,124)");  // 1 + 123.6
    EXPECT_EQ(lines[5], std::string(kBlack) + " (62,1)-(62,70)");     // 1 + 61.8

    m_ruler->OnLButtonDown(inside);
    EXPECT_FALSE(m_ruler->m_bFlipped);
    lines = Paint();
    EXPECT_EQ(lines[4], std::string(kGreen) + " (1,77)-(101,77)");
}

TEST_F(GoldenRulerWindow, ClicksElsewhereReachTheViewAtTheSamePlace) {
    Place(102, 202);
    Paint();
    MouseSpy spy;
    m_view.viewport()->installEventFilter(&spy);
    m_ruler->OnLButtonDown({30, 40});
    m_ruler->OnRButtonDown({31, 41});
    m_ruler->OnLButtonDblClk({32, 42});
    // Delivers clicks that were queued rather than sent directly; this has to happen while the spy
    // is still installed.
    QCoreApplication::sendPostedEvents();
    m_view.viewport()->removeEventFilter(&spy);

    ASSERT_EQ(spy.m_clicks.size(), 3u);
    EXPECT_EQ(spy.m_clicks[0].type, QEvent::MouseButtonPress);
    EXPECT_EQ(spy.m_clicks[0].button, Qt::LeftButton);
    // The ruler's client area starts at (10, 20) of the view, so (30, 40) arrives as (40, 60).
    EXPECT_EQ(spy.m_clicks[0].pos, QPoint(40, 60));
    EXPECT_EQ(spy.m_clicks[1].button, Qt::RightButton);
    EXPECT_EQ(spy.m_clicks[1].pos, QPoint(41, 61));
    EXPECT_EQ(spy.m_clicks[2].type, QEvent::MouseButtonDblClick);
    EXPECT_EQ(spy.m_clicks[2].pos, QPoint(42, 62));
    // The left click at (30, 40) lies outside the flip box and must not flip the ruler as well as
    // being passed on.
    EXPECT_FALSE(m_ruler->m_bFlipped);
}

TEST_F(GoldenRulerWindow, DraggingASideEdgeMovesTheOppositeEdgeTheOtherWay) {
    Place(200, 100);
    const RECT before = m_ruler->GetWindowRect();

    // OnSizing edits the rectangle it is given, so each case starts again from the untouched copy.
    // Here the left edge moves out by 20 and the right one follows, making the ruler 40 wider.
    RECT rect = before;
    rect.left -= 20;
    m_ruler->OnSizing(WMSZ_LEFT, &rect);
    EXPECT_EQ(rect.right, before.right + 20);

    rect = before;
    rect.right -= 30;
    // A corner counts as a side edge too: pulling the right edge in by 30 brings the left in by
    // 30.
    m_ruler->OnSizing(WMSZ_BOTTOMRIGHT, &rect);
    EXPECT_EQ(rect.left, before.left + 30);

    // Only the width is symmetric; dragging the top leaves the bottom where it was.
    rect = before;
    rect.top -= 20;
    m_ruler->OnSizing(WMSZ_TOP, &rect);
    EXPECT_EQ(rect, (RECT{before.left, before.top - 20, before.right, before.bottom}));

    // The same with the mouse on the left border.
    const QPoint border(1, 60);
    // Local and global positions have to describe the same point, and both shift by 20 in the
    // drag, whichever of them the ruler reads.
    const QPoint global = m_ruler->mapToGlobal(border);
    QMouseEvent press(QEvent::MouseButtonPress, border, global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(m_ruler, &press);
    // As Qt reports a move, no button caused the event, but the left one is listed as held.
    QMouseEvent drag(QEvent::MouseMove, border - QPoint(20, 0), global - QPoint(20, 0),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(m_ruler, &drag);
    QMouseEvent release(QEvent::MouseButtonRelease, border - QPoint(20, 0), global - QPoint(20, 0),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(m_ruler, &release);
    // Both sides move by 20 while top and bottom stay, measured from the original window: the
    // direct OnSizing calls above changed only their own rectangles.
    EXPECT_EQ(m_ruler->GetWindowRect(),
              (RECT{before.left - 20, before.top, before.right + 20, before.bottom}));
}

TEST_F(GoldenRulerWindow, TheViewShowsItOverTheDrawnVessel) {
    // Leaves the ruler made by the view's own command as the only one. Deleting a child widget
    // detaches it from its parent, so the view will not delete it again.
    delete m_ruler;
    m_ruler = nullptr;
    QImage image(400, 300, QImage::Format_RGB32);
    {
        // The inner scope ends the painting on the image before the test goes on.
        std::unique_ptr<CDC> dc = platform::CreateImageDC(image);
        m_view.RenderTo(dc.get(), 400, 300);
    }
    m_view.OnViewShowGoldenRatio();
    ASSERT_NE(m_view.m_pGoldenRuler, nullptr);
    EXPECT_TRUE(m_view.m_pGoldenRuler->isVisibleTo(&m_view));
    RECT vessel;
    ASSERT_TRUE(COstrandView::GetVesselRect(m_doc, &vessel));
    RECT client;
    m_view.m_pGoldenRuler->GetClientRect(&client);
    EXPECT_EQ(m_view.m_pGoldenRuler->ClientToView({0, 0}), (POINT{vessel.left, vessel.top}));
    // The client rectangle starts at zero, so its right and bottom are the ruler's inner width and
    // height.
    EXPECT_EQ(client.right, vessel.right - vessel.left);
    EXPECT_EQ(client.bottom, vessel.bottom - vessel.top);
}

TEST_F(GoldenRulerWindow, PaintsOntoTheScreenWithItsFrame) {
    Place(103, 203);
    QImage image(m_ruler->size(), QImage::Format_ARGB32);
    // Starting from full transparency lets the alpha check at the end tell painted pixels from
    // untouched ones.
    image.fill(Qt::transparent);
    m_ruler->render(&image);
    // The green middle of the vertical cut at x 39 (3 pixels wide; the dotted edges of the
    // level below run along its centre only).
    const QPoint origin(CGoldenRuler::kBorder,
                        CGoldenRuler::kBorder + CGoldenRuler::kCaptionHeight);
    // The 3-pixel pen covers x 38 to 40. Column 40 avoids the dotted gold along 39, and y 101 is
    // the middle of the green stretch from 70 to 131.
    EXPECT_EQ(image.pixelColor(origin + QPoint(40, 101)), QColor(0, 255, 0));
    // The caption above the client area is opaque.
    EXPECT_EQ(image.pixelColor(CGoldenRuler::kBorder + 1, CGoldenRuler::kBorder + 1).alpha(), 255);
}

}  // namespace
