#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/gdi/gdi_objects.h"
#include "platform/gdi/gdi_types.h"
#include "platform/gdi/text_layout.h"

namespace platform {

// Hears every drawing and attribute call a device context takes, with the caller's arguments in
// logical units, after the call has done its work. Only the recorder (recording_dc.h) listens;
// queries are not heard.
class CallLog {
public:
    virtual ~CallLog() = default;

    virtual void CreateCompatibleDC() = 0;
    virtual void StartPage() = 0;
    virtual void EndPage() = 0;

    virtual void SetMapMode(int mode) = 0;
    virtual void SetWindowOrg(POINT origin) = 0;
    virtual void SetViewportOrg(POINT origin) = 0;

    virtual void SelectPen(const CPen& pen) = 0;
    virtual void SelectBrush(const CBrush& brush) = 0;
    virtual void SelectFont(const CFont& font) = 0;
    virtual void SelectBitmap(const CBitmap& bitmap) = 0;
    // region is null for none.
    virtual void SelectClipRgn(const CRgn* region, int mode) = 0;

    virtual void SetTextColor(COLORREF color) = 0;
    virtual void SetBkColor(COLORREF color) = 0;
    virtual void SetBkMode(int mode) = 0;
    virtual void SetArcDirection(int direction) = 0;
    virtual void SetBrushOrg(POINT origin) = 0;
    virtual void SetStretchBltMode(int mode) = 0;
    virtual void SaveDC() = 0;
    virtual void RestoreDC(int savedDC) = 0;

    virtual void MoveTo(POINT to) = 0;
    virtual void LineTo(POINT to) = 0;
    virtual void Polygon(const POINT* points, int count) = 0;
    virtual void Rectangle(const RECT& box) = 0;
    virtual void RoundRect(const RECT& box, int ellipseWidth, int ellipseHeight) = 0;
    virtual void Ellipse(const RECT& box) = 0;
    virtual void Arc(const RECT& box, POINT start, POINT end) = 0;
    virtual void FillRect(const RECT& rect, const CBrush& brush) = 0;
    virtual void FrameRect(const RECT& rect, const CBrush& brush) = 0;
    virtual void FillSolidRect(const RECT& rect, COLORREF color) = 0;
    virtual void PatBlt(POINT at, int width, int height, std::uint32_t rop) = 0;
    // One rectangle of a gradient fill, its corners with their colours.
    virtual void GradientRect(bool vertical, POINT from, COLORREF fromColor, POINT to,
                              COLORREF toColor) = 0;

    // text as it was laid out (cut to what can show); calculated is the rectangle DT_CALCRECT
    // answered, else null; shown are the lines laid out, their widths in logical units.
    virtual void DrawText(std::string_view text, const RECT& given, unsigned format,
                          const RECT* calculated, const std::vector<TextLine>& shown) = 0;
    virtual void TextOut(POINT at, std::string_view text) = 0;

    // A blit or stretch from a memory context holding source.
    virtual void Blt(POINT at, SIZE size, POINT from, SIZE fromSize, const DibPixels& source,
                     std::uint32_t rop) = 0;
};

}  // namespace platform
