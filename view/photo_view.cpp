/*
 * Paints the view's photo centred inside a black frame, on the screen or on a printed page.
 * LoadPhoto fills m_photo; DrawPhotoView then chooses the area, gets a rectangle in it from
 * FitPhoto and has the picture stretch itself into that. FitPhoto only shrinks, so a photo that
 * already fits keeps its size.
 */
#include <algorithm>
#include <cstdint>

#include "document/ostrand_doc.h"
#include "view/my_mem_dc.h"
#include "view/ostrand_view.h"

namespace {

// A photo fills at most this part of the area in each direction.
constexpr double kPhotoFill = 0.9;

}  // namespace

RECT COstrandView::FitPhoto(const RECT& area, int pixelWidth, int pixelHeight) {
    const double w = std::max<std::int64_t>(std::int64_t{area.right} - area.left, 0);
    const double h = std::max<std::int64_t>(std::int64_t{area.bottom} - area.top, 0);
    const double pw = std::max(pixelWidth, 0);
    const double ph = std::max(pixelHeight, 0);
    double s = 1.0;
    if (pw > kPhotoFill * w) {
        s = kPhotoFill * w / pw;
    }
    if (ph * s > kPhotoFill * h) {
        s = kPhotoFill * h / ph;
    }
    // One pixel is kept even when the area is empty.
    const std::int64_t dw = std::max<std::int64_t>(static_cast<std::int64_t>(pw * s), 1);
    const std::int64_t dh = std::max<std::int64_t>(static_cast<std::int64_t>(ph * s), 1);
    const std::int64_t cx = std::int64_t{area.left} + static_cast<std::int64_t>(w) / 2;
    const std::int64_t cy = std::int64_t{area.top} + static_cast<std::int64_t>(h) / 2;
    return RECT{static_cast<int>(cx - dw / 2), static_cast<int>(cy - dh / 2),
                static_cast<int>(cx + dw / 2 + 1), static_cast<int>(cy + dh / 2 + 1)};
}

bool COstrandView::LoadPhoto(const std::string& path) {
    const bool loaded = m_photo.Load(path);
    // A failed load has emptied the picture, so the view needs repainting either way.
    Invalidate();
    return loaded;
}

void COstrandView::DrawPhotoView(CDC* pDC, COstrandDoc* pDoc) {
    (void)pDoc;
    pDC->SetMapMode(MM_TEXT);
    RECT client;
    GetClientRect(&client);
    CMyMemDC memDC(pDC, &client, CMyMemDC::kFillWhite, 1.0, nullptr);
    CDC* dc = memDC.GetDrawingDC();

    RECT area = client;
    if (pDC->IsPrinting()) {
        area = {0, client.top, dc->GetDeviceCaps(HORZRES), dc->GetDeviceCaps(VERTRES)};
    }
    if (m_photo.GetPixelHeight() == 0) {
        return;
    }
    // The fit takes the size from the last paint; only then is it brought up to this context.
    const RECT shown = FitPhoto(area, m_photo.GetPixelWidth(), m_photo.GetPixelHeight());
    m_photo.UpdateSizeFor(dc);
    m_photo.Show(dc, shown);

    CPen pen(PS_SOLID, 2, RGB(0, 0, 0));
    CGdiObject* oldBrush = dc->SelectStockObject(NULL_BRUSH);
    CPen* oldPen = dc->SelectObject(&pen);
    dc->Rectangle(shown.left - 2, shown.top - 2, shown.right + 2, shown.bottom + 2);
    dc->SelectObject(oldBrush);
    dc->SelectObject(oldPen);
}
