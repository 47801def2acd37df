// The design view's shell: rotation, scrolling, zoom and its cached bitmap, the row clean-up and
// the one-time sponsor display of each paint, the commands' update rules, the cursor, the
// golden-ratio ruler's hiding and fitting, and continuous rotation paced by the screen.
#include "view/ostrand_view.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFocusEvent>
#include <QImage>
#include <QMouseEvent>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "document/ostrand_doc.h"
#include "model/quad.h"
#include "model/ring_types.h"
#include "platform/gdi/recording_dc.h"
#include "platform/qt/qpainter_dc.h"
#include "resources/string_ids.h"
#include "tests/support/patience.h"
#include "view/golden_ruler.h"
#include "view/view_frame.h"

namespace {

class StubViewFrame : public ViewFrame {
public:
    struct Sponsor {
        std::string path;
        std::string url;
        std::string name;
    };

    std::string ZoomText() const override { return m_zoomText; }
    // Keeps the requests in call order, so a test can check both how many there were and what each
    // carried.
    void ShowSponsorDialog(const std::string& picturePath, const std::string& url,
                           const std::string& name) override {
        m_sponsors.push_back({picturePath, url, name});
    }

    std::string m_zoomText;
    std::vector<Sponsor> m_sponsors;
};

class ViewShell : public ::testing::Test {
protected:
    // A fatal failure here makes the framework skip the test body, so no test runs on a document
    // that could not be set up.
    void SetUp() override {
        ASSERT_TRUE(m_doc.OnNewDocument());
        m_view.SetDocument(&m_doc);
        m_view.SetFrame(&m_frame);
    }

    // One paint of a 200 × 150 client area into an image.
    void Paint() {
        QImage image(200, 150, QImage::Format_RGB32);
        // Declared after the image, so the DC is destroyed first and never outlives the pixels it
        // draws on.
        std::unique_ptr<CDC> dc = platform::CreateImageDC(image);
        m_view.RenderTo(dc.get(), 200, 150);
    }

    // The order matters: members are destroyed in reverse, so the view goes before the document
    // and the frame whose addresses it was given.
    COstrandDoc m_doc;
    StubViewFrame m_frame;
    COstrandView m_view;
};

// ---- Rotation ----

TEST_F(ViewShell, RotationKeepsTheSignOfTheSum) {
    struct Case {
        int start;
        int delta;
        int expected;
    };
    // The sum is reduced by whole turns but keeps its sign, as the C++ remainder does: 340 + 45 =
    // 385 gives 25, and -340 - 45 = -385 gives -25. A result forced into 0 to 359 would turn the
    // first case into 315.
    const Case cases[] = {
        {0, -45, -45},  // right from 0
        {340, 45, 25},  // left past a full turn
        {-340, -45, -25}, {-10, 45, 35}, {359, 1, 0}, {0, 45, 45},
    };
    for (const Case& c : cases) {
        m_doc.m_nRotation = c.start;
        m_view.Rotate(c.delta);
        EXPECT_EQ(m_doc.m_nRotation, c.expected) << c.start << " + " << c.delta;
    }
}

// Right subtracts 45 degrees and left adds 45. The second start, 340, checks that the commands
// wrap like Rotate does.
TEST_F(ViewShell, RotateCommandsTurnByAnEighth) {
    m_doc.m_nRotation = 0;
    m_view.OnRotateRight();
    EXPECT_EQ(m_doc.m_nRotation, -45);
    m_doc.m_nRotation = 340;
    m_view.OnRotateLeft();
    EXPECT_EQ(m_doc.m_nRotation, 25);
}

TEST(ViewShellWithoutDocument, RotatesNothingAndPaintsWhite) {
    COstrandView view;
    view.Rotate(45);
    QImage image(20, 10, QImage::Format_RGB32);
    // Black beforehand, so a white pixel afterwards can come only from the paint.
    image.fill(Qt::black);
    {
        // The inner block ends the DC before the pixel is read.
        std::unique_ptr<CDC> dc = platform::CreateImageDC(image);
        view.RenderTo(dc.get(), 20, 10);
    }
    EXPECT_EQ(image.pixel(10, 5), qRgb(255, 255, 255));
    // With no document there is no display mode to ask about, so each update rule must fall back
    // to the default state instead of reaching through a null pointer.
    EXPECT_EQ(view.OnUpdateZoom(), CommandState{});
    EXPECT_EQ(view.OnUpdateRotate(), CommandState{});
    EXPECT_EQ(view.OnUpdateRotateContinuous(), CommandState{});
    EXPECT_EQ(view.OnUpdateViewShowGoldenRatio(), CommandState{});
}

// ---- Scrolling ----

TEST_F(ViewShell, ScrollRequestsMoveByLinesAndPagesWithinTheRange) {
    struct Case {
        int code;
        int thumb;
        int expected;
    };
    // Starting from 2000, a line is 125 and a page 1000. The thumb value counts for the two thumb
    // codes and is held to the range, so 7000 ends at 5000. The end-of-scroll code and the unknown
    // code 99 leave the position alone.
    const Case cases[] = {
        {SB_LINEUP, 0, 1875},   {SB_LINEDOWN, 0, 2125},      {SB_PAGEUP, 0, 1000},
        {SB_PAGEDOWN, 0, 3000}, {SB_THUMBTRACK, 4321, 4321}, {SB_THUMBPOSITION, 7000, 5000},
        {SB_TOP, 0, 0},         {SB_BOTTOM, 0, 5000},        {SB_ENDSCROLL, 0, 2000},
        {99, 0, 2000},
    };
    m_view.SetScrollRange(SB_VERT, 0, 5000);
    m_view.SetScrollRange(SB_HORZ, 0, 5000);
    for (const Case& c : cases) {
        // Set again for each case, so that no result depends on the case before it.
        m_view.SetScrollPos(SB_VERT, 2000);
        m_view.OnVScroll(c.code, c.thumb);
        EXPECT_EQ(m_view.GetScrollPos(SB_VERT), c.expected) << "code " << c.code;
        m_view.SetScrollPos(SB_HORZ, 2000);
        m_view.OnHScroll(c.code, c.thumb);
        EXPECT_EQ(m_view.GetScrollPos(SB_HORZ), c.expected) << "code " << c.code;
    }
    // A page up from 100 would reach -900; the position stops at the lower end of the range.
    m_view.SetScrollPos(SB_VERT, 100);
    m_view.OnVScroll(SB_PAGEUP);
    EXPECT_EQ(m_view.GetScrollPos(SB_VERT), 0);
}

TEST_F(ViewShell, TheScrollBarsOwnArrowsAndPagesFollowTheViewsSteps) {
    for (const int which : {SB_VERT, SB_HORZ}) {
        m_view.SetScrollRange(which, 0, 5000);
        QScrollBar* bar =
            which == SB_VERT ? m_view.verticalScrollBar() : m_view.horizontalScrollBar();
        // Acts on the Qt scroll bar itself, not through OnVScroll or OnHScroll, so the bar's own
        // single and page steps must match the view's 125 and 1000. The position runs 0, 125,
        // 1125, back through 125 to 0, then to the maximum.
        bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        EXPECT_EQ(m_view.GetScrollPos(which), 125) << "bar " << which;
        bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
        EXPECT_EQ(m_view.GetScrollPos(which), 1125) << "bar " << which;
        bar->triggerAction(QAbstractSlider::SliderPageStepSub);
        bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
        EXPECT_EQ(m_view.GetScrollPos(which), 0) << "bar " << which;
        bar->triggerAction(QAbstractSlider::SliderToMaximum);
        EXPECT_EQ(m_view.GetScrollPos(which), 5000) << "bar " << which;
    }
}

TEST_F(ViewShell, EachBegunWheelNotchScrollsOneLine) {
    struct Case {
        int start;
        int delta;
        int expected;
    };
    // A notch is 120 units, and the number of lines is the distance divided by 120, rounded up:
    // -121 gives two lines, 2 × 125 = 250, and a delta of 1 already moves one line up, from 500 to
    // 375. A delta of 0 moves nothing.
    const Case cases[] = {
        {0, -60, 125},     // half a notch down: one line
        {1000, 240, 750},  // two notches up: two lines
        {0, -120, 125},
        {0, -121, 250},
        {500, 1, 375},
        {4900, -600, 5000},  // stops at the end of the range
        {0, std::numeric_limits<int>::min(), 5000},
        {1000, 0, 1000},
    };
    m_view.SetScrollRange(SB_VERT, 0, 5000);
    for (const Case& c : cases) {
        m_view.SetScrollPos(SB_VERT, c.start);
        m_view.OnMouseWheel(c.delta);
        EXPECT_EQ(m_view.GetScrollPos(SB_VERT), c.expected) << c.start << " by " << c.delta;
    }
}

TEST_F(ViewShell, TrueSizeViewsAreShiftedByTheScrollPositions) {
    // At 100 dots per inch, one MM_HIENGLISH unit of a thousandth of an inch is a tenth of a
    // pixel, which keeps the expected numbers whole.
    platform::RecordingDC dc(
        platform::DeviceCaps{.width = 400, .height = 300, .dpiX = 100, .dpiY = 100});
    m_view.SetScrollRange(SB_VERT, 0, 5000);
    m_view.SetScrollRange(SB_HORZ, 0, 5000);
    m_view.SetScrollPos(SB_VERT, 1000);
    m_view.SetScrollPos(SB_HORZ, 500);

    m_doc.m_nViewMode = VIEW_SEGMENT;
    m_view.OnPrepareDC(&dc);
    EXPECT_EQ(dc.GetMapMode(), MM_HIENGLISH);
    POINT origin{0, 0};
    dc.LPtoDP(&origin);
    // Scrolling by 500 across and 1000 down moves the origin by 0.5 and 1 inch, so by -50 and -100
    // pixels.
    EXPECT_EQ(origin, (POINT{-50, -100}));

    // The scroll positions are still set and the same DC is used again, so the vessel view must
    // both ignore them and clear the shift left by the previous call.
    m_doc.m_nViewMode = VIEW_VESSEL;
    m_view.OnPrepareDC(&dc);
    origin = {0, 0};
    dc.LPtoDP(&origin);
    EXPECT_EQ(origin, (POINT{0, 0}));
}

TEST_F(ViewShell, TheSummarySetsTheScrollRangesFromItsDepth) {
    m_doc.m_nViewMode = VIEW_SUMMARY;
    // The extent is worked out while the summary is drawn, so the ranges can be read only after a
    // paint.
    Paint();
    EXPECT_GT(m_view.m_nExtentY, 0);
    int minPos = -1;
    int maxPos = -1;
    m_view.GetScrollRange(SB_VERT, &minPos, &maxPos);
    EXPECT_EQ(minPos, 0);
    EXPECT_EQ(maxPos, m_view.m_nExtentY - 2);
    m_view.GetScrollRange(SB_HORZ, &minPos, &maxPos);
    EXPECT_GT(maxPos, 0);
}

// ---- Zoom ----

TEST(ZoomText, IsReadAsAPercentageBeforeTheSign) {
    struct Case {
        const char* text;
        int percent;
    };
    // Reading works like a plain number scan: leading spaces are skipped, digits are taken up to
    // the first other character, and text with no usable number gives 0. Negative values also give
    // 0, and a number too large for an int is held at the largest int. In the 16-digit case the
    // cut after 15 characters drops the final 5 and leaves 2.
    const Case cases[] = {
        {"25%", 25},
        {"100%", 100},
        {"1000%", 1000},
        {" 50%", 50},
        {"75abc", 75},
        {"abc", 0},
        {"", 0},
        {"%50", 0},
        {"0%", 0},
        {"-50%", 0},
        // Only the first 15 characters count.
        {"000000000000025%", 25},
        {"0000000000000025", 2},
        {"99999999999999%", std::numeric_limits<int>::max()},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(COstrandView::ParseZoomPercent(c.text), c.percent) << '"' << c.text << '"';
    }
}

TEST_F(ViewShell, AZoomChoiceSetsTheFactorAndNonsenseChangesNothing) {
    m_view.OnCbnSelchangeZoom("25%");
    EXPECT_DOUBLE_EQ(m_view.GetZoom(), 0.25);
    // Text that parses to 0 must not reach the factor, since the bitmap size is found by dividing
    // by it. The earlier 25% therefore stays.
    m_view.OnCbnSelchangeZoom("abc");
    EXPECT_DOUBLE_EQ(m_view.GetZoom(), 0.25);
    m_view.OnCbnSelchangeZoom("");
    EXPECT_DOUBLE_EQ(m_view.GetZoom(), 0.25);

    m_frame.m_zoomText = "400%";
    // Called without text, the handler asks the frame for it.
    m_view.OnCbnSelchangeZoom();
    EXPECT_DOUBLE_EQ(m_view.GetZoom(), 4.0);

    // Without a frame there is no text to ask for, and the zoom stays at 400%.
    m_view.SetFrame(nullptr);
    m_view.OnCbnSelchangeZoom();
    EXPECT_DOUBLE_EQ(m_view.GetZoom(), 4.0);
}

TEST_F(ViewShell, SetZoomTakesOnlyPositiveFactors) {
    m_view.SetZoom(0.5);
    EXPECT_DOUBLE_EQ(m_view.GetZoom(), 0.5);
    // NaN is neither above nor below zero, so a check that merely rejects values up to 0 would let
    // it through. Infinity is positive but must be refused as well.
    for (const double bad : {0.0, -1.0, std::nan(""), std::numeric_limits<double>::infinity()}) {
        m_view.SetZoom(bad);
        EXPECT_DOUBLE_EQ(m_view.GetZoom(), 0.5);
    }
}

class ZoomBitmap : public ViewShell {
protected:
    void SetUp() override {
        // The base fixture has to run first, because it gives the view its document and frame.
        ViewShell::SetUp();
        // The sizes expected by the tests below all follow from these 200 × 100 pixels, divided by
        // the zoom.
        m_image = QImage(200, 100, QImage::Format_RGB32);
        m_dc = platform::CreateImageDC(m_image);
        ASSERT_TRUE(m_dc);
    }

    QImage m_image;
    std::unique_ptr<CDC> m_dc;
};

TEST_F(ZoomBitmap, IsSizedByTheZoomAndReusedWhileTheSizeHolds) {
    // Written straight to the field, past SetZoom and its checks, so the tests can also use
    // extreme factors.
    m_view.m_dZoom = 0.5;
    CBitmap* first = m_view.GetZoomBitmap(m_dc.get());
    ASSERT_NE(first, nullptr);
    // The bitmap is the client size divided by the zoom: 200 / 0.5 = 400 and 100 / 0.5 = 200.
    // Zooming out needs a larger bitmap.
    EXPECT_EQ(first->GetSize(), (SIZE{400, 200}));
    // Getting the same pointer back shows that an unchanged size reuses the bitmap instead of
    // making a new one.
    EXPECT_EQ(m_view.GetZoomBitmap(m_dc.get()), first);

    m_view.m_dZoom = 0.25;
    CBitmap* second = m_view.GetZoomBitmap(m_dc.get());
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetSize(), (SIZE{800, 400}));
    // The remembered size has to change along with the bitmap, as it describes what the cache
    // holds.
    EXPECT_EQ(m_view.m_sizeZoomBitmap, (SIZE{800, 400}));
}

TEST_F(ZoomBitmap, AnEmptySizeGivesNoneAndKeepsTheCache) {
    m_view.m_dZoom = 0.5;
    CBitmap* cached = m_view.GetZoomBitmap(m_dc.get());
    ASSERT_NE(cached, nullptr);

    m_view.m_dZoom = 1000.0;  // 200 / 1000 truncates to 0
    EXPECT_EQ(m_view.GetZoomBitmap(m_dc.get()), nullptr);
    // An empty size is turned down before the cache is touched, so going back to 0.5 finds the
    // earlier bitmap again.
    EXPECT_EQ(m_view.m_pZoomBitmap.get(), cached);

    m_view.m_dZoom = 0.5;
    EXPECT_EQ(m_view.GetZoomBitmap(m_dc.get()), cached);
}

TEST_F(ZoomBitmap, ABitmapThatCannotBeMadeGivesNoneAndTheSummaryStillDraws) {
    // The size comes to about 20 million by 10 million pixels, which cannot be allocated.
    m_view.m_dZoom = 1e-5;
    EXPECT_EQ(m_view.GetZoomBitmap(m_dc.get()), nullptr);
    EXPECT_EQ(m_view.m_pZoomBitmap, nullptr);

    m_doc.m_nViewMode = VIEW_SUMMARY;
    // With no bitmap to draw through, the summary has to be drawn another way; a positive extent
    // shows that the drawing ran.
    m_view.RenderTo(m_dc.get(), 200, 100);
    EXPECT_GT(m_view.m_nExtentY, 0);
}

TEST(ZoomBitmapOnAPrinter, IsNeverMade) {
    COstrandView view;
    // The printing flag alone decides here: the page has a normal size and the view keeps its
    // initial zoom.
    platform::RecordingDC printer(platform::DeviceCaps{
        .width = 800, .height = 1000, .dpiX = 100, .dpiY = 100, .printing = true});
    EXPECT_EQ(view.GetZoomBitmap(&printer), nullptr);
}

// ---- Each paint ----

TEST_F(ViewShell, EveryRowOfThePlanIsCleanedBeforeThePaint) {
    CRowCollection* first = m_doc.GetFirstRow();
    ASSERT_NE(first, nullptr);
    // A second row shows that the clean-up walks the whole plan and does not stop at the first
    // row.
    CRowCollection* second = m_doc.InsertRowAfter(first);
    ASSERT_NE(second, nullptr);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // NaN and infinity become 0, negative values lose their sign, and ordinary values stay as they
    // are: -2.5 becomes 2.5 and -inf becomes 0.
    first->m_dValues = {nan, -2.5, 3.0, -0.0, 1.0, 2.0, -inf};
    second->m_dValues = {-1.0, nan, 0.5, 4.0, -7.25, 0.0, 9.0};

    Paint();

    const std::array<double, kRowValueCount> firstExpected = {0.0, 2.5, 3.0, 0.0, 1.0, 2.0, 0.0};
    const std::array<double, kRowValueCount> secondExpected = {1.0, 0.0, 0.5, 4.0, 7.25, 0.0, 9.0};
    EXPECT_EQ(first->m_dValues, firstExpected);
    EXPECT_EQ(second->m_dValues, secondExpected);
    // Comparing the arrays cannot tell -0.0 from 0.0, because the two are equal, so the sign is
    // checked separately.
    EXPECT_FALSE(std::signbit(first->m_dValues[3]));
}

TEST_F(ViewShell, TheSponsorIsShownOnceAfterThePaintThatFoundItDue) {
    m_doc.m_bShowSponsor = true;
    m_doc.m_strSponsorPicturePath = "/tmp/sponsor.png";
    m_doc.m_strSponsorUrl = "https://example.com/";
    m_doc.m_strSponsorName = "Example Woods";

    Paint();
    // The flag is cleared during the paint, before the dialog is shown, so further paints do not
    // ask for it again.
    EXPECT_FALSE(m_doc.m_bShowSponsor);
    EXPECT_TRUE(m_frame.m_sponsors.empty()) << "no dialog may run inside a paint";

    // The request waits in the event loop, and this call delivers it.
    QCoreApplication::processEvents();
    ASSERT_EQ(m_frame.m_sponsors.size(), 1u);
    EXPECT_EQ(m_frame.m_sponsors[0].path, "/tmp/sponsor.png");
    EXPECT_EQ(m_frame.m_sponsors[0].url, "https://example.com/");
    EXPECT_EQ(m_frame.m_sponsors[0].name, "Example Woods");

    // A second paint and another round of events must add nothing, so the count stays at 1.
    Paint();
    QCoreApplication::processEvents();
    EXPECT_EQ(m_frame.m_sponsors.size(), 1u);
}

TEST_F(ViewShell, ASponsorWithoutAPictureShowsNoDialog) {
    m_doc.m_bShowSponsor = true;
    m_doc.m_strSponsorName = "Example Woods";
    Paint();
    QCoreApplication::processEvents();
    // The flag is used up even though nothing is shown; otherwise each later paint would find the
    // sponsor due again.
    EXPECT_FALSE(m_doc.m_bShowSponsor);
    EXPECT_TRUE(m_frame.m_sponsors.empty());
}

// ---- Update rules and cursor ----

TEST_F(ViewShell, UpdateRulesFollowTheDisplayMode) {
    struct Case {
        int mode;
        bool zoom;
        bool rotate;
        bool goldenRatio;
    };
    // Zoom and rotation are opposites in this table: a mode allows one or the other. The golden
    // ratio is narrower than rotation, as the photo view can be rotated but has no ruler.
    const Case cases[] = {
        {VIEW_VESSEL, false, true, true},   {VIEW_CUTAWAY, false, true, true},
        {VIEW_SEGMENT, true, false, false}, {VIEW_SUMMARY, true, false, false},
        {VIEW_PHOTO, false, true, false},   {VIEW_RING, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        m_doc.m_nViewMode = c.mode;
        // The previous case left this true. Setting the field directly also keeps the rotation
        // timer out of the test.
        m_view.m_bRotating = false;
        EXPECT_EQ(m_view.OnUpdateZoom(), (CommandState{c.zoom, false}));
        EXPECT_EQ(m_view.OnUpdateRotate(), (CommandState{c.rotate, false}));
        EXPECT_EQ(m_view.OnUpdateRotateContinuous(), (CommandState{c.rotate, false}));
        m_view.m_bRotating = true;
        // The check mark follows the rotation itself and not the mode, so in the segment view, for
        // example, the command is disabled yet still checked.
        EXPECT_EQ(m_view.OnUpdateRotateContinuous(), (CommandState{c.rotate, true}));
        EXPECT_EQ(m_view.OnUpdateViewShowGoldenRatio(), (CommandState{c.goldenRatio, false}));
    }
}

TEST_F(ViewShell, TheVesselViewShowsAHandThatClosesOnAPress) {
    m_doc.m_nViewMode = VIEW_VESSEL;
    EXPECT_EQ(m_view.OnSetCursor(false), Qt::PointingHandCursor);
    EXPECT_EQ(m_view.OnSetCursor(true), Qt::ClosedHandCursor);

    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    // sendEvent delivers the press before it returns, so the cursor can be read on the next line
    // without running the event loop.
    QCoreApplication::sendEvent(m_view.viewport(), &press);
    EXPECT_EQ(m_view.viewport()->cursor().shape(), Qt::ClosedHandCursor);

    for (const int mode : {VIEW_CUTAWAY, VIEW_SEGMENT, VIEW_SUMMARY, VIEW_PHOTO, VIEW_RING}) {
        m_doc.m_nViewMode = mode;
        // No value means that the view names no cursor of its own in this mode, even while the
        // button is down.
        EXPECT_EQ(m_view.OnSetCursor(true), std::nullopt) << mode;
    }
}

// ---- Golden-ratio ruler ----

class GoldenRuler : public ViewShell {
protected:
    bool RulerShown() const {
        // The view is not shown in these tests, so isVisible would be false throughout.
        // isVisibleTo tells whether the ruler would appear if the view did. The null check covers
        // the time before a ruler exists.
        return m_view.m_pGoldenRuler != nullptr && m_view.m_pGoldenRuler->isVisibleTo(&m_view);
    }
};

TEST_F(GoldenRuler, TheCommandTogglesTheRulerAndItsCheckMark) {
    m_view.OnViewShowGoldenRatio();
    EXPECT_TRUE(RulerShown());
    EXPECT_EQ(m_view.OnUpdateViewShowGoldenRatio(), (CommandState{true, true}));
    m_view.OnViewShowGoldenRatio();
    EXPECT_FALSE(RulerShown());
    EXPECT_EQ(m_view.OnUpdateViewShowGoldenRatio(), (CommandState{true, false}));
}

TEST_F(GoldenRuler, OtherViewsHideItAndSwitchingBackDoesNotShowIt) {
    m_view.OnViewShowGoldenRatio();
    ASSERT_TRUE(RulerShown());
    m_doc.m_nViewMode = VIEW_CUTAWAY;
    // Hiding is decided in a paint, so each change of mode needs one before the ruler is checked.
    Paint();
    EXPECT_TRUE(RulerShown());

    m_doc.m_nViewMode = VIEW_RING;
    Paint();
    EXPECT_FALSE(RulerShown());
    m_doc.m_nViewMode = VIEW_VESSEL;
    Paint();
    // Hiding switches the ruler off for good; it comes back when the command is used again.
    EXPECT_FALSE(RulerShown());
}

TEST_F(ViewShell, TheVesselRectSpansTheWallsAndSkipsBlankRows) {
    CRowCollection* first = m_doc.GetFirstRow();
    CRowCollection* blank = m_doc.InsertRowAfter(first);
    CRowCollection* top = m_doc.InsertRowAfter(blank);
    ASSERT_NE(top, nullptr);
    // The blank row is given the widest outline, 0 to 500, so counting it by mistake would show at
    // once in the left and right edges.
    blank->SetType(res::IDS_RING_BLANK_SPACE, true);
    top->SetType(first->m_nType, true);
    auto outline = [](CRowCollection* row, POINT tl, POINT tr, POINT br, POINT bl) {
        CQuad quad;
        quad.m_pts = {tl, tr, br, bl};
        row->m_pSegment->SetOutline(quad);
    };
    outline(first, {100, 380}, {300, 380}, {280, 400}, {120, 400});
    outline(blank, {0, 360}, {500, 360}, {500, 380}, {0, 380});
    outline(top, {60, 300}, {340, 300}, {310, 360}, {90, 360});

    RECT rect;
    ASSERT_TRUE(COstrandView::GetVesselRect(m_doc, &rect));
    // The left, top and right edges come from the upper row (60, 300, 340) and the bottom from the
    // first row (400).
    EXPECT_EQ(rect, (RECT{60, 300, 340, 400}));
}

// ---- Continuous rotation ----

// A timer at the screen's refresh rate turns the vessel, one degree per frame painted. Fault
// guarded: rotation advanced one degree in every paint and asked for the next paint at once, a
// busy loop of about 170 paints a second.
TEST_F(ViewShell, ContinuousRotationTurnsOneDegreePerPaintedFrameInBothVesselViews) {
    for (const int mode : {VIEW_VESSEL, VIEW_CUTAWAY}) {
        SCOPED_TRACE(mode);
        m_doc.m_nViewMode = mode;
        m_doc.m_nRotation = 358;
        // The command is a toggle. The end of each pass switches rotation off again, so this call
        // switches it on for the second mode too.
        m_view.OnRotateContinuous();
        ASSERT_TRUE(m_view.m_bRotating);
        for (int frame = 0; frame < 3; ++frame) {
            m_view.OnRotationTimer();
            Paint();
        }
        // From 358 the three frames give 359, 0 and 1, which also checks the wrap at a full turn.
        EXPECT_EQ(m_doc.m_nRotation, 1);
        // Ticks with no paint between them turn the vessel once: no frame is skipped.
        m_view.OnRotationTimer();
        m_view.OnRotationTimer();
        EXPECT_EQ(m_doc.m_nRotation, 2);
        // The first paint shows the pending turn and the second has nothing new to show; neither
        // may change the angle.
        Paint();
        Paint();
        EXPECT_EQ(m_doc.m_nRotation, 2) << "a paint does not turn by itself";
        EXPECT_EQ(m_doc.m_nViewMode, mode);
        m_view.OnRotateContinuous();
        // The last turn has been painted, so this tick would move the vessel if rotation were
        // still on.
        m_view.OnRotationTimer();
        Paint();
        EXPECT_EQ(m_doc.m_nRotation, 2);
    }
}

TEST_F(ViewShell, TheFrameIntervalFollowsTheScreen) {
    const QScreen* screen = m_view.screen();
    ASSERT_NE(screen, nullptr);
    // A screen that reports a rate below 1 is treated as 60 Hz, which also avoids dividing by
    // zero.
    const double rate = screen->refreshRate() >= 1.0 ? screen->refreshRate() : 60.0;
    // Rounding up keeps the timer from running ahead of the screen: at 60 Hz, 16.67 ms becomes 17
    // ms.
    EXPECT_EQ(m_view.FrameInterval(), static_cast<int>(std::ceil(1000.0 / rate)));
}

TEST_F(ViewShell, OtherViewsDoNotTurn) {
    m_view.OnRotateContinuous();
    m_doc.m_nRotation = 10;
    for (const int mode : {VIEW_SEGMENT, VIEW_SUMMARY, VIEW_PHOTO, VIEW_RING}) {
        m_doc.m_nViewMode = mode;
        // Rotation stays switched on throughout, so it is the display mode alone that stops these
        // ticks from turning the vessel.
        m_view.OnRotationTimer();
        Paint();
    }
    EXPECT_EQ(m_doc.m_nRotation, 10);
}

TEST_F(ViewShell, AShownVesselTurnsUntilTheFocusGoesButNotWhenAPopupTakesIt) {
    m_view.resize(120, 90);
    // Here the view's own timer and real paint events do the work, so the widget has to be on
    // screen.
    m_view.show();
    QCoreApplication::processEvents();
    m_doc.m_nRotation = 0;
    m_view.OnRotateContinuous();
    // Serves events until the vessel has turned by degrees, however slow the machine.
    const auto turnsBy = [this](int degrees) {
        const int before = m_doc.m_nRotation;
        QElapsedTimer clock;
        clock.start();
        while (m_doc.m_nRotation - before < degrees && clock.elapsed() < testsupport::kPatienceMs) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        // The plain difference is enough because the angle starts at 0 and stays far from a full
        // turn. If the time runs out, a smaller number is returned and the caller's check fails.
        return m_doc.m_nRotation - before;
    };
    EXPECT_GE(turnsBy(3), 3) << "the timer stopped turning it";

    // Opening a menu takes the focus only for a moment, so rotation must carry on through both
    // reasons.
    for (const Qt::FocusReason reason : {Qt::PopupFocusReason, Qt::MenuBarFocusReason}) {
        QFocusEvent focusOut(QEvent::FocusOut, reason);
        QCoreApplication::sendEvent(&m_view, &focusOut);
        EXPECT_TRUE(m_view.m_bRotating) << reason;
    }
    EXPECT_GE(turnsBy(2), 2);

    QFocusEvent focusOut(QEvent::FocusOut, Qt::OtherFocusReason);
    QCoreApplication::sendEvent(&m_view, &focusOut);
    EXPECT_FALSE(m_view.m_bRotating);
    // Nothing turns it any more: three ticks of a timer like the view's own, started after it
    // would have been, pass with the vessel still.
    const int stopped = m_doc.m_nRotation;
    QTimer frames;
    // Coarse timers may drift by several percent; a precise one keeps these ticks close to the
    // frame interval.
    frames.setTimerType(Qt::PreciseTimer);
    int ticks = 0;
    QObject::connect(&frames, &QTimer::timeout, [&ticks] { ++ticks; });
    frames.start(m_view.FrameInterval());
    QElapsedTimer clock;
    clock.start();
    while (ticks < 3 && clock.elapsed() < testsupport::kPatienceMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    // Running out of patience before three ticks fails the test, since the vessel would not have
    // been watched long enough.
    ASSERT_GE(ticks, 3);
    EXPECT_EQ(m_doc.m_nRotation, stopped);
}

}  // namespace

namespace {

// Every display mode painted on screen, beside the same mode rendered into an image of the same
// size: the window's own surface is drawn on straight, with no bitmap of the view's, and shows
// the same pixels.
TEST_F(ViewShell, OnScreenEachModeIsDrawnStraightAndLooksAsRendered) {
    m_view.resize(320, 240);
    for (const int mode : {VIEW_VESSEL, VIEW_CUTAWAY, VIEW_SUMMARY, VIEW_RING, VIEW_SEGMENT}) {
        SCOPED_TRACE(mode);
        m_doc.m_nViewMode = mode;
        m_view.m_pZoomBitmap.reset();  // the image below made one
        const QImage onScreen =
            m_view.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        // Emptied just before the grab, the cache must still be empty afterwards, which shows that
        // painting on screen made no bitmap.
        EXPECT_EQ(m_view.m_pZoomBitmap, nullptr);
        // The size comes from the grab, because the viewport can be smaller than the 320 × 240 of
        // the whole view.
        QImage rendered(onScreen.size(), QImage::Format_RGB32);
        // Any pixel the rendering leaves unpainted stays black and shows up as a difference.
        rendered.fill(Qt::black);
        {
            std::unique_ptr<CDC> dc = platform::CreateImageDC(rendered);
            m_view.RenderTo(dc.get(), rendered.width(), rendered.height());
        }
        EXPECT_EQ(onScreen, rendered);
    }
}

}  // namespace
