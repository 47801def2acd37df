// Drawing objects and their selection: every drawing selects, draws and selects back, so a
// wrong "previous object" would leave the next drawing with the wrong pen or brush.
#include <gtest/gtest.h>

#include "platform/gdi/dc.h"
#include "platform/gdi/gdi_objects.h"
#include "platform/gdi/recording_dc.h"
#include "tests/support/drawing_objects.h"

namespace {

using platform::RecordingDC;

// Checks what a drawing context has selected after each step, using a RecordingDC and, for
// bitmaps, a memory context made compatible with it. SelectObject returns the earlier selection as
// a pointer, so the tests compare addresses with those from GetStockObject and select back from
// what they were given. This first test pins the defaults that the later expectations about
// previous objects rest on. The remaining tests look at the objects themselves: stock objects,
// pattern brushes, bitmaps and regions.
TEST(SelectObject, ANewContextHasTheStockDefaultsSelected) {
    RecordingDC dc;
    EXPECT_EQ(dc.GetCurrentPen(), GetStockObject(BLACK_PEN));
    EXPECT_EQ(dc.GetCurrentBrush(), GetStockObject(WHITE_BRUSH));
    EXPECT_EQ(dc.GetCurrentFont(), GetStockObject(SYSTEM_FONT));
    EXPECT_EQ(dc.GetBkMode(), OPAQUE);
    EXPECT_EQ(dc.GetBkColor(), RGB(255, 255, 255));
    EXPECT_EQ(dc.GetTextColor(), RGB(0, 0, 0));
    EXPECT_EQ(dc.GetArcDirection(), AD_COUNTERCLOCKWISE);
}

TEST(SelectObject, ReturnsThePreviousObjectForSelectingBack) {
    RecordingDC dc;
    CPen pen(PS_SOLID, 5, RGB(1, 2, 3));
    CBrush brush(RGB(192, 192, 192));
    CPen* oldPen = dc.SelectObject(&pen);
    CBrush* oldBrush = dc.SelectObject(&brush);
    EXPECT_EQ(oldPen, GetStockObject(BLACK_PEN));
    EXPECT_EQ(oldBrush, GetStockObject(WHITE_BRUSH));

    // A stock index does not tell the compiler the kind of object, so the result is a plain
    // CGdiObject pointer. Selecting it back below has to find out at run time that it is a brush.
    CGdiObject* beforeNull = dc.SelectStockObject(NULL_BRUSH);
    EXPECT_EQ(beforeNull, &brush);
    EXPECT_EQ(dc.GetCurrentBrush(), GetStockObject(NULL_BRUSH));

    EXPECT_EQ(dc.SelectObject(beforeNull), GetStockObject(NULL_BRUSH));
    EXPECT_EQ(dc.SelectObject(oldBrush), &brush);
    EXPECT_EQ(dc.SelectObject(oldPen), &pen);
    EXPECT_EQ(dc.GetCurrentPen(), GetStockObject(BLACK_PEN));
}

TEST(SelectObject, AnEmptyObjectIsRefusedAndChangesNothing) {
    RecordingDC dc;
    CPen empty;
    EXPECT_EQ(dc.SelectObject(&empty), nullptr);
    // The cast picks an overload; a bare nullptr would fit several equally well.
    EXPECT_EQ(dc.SelectObject(static_cast<CBrush*>(nullptr)), nullptr);
    EXPECT_EQ(dc.GetCurrentPen(), GetStockObject(BLACK_PEN));
}

TEST(SelectObject, TheContextDrawsWithItsOwnCopyOfASelectedObject) {
    RecordingDC dc;
    {
        // The inner block destroys the pen while it is still selected.
        CPen pen(PS_DOT, 0, RGB(255, 0, 0));
        dc.SelectObject(&pen);
    }
    // The pen is gone; drawing still works with what was selected.
    dc.MoveTo(0, 0);
    EXPECT_TRUE(dc.LineTo(10, 0));
}

TEST(SelectObject, BitmapsGoOnlyIntoMemoryContexts) {
    RecordingDC dc;
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.CreateCompatibleBitmap(&dc, 40, 30));
    EXPECT_EQ(dc.SelectObject(&bitmap), nullptr);

    CDC memory;
    ASSERT_TRUE(memory.CreateCompatibleDC(&dc));
    // A new memory context already holds a bitmap of its own, which the last check shows to be 1 ×
    // 1. The clip box follows whichever bitmap is selected.
    CBitmap* original = memory.SelectObject(&bitmap);
    ASSERT_NE(original, nullptr);
    EXPECT_EQ(memory.GetCurrentBitmap(), &bitmap);
    RECT box;
    memory.GetClipBox(&box);
    EXPECT_EQ(box, (RECT{0, 0, 40, 30}));
    EXPECT_EQ(memory.SelectObject(original), &bitmap);
    memory.GetClipBox(&box);
    EXPECT_EQ(box, (RECT{0, 0, 1, 1}));
}

TEST(SelectObject, SaveAndRestoreBringBackSelectionsAndMapping) {
    RecordingDC dc;
    CPen pen(PS_SOLID, 1, RGB(9, 9, 9));
    const int level = dc.SaveDC();
    EXPECT_EQ(level, 1);
    dc.SelectObject(&pen);
    dc.SetMapMode(MM_HIENGLISH);
    dc.SetTextColor(RGB(0, 0, 255));
    // This second save is level 2 and already includes the pen, the mapping mode and the text
    // colour.
    dc.SaveDC();
    dc.SetBkMode(TRANSPARENT);
    // -1 goes back to the latest save, so only the background mode is undone and the pen stays
    // selected.
    EXPECT_TRUE(dc.RestoreDC(-1));
    EXPECT_EQ(dc.GetBkMode(), OPAQUE);
    EXPECT_EQ(dc.GetCurrentPen(), &pen);
    // A positive number names a saved level and returns to the state from before the pen was
    // selected.
    EXPECT_TRUE(dc.RestoreDC(level));
    EXPECT_EQ(dc.GetCurrentPen(), GetStockObject(BLACK_PEN));
    EXPECT_EQ(dc.GetMapMode(), MM_TEXT);
    EXPECT_EQ(dc.GetTextColor(), RGB(0, 0, 0));
    // Restoring level 1 used it up, so there is nothing left to restore.
    EXPECT_FALSE(dc.RestoreDC(1));
}

TEST(StockObjects, CannotBeChangedOrDeleted) {
    auto* gray = static_cast<CBrush*>(GetStockObject(GRAY_BRUSH));
    // Stock objects are shared, so a change here would reach other users of the same brush. The
    // colour check below shows that the refused calls left it intact.
    EXPECT_FALSE(gray->CreateSolidBrush(RGB(1, 1, 1)));
    EXPECT_FALSE(gray->DeleteObject());
    EXPECT_EQ(gray->Spec().color, RGB(128, 128, 128));
    EXPECT_EQ(static_cast<CBrush*>(GetStockObject(LTGRAY_BRUSH))->Spec().color, RGB(192, 192, 192));
    EXPECT_EQ(static_cast<CBrush*>(GetStockObject(NULL_BRUSH))->Spec().style, BS_NULL);
    EXPECT_EQ(static_cast<CPen*>(GetStockObject(NULL_PEN))->Spec().style, PS_NULL);
    EXPECT_EQ(GetStockObject(99), nullptr);
}

TEST(PatternBrush, KeepsItsOwnCopyOfThePixels) {
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.CreateBitmap(2, 2));
    testsupport::PaintPixel(bitmap, 0, 0, RGB(10, 20, 30));
    CBrush brush;
    ASSERT_TRUE(brush.CreatePatternBrush(&bitmap));
    // Overwriting the pixel and then deleting the bitmap covers both ways a shared buffer would
    // show: a changed colour or pixels that are gone.
    testsupport::PaintPixel(bitmap, 0, 0, RGB(0, 0, 0));
    bitmap.DeleteObject();
    ASSERT_NE(brush.Spec().pattern, nullptr);
    EXPECT_EQ(ColorFromPixel(brush.Spec().pattern->At(0, 0)), RGB(10, 20, 30));
}

TEST(Bitmap, RefusesSizesThatCannotBeAllocated) {
    CBitmap bitmap;
    EXPECT_FALSE(bitmap.CreateBitmap(0, 10));
    EXPECT_FALSE(bitmap.CreateBitmap(-5, 10));
    // That is 10,000,000,000 pixels, more than a 32-bit count can hold.
    EXPECT_FALSE(bitmap.CreateBitmap(100000, 100000));
    EXPECT_EQ(bitmap.GetSafeHandle(), nullptr);
    ASSERT_TRUE(bitmap.CreateBitmap(3, 2));
    BITMAP info;
    ASSERT_GT(bitmap.GetBitmap(&info), 0);
    EXPECT_EQ(info.bmWidth, 3);
    EXPECT_EQ(info.bmHeight, 2);
    EXPECT_EQ(bitmap.GetPixel(2, 1), RGB(0, 0, 0));
    // Columns run from 0 to 2, so 3 is the first one outside.
    EXPECT_EQ(bitmap.GetPixel(3, 1), CLR_INVALID);
}

TEST(Region, PolygonsHoldThePixelsWhoseCentresLieInside) {
    CRgn triangle;
    const POINT points[] = {{0, 0}, {10, 0}, {0, 10}};
    ASSERT_TRUE(triangle.CreatePolygonRgn(points, 3, ALTERNATE));
    const platform::RegionShape& shape = *triangle.Shape();
    EXPECT_TRUE(shape.Contains(0, 0));
    // The diagonal is x + y = 10. This pixel's centre is (8.5, 0.5), with a sum of 9, so it lies
    // inside.
    EXPECT_TRUE(shape.Contains(8, 0));
    EXPECT_FALSE(shape.Contains(5, 5));  // centre (5.5, 5.5) is past the diagonal
    EXPECT_FALSE(shape.Contains(10, 0));
    EXPECT_EQ(platform::RegionKind(triangle.Shape()), COMPLEXREGION);
    EXPECT_EQ(shape.box, (RECT{0, 0, 10, 10}));
}

TEST(Region, CombiningGivesTheKindOfTheResult) {
    const auto a = platform::MakeRectRegion({0, 0, 10, 10});
    const auto b = platform::MakeRectRegion({5, 5, 20, 20});
    const auto both = platform::CombineRegions(a, b, RGN_AND);
    EXPECT_EQ(platform::RegionKind(both), SIMPLEREGION);
    // The overlap takes the larger left and top and the smaller right and bottom: 5, 5, 10, 10.
    EXPECT_EQ(both->box, (RECT{5, 5, 10, 10}));
    const auto difference = platform::CombineRegions(a, b, RGN_DIFF);
    // Cutting the corner from (5, 5) out of the square leaves an L shape, which no single
    // rectangle can describe.
    EXPECT_EQ(platform::RegionKind(difference), COMPLEXREGION);
    EXPECT_TRUE(difference->Contains(2, 2));
    EXPECT_FALSE(difference->Contains(7, 7));
    const auto either = platform::CombineRegions(difference, b, RGN_OR);
    EXPECT_EQ(platform::RegionKind(either), COMPLEXREGION);
    EXPECT_TRUE(either->Contains(7, 7));
    const auto far = platform::MakeRectRegion({50, 50, 60, 60});
    // Rectangles that do not meet give an empty region, reported as a kind of its own.
    EXPECT_EQ(platform::RegionKind(platform::CombineRegions(a, far, RGN_AND)), NULLREGION);
}

}  // namespace
