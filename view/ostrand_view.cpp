#include "view/ostrand_view.h"

#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "document/ostrand_doc.h"
#include "model/quad.h"
#include "model/segment_types.h"
#include "model/species.h"
#include "model/texture_bitmap.h"
#include "platform/background.h"
#include "platform/qt/qpainter_dc.h"
#include "platform/ui.h"
#include "view/cutting_summary.h"
#include "view/golden_ruler.h"
#include "view/my_mem_dc.h"
#include "view/project_properties.h"
#include "view/view_frame.h"

namespace {

bool IsZoomedMode(int mode) {
    return mode == VIEW_SEGMENT || mode == VIEW_SUMMARY || mode == VIEW_RING;
}

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

}  // namespace

COstrandView::COstrandView(QWidget* parent) : QAbstractScrollArea(parent) {
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    m_focusConnection =
        connect(qApp, &QApplication::focusChanged, this, &COstrandView::OnFocusChanged);
    // Every mode paints its whole area off-screen: nothing is ever erased first.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setAttribute(Qt::WA_NoSystemBackground);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    for (const int bar : {SB_HORZ, SB_VERT}) {
        QScrollBar* scrollBar = ScrollBar(bar);
        scrollBar->setRange(0, 0);
        scrollBar->setSingleStep(kLineStep);
        scrollBar->setPageStep(kPageStep);
        scrollBar->installEventFilter(this);
        connect(scrollBar, &QAbstractSlider::actionTriggered, this,
                [this, bar](int action) { OnScrollBarAction(bar, action); });
    }
    // Pictures this view's paints started decoding repaint it when they land; those nobody else
    // waits for are given up when it goes.
    m_pLandingWaiter = std::make_shared<platform::LandingWaiter>([this] { Invalidate(); });
}

COstrandView::~COstrandView() {
    // QWidget's destructor still moves the focus, after this object has stopped being a view.
    disconnect(m_focusConnection);
}

// ---- Painting ----

void COstrandView::OnPrepareDC(CDC* pDC) {
    pDC->SetMapMode(MM_HIENGLISH);
    if (pDC->IsPrinting()) {
        return;  // the printing code places each page
    }
    const COstrandDoc* doc = GetDocument();
    if (doc != nullptr && IsZoomedMode(doc->m_nViewMode)) {
        SIZE offset{GetScrollPos(SB_HORZ), GetScrollPos(SB_VERT)};
        pDC->LPtoDP(&offset);
        pDC->SetViewportOrg(-offset.cx, -offset.cy);
    } else {
        pDC->SetViewportOrg(0, 0);
    }
}

void COstrandView::OnDraw(CDC* pDC) {
    COstrandDoc* doc = GetDocument();
    if (doc == nullptr) {
        PaintBackground(pDC);
        return;
    }
    RECT rect;
    GetClientRect(&rect);
    if (pDC->IsPrinting()) {
        rect = {0, 0, pDC->GetDeviceCaps(HORZRES), pDC->GetDeviceCaps(VERTRES)};
    }

    SanitizeRowValues();

    // A printed page leaves its quads in page units: clicks must not meet them.
    m_hitLayout = HitLayout{};
    const int drawnMode = doc->m_nViewMode;

    if (doc->m_bShowSponsor) {
        doc->m_bShowSponsor = false;
        if (!doc->m_strSponsorPicturePath.empty()) {
            Invalidate();
            ShowSponsorLater(*doc);
        }
    }

    // The screen shows the turning vessel whole, also in the cutaway view; paper gets what the
    // view is.
    const bool turning = m_bRotating && TurnsInMode(doc->m_nViewMode) && !pDC->IsPrinting();
    if (turning) {
        m_bRotationStepDrawn = true;
    }

    switch (doc->m_nViewMode) {
        case VIEW_CUTAWAY:
            DrawVessel(pDC, doc, rect, turning);
            break;
        case VIEW_SEGMENT:
            HideGoldenRuler();
            DrawSegmentView(pDC, doc);
            break;
        case VIEW_SUMMARY:
            HideGoldenRuler();
            DrawCuttingSummary(pDC, doc);
            break;
        case VIEW_PHOTO:
            HideGoldenRuler();
            DrawPhotoView(pDC, doc);
            break;
        case VIEW_RING:
            HideGoldenRuler();
            DrawRingView(pDC, doc);
            break;
        default:
            DrawVessel(pDC, doc, rect, true);
            break;
    }

    // The screen shows the view again after printing and print preview.
    if (pDC->IsPrinting()) {
        Invalidate();
    } else {
        m_hitLayout = HitLayout{true, drawnMode, doc->GetCurrentPlan(), doc->GetCurrentRow()};
    }
}

void COstrandView::RenderTo(CDC* pDC, int width, int height) {
    struct SizeScope {
        std::optional<SIZE>& size;
        ~SizeScope() { size.reset(); }
    } scope{m_renderSize};
    m_renderSize = SIZE{std::max(width, 0), std::max(height, 0)};
    OnPrepareDC(pDC);
    OnDraw(pDC);
}

void COstrandView::GetClientRect(RECT* rect) const {
    if (m_renderSize) {
        *rect = {0, 0, m_renderSize->cx, m_renderSize->cy};
        return;
    }
    const QRect client = viewport()->rect();
    *rect = {0, 0, client.width(), client.height()};
}

void COstrandView::Invalidate() {
    m_bPaintPending = true;
    viewport()->update();
}

void COstrandView::PaintBackground(CDC* pDC) {
    RECT rect;
    GetClientRect(&rect);
    CMyMemDC memDC(pDC, &rect, CMyMemDC::kFillWhite, 1.0, nullptr);
}

void COstrandView::paintEvent(QPaintEvent* event) {
    (void)event;
    // A switch of display mode always repaints: the cursor follows it here.
    const std::optional<Qt::CursorShape> shape = OnSetCursor(false);
    if (shape && !viewport()->testAttribute(Qt::WA_SetCursor)) {
        viewport()->setCursor(*shape);
    } else if (!shape && viewport()->testAttribute(Qt::WA_SetCursor)) {
        viewport()->unsetCursor();
    }
    std::unique_ptr<CDC> dc = platform::CreatePaintDeviceDC(*viewport());
    if (!dc) {
        return;
    }
    m_bPaintPending = false;
    OnPrepareDC(dc.get());
    // A picture not decoded yet never holds up the screen: it shows when it lands.
    dc->SetLandingWaiter(m_pLandingWaiter);
    OnDraw(dc.get());
    // A picture refused as a texture while painting is reported once the paint is over.
    std::vector<std::string> refused = CTextureBitmap::TakeRefusals();
    if (!refused.empty()) {
        QTimer::singleShot(0, this, [refused = std::move(refused)]() {
            for (const std::string& text : refused) {
                platform::CurrentUi().MessageBox(text, platform::MB_ICONWARNING);
            }
        });
    }
}

// ---- Display modes ----

void COstrandView::DrawCuttingSummary(CDC* pDC, COstrandDoc* pDoc) {
    SummaryViewState state;
    GetClientRect(&state.clientRect);
    state.m_dZoom = m_dZoom;
    state.getZoomBitmap = [this](CDC* target) { return GetZoomBitmap(target); };
    state.m_nPrintPage = m_nPrintPage;
    state.m_bLastPrintPage = m_bLastPrintPage;
    ::DrawCuttingSummary(pDC, pDoc, true, state);
    // The summary's reach is its depth; the width stays that of the last template drawn.
    m_nExtentY = state.m_nExtentY;
    m_bLastPrintPage = state.m_bLastPrintPage;
    if (state.m_bScrollRangesSet) {
        SetScrollRange(SB_VERT, 0, state.m_nVScrollMax, true);
        SetScrollRange(SB_HORZ, 0, state.m_nHScrollMax, true);
    }
}

void COstrandView::SanitizeRowValues() {
    const COstrandDoc* doc = GetDocument();
    if (doc == nullptr) {
        return;
    }
    for (CRowCollection* row = doc->GetFirstRow(); row != nullptr; row = row->GetNext()) {
        for (double& value : row->m_dValues) {
            // An infinity is no more a size than NaN is.
            if (!std::isfinite(value)) {
                value = 0.0;
            }
            value = std::fabs(value);
        }
    }
}

void COstrandView::ShowSponsorLater(const COstrandDoc& doc) {
    // A modal dialog must not run inside a paint: show it once this paint is over.
    QTimer::singleShot(0, this,
                       [this, path = doc.m_strSponsorPicturePath, url = doc.m_strSponsorUrl,
                        name = doc.m_strSponsorName]() {
                           if (m_pFrame != nullptr) {
                               m_pFrame->ShowSponsorDialog(path, url, name);
                           }
                       });
}

// ---- Rotation ----

void COstrandView::Rotate(int delta) {
    COstrandDoc* doc = GetDocument();
    if (doc == nullptr) {
        return;
    }
    const std::int64_t sum = std::int64_t{doc->m_nRotation} + delta;
    doc->m_nRotation = static_cast<int>(sum % 360);
    Invalidate();
}

bool COstrandView::TurnsInMode(int viewMode) {
    return !IsZoomedMode(viewMode) && viewMode != VIEW_PHOTO;
}

int COstrandView::FrameInterval() const {
    const QScreen* shownOn = screen();
    const double rate = shownOn != nullptr ? shownOn->refreshRate() : 0.0;
    const double hertz = std::isfinite(rate) && rate >= 1.0 ? std::min(rate, 1000.0) : 60.0;
    // Rounded up, so the timer never runs ahead of the screen.
    return std::max(1, static_cast<int>(std::ceil(1000.0 / hertz)));
}

void COstrandView::SetRotating(bool rotating) {
    m_bRotating = rotating;
    if (!rotating) {
        if (m_pRotationTimer != nullptr) {
            m_pRotationTimer->stop();
        }
        return;
    }
    if (m_pRotationTimer == nullptr) {
        m_pRotationTimer = new QTimer(this);
        m_pRotationTimer->setTimerType(Qt::PreciseTimer);
        connect(m_pRotationTimer, &QTimer::timeout, this, &COstrandView::OnRotationTimer);
    }
    m_bRotationStepDrawn = true;
    m_pRotationTimer->start(FrameInterval());
}

void COstrandView::OnRotationTimer() {
    COstrandDoc* doc = GetDocument();
    if (!m_bRotating) {
        SetRotating(false);
        return;
    }
    // One degree per frame the screen shows, and none while the last one waits for its paint.
    if (doc == nullptr || !TurnsInMode(doc->m_nViewMode) || !m_bRotationStepDrawn) {
        return;
    }
    m_bRotationStepDrawn = false;
    Rotate(1);
}

void COstrandView::OnRotateContinuous() {
    SetRotating(!m_bRotating);
    Invalidate();
}

void COstrandView::OnKillFocus() {
    if (!m_bRotating) {
        return;
    }
    SetRotating(false);
    Invalidate();  // a cutaway shows its walls again
}

namespace {

// The menu bar and what pops up over the window (menus, the species popup) only borrow the
// focus: it comes back to the view when they close.
bool IsMenuWidget(const QWidget* widget) {
    return widget != nullptr &&
           (qobject_cast<const QMenuBar*>(widget) != nullptr ||
            (widget->window() != nullptr && widget->window()->windowType() == Qt::Popup));
}

}  // namespace

void COstrandView::focusOutEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusOutEvent(event);
    if (event->reason() == Qt::PopupFocusReason || event->reason() == Qt::MenuBarFocusReason) {
        m_bFocusLent = true;
        return;
    }
    OnKillFocus();
}

void COstrandView::OnFocusChanged(QWidget* /*old*/, QWidget* now) {
    if (now == this) {
        m_bFocusLent = false;
        return;
    }
    // The focus a menu borrowed goes on to another widget rather than back: the view has lost
    // it after all. No widget at all is no such move: the window only lost its activation
    // while the menu closed, and gets its focus back with it.
    if (m_bFocusLent && now != nullptr && !IsMenuWidget(now)) {
        m_bFocusLent = false;
        OnKillFocus();
    }
}

// ---- Zoom ----

CBitmap* COstrandView::GetZoomBitmap(CDC* pDC) {
    return GetPaintBitmap(pDC, m_dZoom);
}

CBitmap* COstrandView::GetPaintBitmap(CDC* pDC, double scale) {
    const double zoom = std::isfinite(scale) && scale > 0.0 ? scale : 1.0;
    if (pDC == nullptr || pDC->IsPrinting() || CMyMemDC::DrawsStraight(pDC, zoom)) {
        return nullptr;
    }
    RECT clip;
    pDC->GetClipBox(&clip);
    pDC->LPtoDP(&clip);
    const int width = Trunc((clip.right - clip.left) / zoom);
    const int height = Trunc((clip.bottom - clip.top) / zoom);
    if (m_pZoomBitmap && width == m_sizeZoomBitmap.cx && height == m_sizeZoomBitmap.cy) {
        return m_pZoomBitmap.get();
    }
    if (width <= 0 || height <= 0) {
        return nullptr;
    }
    m_pZoomBitmap.reset();
    auto bitmap = std::make_unique<CBitmap>();
    if (!bitmap->CreateCompatibleBitmap(pDC, width, height)) {
        return nullptr;  // the off-screen surface makes its own, or draws unbuffered
    }
    m_pZoomBitmap = std::move(bitmap);
    m_sizeZoomBitmap = {width, height};
    return m_pZoomBitmap.get();
}

void COstrandView::SetZoom(double zoom) {
    if (!std::isfinite(zoom) || zoom <= 0.0) {
        return;
    }
    m_dZoom = zoom;
    Invalidate();
}

int COstrandView::ParseZoomPercent(std::string_view text) {
    // The box's text was always read into a 16-character buffer.
    text = text.substr(0, 15);
    if (const std::size_t percent = text.find('%'); percent != std::string_view::npos) {
        text = text.substr(0, percent);
    }
    std::size_t i = 0;
    while (i < text.size() && IsSpace(text[i])) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    std::int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value =
            std::min<std::int64_t>(value * 10 + (text[i] - '0'), std::numeric_limits<int>::max());
    }
    // A factor of zero or below has no picture to show.
    if (negative || value <= 0) {
        return 0;
    }
    return static_cast<int>(value);
}

void COstrandView::OnCbnSelchangeZoom() {
    if (m_pFrame == nullptr) {
        return;
    }
    OnCbnSelchangeZoom(m_pFrame->ZoomText());
}

void COstrandView::OnCbnSelchangeZoom(std::string_view text) {
    const int percent = ParseZoomPercent(text);
    if (percent == 0) {
        return;
    }
    m_dZoom = percent / 100.0;
    Invalidate();
}

// ---- Scrolling ----

QScrollBar* COstrandView::ScrollBar(int bar) const {
    return bar == SB_VERT ? verticalScrollBar() : horizontalScrollBar();
}

void COstrandView::Scroll(int bar, int code, int thumbPos) {
    if (code == SB_ENDSCROLL) {
        return;
    }
    QScrollBar* scrollBar = ScrollBar(bar);
    std::int64_t pos = scrollBar->value();
    switch (code) {
        case SB_LINEUP:
            pos -= kLineStep;
            break;
        case SB_LINEDOWN:
            pos += kLineStep;
            break;
        case SB_PAGEUP:
            pos -= kPageStep;
            break;
        case SB_PAGEDOWN:
            pos += kPageStep;
            break;
        case SB_THUMBPOSITION:
        case SB_THUMBTRACK:
            pos = thumbPos;
            break;
        case SB_TOP:
            pos = 0;
            break;
        case SB_BOTTOM:
            pos = scrollBar->maximum();
            break;
        default:
            break;
    }
    pos = std::clamp<std::int64_t>(pos, scrollBar->minimum(), scrollBar->maximum());
    scrollBar->setValue(static_cast<int>(pos));
    Invalidate();
}

void COstrandView::OnVScroll(int code, int thumbPos) {
    Scroll(SB_VERT, code, thumbPos);
}

void COstrandView::OnHScroll(int code, int thumbPos) {
    Scroll(SB_HORZ, code, thumbPos);
}

void COstrandView::OnScrollBarAction(int bar, int action) {
    int code = 0;
    switch (action) {
        case QAbstractSlider::SliderSingleStepSub:
            code = SB_LINEUP;
            break;
        case QAbstractSlider::SliderSingleStepAdd:
            code = SB_LINEDOWN;
            break;
        case QAbstractSlider::SliderPageStepSub:
            code = SB_PAGEUP;
            break;
        case QAbstractSlider::SliderPageStepAdd:
            code = SB_PAGEDOWN;
            break;
        case QAbstractSlider::SliderToMinimum:
            code = SB_TOP;
            break;
        case QAbstractSlider::SliderToMaximum:
            code = SB_BOTTOM;
            break;
        case QAbstractSlider::SliderMove:
            code = SB_THUMBTRACK;
            break;
        default:
            return;
    }
    // The bar has moved its slider already but not its value: the value is the position
    // before the action, and setting it here overrides the bar's own step.
    const int thumbPos = ScrollBar(bar)->sliderPosition();
    if (bar == SB_VERT) {
        OnVScroll(code, thumbPos);
    } else {
        OnHScroll(code, thumbPos);
    }
}

void COstrandView::OnMouseWheel(int delta) {
    const int code = delta < 0 ? SB_LINEDOWN : SB_LINEUP;
    // Step towards zero, one line per begun notch; once the bar stops moving the remaining
    // lines would not move it either.
    while (delta != 0) {
        const int before = GetScrollPos(SB_VERT);
        OnVScroll(code);
        delta = delta < 0 ? std::min(delta + kWheelDelta, 0) : std::max(delta - kWheelDelta, 0);
        if (GetScrollPos(SB_VERT) == before) {
            break;
        }
    }
}

void COstrandView::wheelEvent(QWheelEvent* event) {
    OnMouseWheel(event->angleDelta().y());
    event->accept();
}

bool COstrandView::eventFilter(QObject* watched, QEvent* event) {
    // The wheel over a scroll bar scrolls the view by the view's rule, not the bar's.
    if (event->type() == QEvent::Wheel &&
        (watched == verticalScrollBar() || watched == horizontalScrollBar())) {
        OnMouseWheel(static_cast<QWheelEvent*>(event)->angleDelta().y());
        return true;
    }
    return QAbstractScrollArea::eventFilter(watched, event);
}

void COstrandView::SetScrollRange(int bar, int minPos, int maxPos, bool redraw) {
    (void)redraw;
    if (bar == SB_BOTH) {
        SetScrollRange(SB_HORZ, minPos, maxPos);
        SetScrollRange(SB_VERT, minPos, maxPos);
        return;
    }
    ScrollBar(bar)->setRange(minPos, std::max(minPos, maxPos));
}

void COstrandView::GetScrollRange(int bar, int* minPos, int* maxPos) const {
    const QScrollBar* scrollBar = ScrollBar(bar);
    if (minPos != nullptr) {
        *minPos = scrollBar->minimum();
    }
    if (maxPos != nullptr) {
        *maxPos = scrollBar->maximum();
    }
}

int COstrandView::GetScrollPos(int bar) const {
    return ScrollBar(bar)->value();
}

int COstrandView::SetScrollPos(int bar, int pos, bool redraw) {
    (void)redraw;
    QScrollBar* scrollBar = ScrollBar(bar);
    const int previous = scrollBar->value();
    scrollBar->setValue(pos);
    return previous;
}

void COstrandView::EnableScrollBarCtrl(int bar, bool enable) {
    if (enable) {
        return;
    }
    if (bar == SB_HORZ || bar == SB_BOTH) {
        horizontalScrollBar()->setRange(0, 0);
    }
    if (bar == SB_VERT || bar == SB_BOTH) {
        verticalScrollBar()->setRange(0, 0);
    }
}

void COstrandView::keyPressEvent(QKeyEvent* event) {
    // Keys from the panel's edits reach the view while the edit keeps the focus.
    if (m_pFrame != nullptr) {
        m_pFrame->CommitPanelEdits();
    }
    // A key the frame's accelerators own means that command here too, also while the command
    // is disabled (Ctrl+V with nothing copied is no V).
    if (m_pFrame != nullptr && m_pFrame->TranslateAccelerator(event->keyCombination())) {
        event->accept();
        return;
    }
    if (OnKeyDown(event->key(), event->modifiers())) {
        event->accept();
        return;
    }
    // Keys edit the design; they never scroll the view.
    QWidget::keyPressEvent(event);
}

// ---- Golden-ratio ruler ----

CGoldenRuler* COstrandView::CreateGoldenRuler() {
    return new CGoldenRuler(this);  // a child of the drawing area, deleted with it
}

void COstrandView::FitGoldenRuler(const RECT& rect) {
    m_pGoldenRuler->FitClientToRect(&rect);
}

void COstrandView::HideGoldenRuler() {
    if (m_pGoldenRuler != nullptr && m_pGoldenRuler->isVisibleTo(this)) {
        OnViewShowGoldenRatio();
    }
}

void COstrandView::OnViewShowGoldenRatio() {
    if (m_pGoldenRuler == nullptr) {
        m_pGoldenRuler = CreateGoldenRuler();
        if (m_pGoldenRuler == nullptr) {
            return;
        }
    }
    if (m_pGoldenRuler->isVisibleTo(this)) {
        m_pGoldenRuler->hide();
        Invalidate();
        return;
    }
    const COstrandDoc* doc = GetDocument();
    if (doc == nullptr) {
        return;
    }
    RECT rect;
    if (GetVesselRect(*doc, &rect)) {
        FitGoldenRuler(rect);
    }
    m_pGoldenRuler->show();
    Invalidate();
}

bool COstrandView::GetVesselRect(const COstrandDoc& doc, RECT* rect) {
    const CRowCollection* first = doc.GetFirstRow();
    if (first == nullptr || !first->m_pSegment) {
        return false;
    }
    CQuad outline;
    first->m_pSegment->GetOutline(outline);
    const auto& p = outline.m_pts;
    // The bottom stays the first (lowest) row's; blank rows have no wall to measure.
    RECT r{p[CQuad::kBottomLeft].x, p[CQuad::kTopRight].y, p[CQuad::kBottomRight].x,
           p[CQuad::kBottomLeft].y};
    for (const CRowCollection* row = first; row != nullptr; row = row->GetNext()) {
        if (!row->m_pSegment || dynamic_cast<const CBlankSegment*>(row->m_pSegment.get())) {
            continue;
        }
        row->m_pSegment->GetOutline(outline);
        r.left = std::min({r.left, p[CQuad::kBottomLeft].x, p[CQuad::kTopLeft].x});
        r.right = std::max({r.right, p[CQuad::kBottomRight].x, p[CQuad::kTopRight].x});
        r.top = std::min(r.top, p[CQuad::kTopRight].y);
    }
    *rect = r;
    return true;
}

// ---- Project properties ----

void COstrandView::OnProjectProperties() {
    COstrandDoc* doc = GetDocument();
    if (doc == nullptr || m_pFrame == nullptr) {
        return;
    }
    ProjectProperties values = ProjectPropertiesFromDocument(*doc);
    if (!m_pFrame->EditProjectProperties(values)) {
        return;
    }
    ApplyProjectProperties(*doc, values);
    Invalidate();
    doc->RefreshFrame(false);
}

// ---- Update rules ----

CommandState COstrandView::OnUpdateZoom() const {
    const COstrandDoc* doc = GetDocument();
    return {doc != nullptr && IsZoomedMode(doc->m_nViewMode), false};
}

CommandState COstrandView::OnUpdateRotate() const {
    const COstrandDoc* doc = GetDocument();
    return {doc != nullptr && !IsZoomedMode(doc->m_nViewMode), false};
}

CommandState COstrandView::OnUpdateRotateContinuous() const {
    return {OnUpdateRotate().enabled, m_bRotating};
}

CommandState COstrandView::OnUpdateViewShowGoldenRatio() const {
    const COstrandDoc* doc = GetDocument();
    if (doc == nullptr) {
        return {};
    }
    const bool vesselMode = doc->m_nViewMode == VIEW_VESSEL || doc->m_nViewMode == VIEW_CUTAWAY;
    const bool shown = m_pGoldenRuler != nullptr && m_pGoldenRuler->isVisibleTo(this);
    return {vesselMode, shown};
}

// ---- Cursor ----

std::optional<Qt::CursorShape> COstrandView::OnSetCursor(bool leftButtonDown) const {
    const COstrandDoc* doc = GetDocument();
    if (doc == nullptr || doc->m_nViewMode != VIEW_VESSEL) {
        return std::nullopt;
    }
    return leftButtonDown ? Qt::ClosedHandCursor : Qt::PointingHandCursor;
}

void COstrandView::UpdateCursor(bool leftButtonDown) {
    if (const std::optional<Qt::CursorShape> shape = OnSetCursor(leftButtonDown)) {
        viewport()->setCursor(*shape);
    } else {
        viewport()->unsetCursor();
    }
}

namespace {

POINT PointOf(const QMouseEvent& event) {
    const QPoint p = event.position().toPoint();
    return POINT{p.x(), p.y()};
}

}  // namespace

void COstrandView::mousePressEvent(QMouseEvent* event) {
    if (m_pFrame != nullptr) {
        m_pFrame->CommitPanelEdits();
    }
    UpdateCursor(event->button() == Qt::LeftButton);
    QAbstractScrollArea::mousePressEvent(event);
    if (event->button() == Qt::LeftButton) {
        OnLButtonDown(event->modifiers(), PointOf(*event));
    } else if (event->button() == Qt::RightButton) {
        OnRButtonDown(event->modifiers(), PointOf(*event));
    }
}

void COstrandView::mouseDoubleClickEvent(QMouseEvent* event) {
    // The first click of the pair has been handled as a click already.
    if (m_pFrame != nullptr) {
        m_pFrame->CommitPanelEdits();
    }
    UpdateCursor(event->button() == Qt::LeftButton);
    // A quick second right click is no new paint.
    if (event->button() == Qt::LeftButton) {
        OnLButtonDblClk(event->modifiers(), PointOf(*event));
    }
}

void COstrandView::mouseMoveEvent(QMouseEvent* event) {
    UpdateCursor(false);
    QAbstractScrollArea::mouseMoveEvent(event);
}

void COstrandView::mouseReleaseEvent(QMouseEvent* event) {
    UpdateCursor(false);
    QAbstractScrollArea::mouseReleaseEvent(event);
}
