// Fitting the rows to the overlay: each row's diameters are read off the curve that the last
// drawing recorded, at the height where that drawing put the row.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include "document/ostrand_doc.h"
#include "model/quad.h"
#include "model/segment.h"
#include "resources/string_ids.h"
#include "view/ostrand_view.h"

namespace {

// Larger than any inner radius: "none found yet".
constexpr double kNoInnerRadius = 9999.0;

// The five heights of a band: its top and four steps of a quarter of its height.
template <typename Visit>
void ForBandHeights(int yTop, int yBottom, Visit visit) {
    const std::int64_t step = (std::int64_t{yBottom} - yTop) / 4;
    for (int i = 0; i <= 4; ++i) {
        visit(static_cast<double>(yTop + i * step));
    }
}

}  // namespace

double COstrandView::GetOverlayRadius(double y, bool outer) {
    double best = outer ? 0.0 : kNoInnerRadius;
    bool found = false;
    for (std::size_t i = 0; i + 1 < m_overlayPoints.size(); ++i) {
        const DP* a = &m_overlayPoints[i];
        const DP* b = &m_overlayPoints[i + 1];
        if (a->y > b->y) {
            std::swap(a, b);
        }
        // A level segment has no single x at its height.
        if (!(a->y <= y && y <= b->y) || a->y == b->y) {
            continue;
        }
        const double t = a->x + (y - a->y) * (b->x - a->x) / (b->y - a->y);
        if (outer ? t >= best : t < best) {
            best = t;
            found = true;
            m_overlayPoints[i].bHit = 1;
        }
    }
    const COstrandDoc* doc = GetDocument();
    if (!found || doc == nullptr) {
        return 0.0;
    }
    // Pixels back to inches: the curve was drawn at m_dOverlayScale pixels per profile unit.
    const double inches = best * doc->m_dProfileScale / m_dOverlayScale;
    return std::isfinite(inches) ? inches : 0.0;
}

double COstrandView::GetOverlayOuterRadius(double y) {
    return GetOverlayRadius(y, true);
}

double COstrandView::GetOverlayInnerRadius(double y) {
    return GetOverlayRadius(y, false);
}

double COstrandView::GetMaxOverlayRadius(int yTop, int yBottom) {
    double largest = 0.0;
    ForBandHeights(yTop, yBottom,
                   [&](double y) { largest = std::max(largest, GetOverlayOuterRadius(y)); });
    return largest;
}

double COstrandView::GetMinOverlayRadius(int yTop, int yBottom) {
    if (std::int64_t{yBottom} - yTop < 1) {
        return 0.0;
    }
    double smallest = kNoInnerRadius;
    ForBandHeights(yTop, yBottom, [&](double y) {
        const double r = GetOverlayInnerRadius(y);
        if (r != 0.0 && r < smallest) {
            smallest = r;
        }
    });
    return smallest == kNoInnerRadius ? 0.0 : smallest;
}

void COstrandView::OnFitToOverlay() {
    COstrandDoc* doc = GetDocument();
    if (doc == nullptr || doc->GetCurrentPlan() == nullptr) {
        return;
    }
    bool changed = false;
    for (CRowCollection* row = doc->GetFirstRow(); row != nullptr; row = row->GetNext()) {
        const CSegment* segment = row->m_pSegment.get();
        const unsigned type = row->m_nType;
        // Only rings with a single outside diameter follow the curve.
        if (segment == nullptr || type == res::IDS_RING_BLANK_SPACE ||
            type == res::IDS_RING_STAVE || type == res::IDS_RING_COMPOUND) {
            continue;
        }
        CQuad outline;
        segment->GetOutline(outline);
        const int yTop = outline.m_pts[CQuad::kTopRight].y;
        const int yBottom = outline.m_pts[CQuad::kBottomRight].y;

        const double r = GetMaxOverlayRadius(yTop, yBottom);
        if (r <= 0.0) {
            continue;
        }
        const int od = COstrandDoc::GetDimensionIndex(row->m_nType, res::IDS_OUTSIDE_DIAMETER);
        if (od >= 0) {
            row->m_dValues[od] = 2.0 * r;
            changed = true;
        }
        if (type == res::IDS_RING_DISK) {
            continue;
        }
        const double ri = GetMinOverlayRadius(yTop, yBottom);
        if (const int id = COstrandDoc::GetDimensionIndex(row->m_nType, res::IDS_INSIDE_DIAMETER);
            id >= 0) {
            row->m_dValues[id] = ri > 0.0 ? 2.0 * ri : 0.0;
            changed = true;
        }
    }
    if (changed) {
        // New diameters are a change to the design: closing must offer to save them, and the
        // Dimensions panel must not go on showing the old ones.
        doc->SetModifiedFlag(true);
        if (DocumentFrame* frame = doc->GetFrame()) {
            frame->FillRowPanel();
        }
    }
    Invalidate();
}
