// The overlay profile drawn over the vessel: a marker at every node and a closed smooth curve
// through them, on the right of the centre line and mirrored on the left. The right half is
// kept as a polyline of screen points for fitting the rows to it.
#include "view/overlay_drawing.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "document/ostrand_doc.h"
#include "view/ostrand_view.h"

namespace {

int Sum(int a, int b) {
    return Trunc(static_cast<double>(a) + b);
}

// The cubic of one interval, per coordinate, stepped by forward differences in single
// precision. Fitting rows to the overlay reads these same points, so where they fall decides
// the fitted sizes.
struct Stepper {
    float value;
    float d1;
    float d2;
    float d3;

    Stepper(double p0, double p1, double p2, double p3, double h) {
        const double a = 0.5 * (-p0 + 3.0 * p1 - 3.0 * p2 + p3);
        const double b = 0.5 * (2.0 * p0 - 5.0 * p1 + 4.0 * p2 - p3);
        const double c = 0.5 * (p2 - p0);
        value = static_cast<float>(p1);
        d1 = static_cast<float>(((a * h + b) * h + c) * h);
        d2 = static_cast<float>((2.0 * b + 6.0 * a * h) * h * h);
        d3 = static_cast<float>(6.0 * a * h * h * h);
    }

    float Next() {
        value += d1;
        d1 += d2;
        d2 += d3;
        return value;
    }
};

}  // namespace

namespace overlay {

// The document holds no more nodes than are drawn.
static_assert(kMaxCurvePoints == COstrandDoc::kMaxProfileNodes);

int DrawnProfileSteps(int steps, std::size_t nodeCount) {
    if (nodeCount == 0 || nodeCount > static_cast<std::size_t>(kMaxCurvePoints)) {
        return 0;
    }
    const auto nodes = static_cast<std::int64_t>(nodeCount);
    std::int64_t drawn = std::clamp(steps, 1, kMaxProfileSteps);
    if (nodes * drawn > kMaxCurvePoints) {
        drawn = std::max<std::int64_t>(1, kMaxCurvePoints / nodes);
    }
    return static_cast<int>(drawn);
}

}  // namespace overlay

bool COstrandView::IsOverlayShown() const {
    const COstrandDoc* doc = GetDocument();
    return doc != nullptr && m_bShowOverlay && doc->HasProfile();
}

void COstrandView::DrawOverlay(CDC* pDC, COstrandDoc* pDoc, double pixelsPerInch) {
    RECT client;
    GetClientRect(&client);
    DrawOverlay(pDC, pDoc, pixelsPerInch, client);
}

void COstrandView::DrawOverlay(CDC* pDC, COstrandDoc* pDoc, double pixelsPerInch,
                               const RECT& client) {
    if (pDC == nullptr || pDoc == nullptr || !pDoc->HasProfile() || pDoc->m_nProfileNodes < 3) {
        return;
    }
    // The list itself decides how far the drawing walks, whatever count the source announced.
    const std::vector<PROFILENODE> nodes(pDoc->m_profile.begin(), pDoc->m_profile.end());
    const std::size_t count = nodes.size();
    const int steps = overlay::DrawnProfileSteps(pDoc->m_nProfileSteps, count);
    // Until the overlay has been sized it has no scale, and a curve of no size fits nothing.
    const double s = pDoc->m_dProfileScale * pixelsPerInch;
    if (count < 3 || steps == 0 || !std::isfinite(s) || s <= 0.0) {
        return;
    }

    CBrush nodeBrush(m_crOverlayNodes);
    CPen dottedPen(PS_DOT, 0, m_crOverlayNodes);
    CPen curvePen(PS_SOLID, m_nOverlayPenWidth, m_crOverlayLine);
    if (nodeBrush.GetSafeHandle() == nullptr || dottedPen.GetSafeHandle() == nullptr ||
        curvePen.GetSafeHandle() == nullptr) {
        return;
    }

    pDC->SetBkColor(m_crOverlayBack);
    CGdiObject* const oldPen = pDC->SelectStockObject(BLACK_PEN);
    CBrush* const oldBrush = pDC->SelectObject(&nodeBrush);

    RECT frame = client;
    if (pDC->IsPrinting()) {
        frame.left = 0;
        frame.right = pDC->GetDeviceCaps(HORZRES);
        frame.bottom = pDC->GetDeviceCaps(VERTRES);
    }
    m_dOverlayScale = s;
    const int cx = Trunc((static_cast<double>(frame.right) - frame.left) / 2.0);
    const int maxY = std::max_element(nodes.begin(), nodes.end(), [](const auto& a, const auto& b) {
                         return a.y < b.y;
                     })->y;
    // The lowest node lands 5 pixels above the bottom edge.
    const int baseY = Trunc(static_cast<double>(frame.bottom) - Trunc(maxY * s) -
                            static_cast<double>(frame.top) - 5);
    const double d = m_nOverlayPenWidth + 2.0;

    m_overlayPoints.clear();

    for (const double sign : {1.0, -1.0}) {
        const PROFILENODE& head = nodes.front();
        pDC->MoveTo(Sum(cx, Trunc(sign * head.x * s)), Sum(head.y, baseY));

        pDC->SelectStockObject(BLACK_PEN);
        pDC->SelectObject(&nodeBrush);
        for (const PROFILENODE& node : nodes) {
            pDC->Ellipse(
                Sum(cx, Trunc((node.x - d) * sign * s)), Sum(baseY, Trunc((node.y - d) * s)),
                Sum(cx, Trunc((node.x + d) * sign * s)), Sum(baseY, Trunc((node.y + d) * s)));
        }

        pDC->SelectObject(&dottedPen);
        pDC->LineTo(Sum(cx, Trunc(sign * head.x * s)), Sum(baseY, Trunc(head.y * s)));

        // A closed uniform Catmull-Rom spline in list order: the interval from p1 to p2 of each
        // window of four nodes, the window wrapping round from the tail to the head.
        pDC->SelectObject(&curvePen);
        for (std::size_t i = 0; i < count; ++i) {
            const PROFILENODE& p0 = nodes[i];
            const PROFILENODE& p1 = nodes[(i + 1) % count];
            const PROFILENODE& p2 = nodes[(i + 2) % count];
            const PROFILENODE& p3 = nodes[(i + 3) % count];
            // An anchor is a corner: both intervals that touch it are straight.
            const bool straight = p1.anchor != 0 || p2.anchor != 0;
            const int m = straight ? 1 : steps;
            const double h = 1.0 / m;
            Stepper x(p0.x, p1.x, p2.x, p3.x, h);
            Stepper y(p0.y, p1.y, p2.y, p3.y, h);
            pDC->MoveTo(Sum(cx, Trunc(sign * p1.x * s)), Sum(baseY, Trunc(p1.y * s)));
            for (int k = 0; k < m; ++k) {
                const int px = Sum(cx, Trunc(x.Next() * sign * s));
                const int py = Sum(baseY, Trunc(y.Next() * s));
                pDC->LineTo(px, py);
                if (sign > 0.0 && py >= 0) {
                    // Where the curve overshoots the axis the wall has no radius left.
                    m_overlayPoints.push_back({px >= cx ? static_cast<double>(px - cx) : 0.0,
                                               static_cast<double>(py), 0, 0});
                }
            }
        }
    }

    pDC->SelectObject(oldBrush);
    pDC->SelectObject(oldPen);
    if (!m_overlayPoints.empty()) {
        m_overlayPoints.push_back(m_overlayPoints.front());
    }
}

void COstrandView::OnViewShow3dOverlay() {
    m_bShowOverlay = !m_bShowOverlay;
    Invalidate();
}

CommandState COstrandView::OnUpdateViewShow3dOverlay() const {
    const COstrandDoc* doc = GetDocument();
    return {doc != nullptr && doc->HasProfile(), m_bShowOverlay};
}
