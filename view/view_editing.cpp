// Editing the design with the mouse and the keyboard: selecting rows and segments by clicking
// what the vessel, cutaway and ring views drew, the active row by a double-click, dimension
// steps, row steps and ring types from the keys, and the Dimensions panel's New Row and Delete
// Row.
#include <QCoreApplication>
#include <QMetaObject>
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "document/ostrand_doc.h"
#include "model/number_text.h"
#include "model/quad.h"
#include "model/segment.h"
#include "platform/ui.h"
#include "resources/string_ids.h"
#include "resources/string_table.h"
#include "view/ostrand_view.h"
#include "view/view_frame.h"

namespace {

// Amounts OnKeyDown passes to AdjustDimension. Left and Right use the diameter steps, Ctrl+Up and
// Ctrl+Down the height steps, and Shift picks the larger of each pair.
constexpr double kDiameterStep = 0.125;
constexpr double kDiameterShiftStep = 0.5;
constexpr double kHeightStep = 0.0625;
constexpr double kHeightShiftStep = 0.25;
// The slope has no Shift step: a compound ring's slope moves by 1 either way.
constexpr double kSlopeStep = 1.0;

// The segments of a ring that clicks and paints reach: those the drawings draw one by one.
int ReachableSegments(const CSegment& segment) {
    // A negative count becomes 0, so loops from 1 to the result do not run. In a ring with more
    // than kMaxDrawnSegments, clicks neither pick nor clear the segments past that number.
    return std::clamp(segment.GetSegmentCount(), 0, CSegment::kMaxDrawnSegments);
}

// Rings whose segments can be picked one by one.
bool HasPickableSegments(const CSegment* segment) {
    // Accepts null, so callers can pass a row's segment unchecked. A ring left with one reachable
    // segment has nothing to choose between and is refused.
    return segment != nullptr && segment->IsSegmented() && ReachableSegments(*segment) >= 2;
}

}  // namespace

// ---- Which drawing the quads belong to

bool COstrandView::HitLayoutMatches(HitKind kind) const {
    // The quads that clicks are tested against are left in the segments by the last drawing, and
    // m_hitLayout notes which view, plan and row that drawing showed. They count only while the
    // document still shows the same. A paint still pending is not seen here; EnsureHitLayout looks
    // at that.
    const COstrandDoc* doc = GetDocument();
    if (doc == nullptr || !m_hitLayout.valid || m_hitLayout.viewMode != doc->m_nViewMode) {
        return false;
    }
    switch (kind) {
        case HitKind::Rows:
            return m_hitLayout.plan == doc->GetCurrentPlan() &&
                   (m_hitLayout.viewMode == VIEW_VESSEL || m_hitLayout.viewMode == VIEW_CUTAWAY);
        // This case lists the views to refuse, so a view mode added later passes unless it is
        // added here; the Rows case works the other way round.
        case HitKind::VesselSegments:
            // The cutaway draws walls, not segments: it lays out no segment quads.
            return m_hitLayout.plan == doc->GetCurrentPlan() &&
                   m_hitLayout.viewMode != VIEW_CUTAWAY && m_hitLayout.viewMode != VIEW_SEGMENT &&
                   m_hitLayout.viewMode != VIEW_SUMMARY && m_hitLayout.viewMode != VIEW_PHOTO &&
                   m_hitLayout.viewMode != VIEW_RING;
        case HitKind::RingSegments:
            // Compares the row instead of the plan: moving to another row of the same plan already
            // makes these quads stale.
            return m_hitLayout.viewMode == VIEW_RING && m_hitLayout.row == doc->GetCurrentRow();
    }
    return false;
}

// Brings the quads up to date before a hit test, and answers whether they can be used. Callers
// must heed the answer, since the drawing may still not be of the wanted kind afterwards.
bool COstrandView::EnsureHitLayout(HitKind kind) {
    if ((m_bPaintPending || !HitLayoutMatches(kind)) && viewport()->isVisible()) {
        // repaint() paints before it returns, so the check below sees the new layout; update()
        // would only queue the paint. A hidden viewport is left alone, and the answer then rests
        // on the last drawing.
        viewport()->repaint();
    }
    return HitLayoutMatches(kind);
}

// ---- Rows

CRowCollection* COstrandView::HitTestRow(int x, int y) {
    COstrandDoc* doc = GetDocument();
    if (doc == nullptr || doc->GetCurrentPlan() == nullptr || !EnsureHitLayout(HitKind::Rows)) {
        return nullptr;
    }
    // Rows run from the bottom of the vessel up, so where two rows both accept the point the lower
    // one wins. Null means a miss, or that no usable drawing exists.
    for (CRowCollection* row = doc->GetFirstRow(); row != nullptr; row = row->GetNext()) {
        if (row->m_pSegment && row->m_pSegment->HitTestY(x, y)) {
            return row;
        }
    }
    return nullptr;
}

// Sets the flags directly instead of calling SelectRow for each row, and leaves m_pActiveRow and
// the selection mode as they are.
void COstrandView::SelectAllRows() {
    COstrandDoc* doc = GetDocument();
    if (doc == nullptr) {
        return;
    }
    for (CRowCollection* row = doc->GetFirstRow(); row != nullptr; row = row->GetNext()) {
        if (row->m_pSegment) {
            row->m_pSegment->m_bSelected = true;
        }
    }
    Invalidate();
}

// ---- Keys

bool COstrandView::OnKeyDown(int key, Qt::KeyboardModifiers modifiers) {
    // Keys held with Alt belong to the menus.
    if (modifiers.testFlag(Qt::AltModifier)) {
        return false;
    }
    const bool shift = modifiers.testFlag(Qt::ShiftModifier);
    const bool ctrl = modifiers.testFlag(Qt::ControlModifier);
    COstrandDoc* doc = GetDocument();
    ViewFrame* frame = GetFrame();
    // The frame may be missing; the dimension keys then change nothing but still count as handled.
    const auto adjust = [frame](int labelId, double delta) {
        if (frame != nullptr) {
            frame->AdjustDimension(labelId, delta);
        }
    };
    const auto ringType = [frame](unsigned typeId) {
        if (frame != nullptr) {
            frame->SelectRingType(typeId);
        }
    };

    switch (key) {
        case Qt::Key_Left:
        case Qt::Key_Right: {
            // Left enlarges and Right reduces: Shift+Left gives 0.5 * 1 = +0.5, plain Right 0.125
            // * -1 = -0.125.
            const double step =
                (shift ? kDiameterShiftStep : kDiameterStep) * (key == Qt::Key_Left ? 1.0 : -1.0);
            if (ctrl) {
                // The inside diameter is what the wall profile shows.
                if (doc != nullptr && !doc->m_bShowWallProfile) {
                    doc->m_bShowWallProfile = true;
                    Invalidate();
                }
                adjust(res::IDS_INSIDE_DIAMETER, step);
                adjust(res::IDS_UPPER_OUTSIDE_DIAMETER, step);
            } else {
                adjust(res::IDS_OUTSIDE_DIAMETER, step);
                adjust(res::IDS_LOWER_OUTSIDE_DIAMETER, step);
            }
            return true;
        }
        case Qt::Key_Up:
        case Qt::Key_Down: {
            const bool up = key == Qt::Key_Up;
            if (ctrl) {
                // Which dimension changes depends on the ring's type, so a current row is needed
                // here, unlike for Left and Right.
                const CRowCollection* row = doc != nullptr ? doc->GetCurrentRow() : nullptr;
                if (row == nullptr) {
                    return true;
                }
                const double sign = up ? 1.0 : -1.0;
                // Shift+Ctrl+Down, for example, gives 0.25 * -1 = -0.25.
                const double step = (shift ? kHeightShiftStep : kHeightStep) * sign;
                if (row->m_nType == res::IDS_RING_STAVE) {
                    adjust(res::IDS_HEIGHT_OF_STAVE, step);
                } else if (row->m_nType == res::IDS_RING_COMPOUND) {
                    adjust(res::IDS_DESIRED_COMPOUND_SLOPE, kSlopeStep * sign);
                } else {
                    // The remaining types share this branch: all three labels are sent without
                    // asking which one the ring uses.
                    adjust(res::IDS_RING_THICKNESS, step);
                    adjust(res::IDS_HEIGHT_OF_SPACE, step);
                    adjust(res::IDS_BOARD_THICKNESS, step);
                }
                return true;
            }
            const CPlan* plan = doc != nullptr ? doc->GetCurrentPlan() : nullptr;
            if (frame == nullptr || plan == nullptr) {
                return true;
            }
            // The step starts from the number in the panel's text, not from the document's current
            // row, and stays within 1 and the row count. With 5 rows, Up at 5 does nothing; if the
            // text says 9, Up does nothing and Down writes 8.
            const std::int64_t number = numtext::ParseLeadingInt64(frame->RowNumberText());
            if (up && number < plan->GetRowCount()) {
                frame->SetRowNumberText(std::to_string(number + 1));
            } else if (!up && number > 1) {
                frame->SetRowNumberText(std::to_string(number - 1));
            }
            return true;
        }
        // The queued call belongs to this view, so Qt drops it if the view is destroyed first.
        // OnDeleteRow waits on a prompt, which therefore does not open inside the key handler.
        case Qt::Key_Delete:
            // After this key has been handled, as a posted command would be.
            QMetaObject::invokeMethod(this, &COstrandView::OnDeleteRow, Qt::QueuedConnection);
            return true;
        // A without Ctrl does nothing but still counts as handled.
        case Qt::Key_A:
            if (ctrl) {
                SelectAllRows();
            }
            return true;
        // The ring-type letters, R and X work with or without Ctrl; Shift matters only to X, where
        // it widens the reset to the whole plan.
        case Qt::Key_B:
            ringType(res::IDS_RING_BLANK_SPACE);
            return true;
        case Qt::Key_C:
            ringType(res::IDS_RING_COMPOUND);
            return true;
        case Qt::Key_D:
            ringType(res::IDS_RING_DISK);
            return true;
        case Qt::Key_F:
            ringType(res::IDS_RING_FLAT);
            return true;
        case Qt::Key_O:
            ringType(res::IDS_RING_OPEN_SEGMENT);
            return true;
        case Qt::Key_S:
            ringType(res::IDS_RING_STAVE);
            return true;
        case Qt::Key_V:
            ringType(res::IDS_RING_VENEER);
            return true;
        case Qt::Key_W:
            ringType(res::IDS_RING_WHEEL);
            return true;
        case Qt::Key_R:
            OnRotateContinuous();
            return true;
        case Qt::Key_X:
            ResetSegmentSpecies(shift);
            return true;
        default:
            return false;
    }
}

// Takes away the species set on single segments, in the current row or the whole plan. Even the
// whole-plan reset needs a current row; without one nothing is asked or changed.
void COstrandView::ResetSegmentSpecies(bool wholePlan) {
    COstrandDoc* doc = GetDocument();
    CRowCollection* current = doc != nullptr ? doc->GetCurrentRow() : nullptr;
    if (current == nullptr) {
        return;
    }
    const unsigned question = wholePlan ? res::IDS_RESET_BOWL_SPECIES : res::IDS_RESET_ROW_SPECIES;
    // Any answer but Yes leaves the design as it was.
    if (platform::CurrentUi().MessageBox(res::LoadString(question), platform::MB_YESNO) !=
        platform::IDYES) {
        return;
    }
    // Becomes true once a record that had a species is cleared, so a reset that finds nothing to
    // clear does not mark the document modified.
    bool changed = false;
    const auto reset = [&changed](CRowCollection* row) {
        if (!row->m_pSegment) {
            return;
        }
        // Only records already made can hold a species of their own.
        const int count = row->m_pSegment->GetSegmentCount();
        for (const auto& record : row->m_pSegment->GetIndividualSegments()) {
            // Records numbered beyond the ring's present count keep their species: with 12
            // segments, record 13 is left alone.
            if (record->m_nNumber >= 1 && record->m_nNumber <= count) {
                // Must come before SetSpecies, which wipes what is tested here.
                changed |= record->GetSpecies() != nullptr;
                record->SetSpecies(nullptr);
            }
        }
    };
    if (wholePlan) {
        for (CRowCollection* row = doc->GetFirstRow(); row != nullptr; row = row->GetNext()) {
            reset(row);
        }
    } else {
        reset(current);
    }
    if (changed) {
        doc->SetModifiedFlag(true);
    }
    Invalidate();
}

// ---- Clicks

void COstrandView::OnLButtonDown(Qt::KeyboardModifiers modifiers, POINT point) {
    // Routes a click by view and selection mode. The segment, summary and photo views ignore
    // clicks, and the ring view has its own handler because its quads are zoomed.
    COstrandDoc* doc = GetDocument();
    if (doc == nullptr) {
        return;
    }
    switch (doc->m_nViewMode) {
        case VIEW_SEGMENT:
        case VIEW_SUMMARY:
        case VIEW_PHOTO:
            return;
        case VIEW_RING:
            RingClick(modifiers, point);
            return;
        default:
            break;
    }

    const bool ctrl = modifiers.testFlag(Qt::ControlModifier);
    const bool shift = modifiers.testFlag(Qt::ShiftModifier);
    if (doc->m_nSelectionMode == SEL_ROWS) {
        // Ctrl is tested first, so Ctrl+Shift toggles one row instead of adding a range. A click
        // that hits no row leaves the selection alone.
        if (ctrl) {
            if (CRowCollection* hit = HitTestRow(point.x, point.y)) {
                if (hit->m_pSegment && hit->m_pSegment->m_bSelected) {
                    COstrandDoc::DeselectRow(hit);
                } else {
                    doc->SelectRow(hit);
                }
            }
        } else if (shift) {
            if (CRowCollection* hit = HitTestRow(point.x, point.y)) {
                AddRowRangeToSelection(hit);
            }
        } else {
            // A plain click picks segments.
            doc->m_nSelectionMode = SEL_SEGMENTS;
        }
    }
    // A separate test, not an else: a plain click in row mode has just switched the mode above,
    // and this same click must go on to pick the segment.
    if (doc->m_nSelectionMode == SEL_SEGMENTS) {
        VesselSegmentClick(modifiers, point);
    }
    Invalidate();
}

// Adds the rows from the current one to hit, which must not be null; rows already selected stay
// so.
void COstrandView::AddRowRangeToSelection(CRowCollection* hit) {
    COstrandDoc* doc = GetDocument();
    CRowCollection* current = doc->GetCurrentRow();
    if (current != nullptr && current != hit) {
        // Direction is settled once, before SelectRow is first called. From row 2 to row 5 the
        // loop selects 2, 3, 4; from 5 to 2 it selects 5, 4, 3.
        const bool upwards = doc->GetRowNumber(current) < doc->GetRowNumber(hit);
        for (CRowCollection* row = current; row != nullptr && row != hit;
             row = upwards ? row->GetNext() : doc->GetPreviousRow(row)) {
            doc->SelectRow(row);
        }
    }
    // Selected outside the loop, so hit comes last in either direction and is covered even when
    // there is no current row or it is the current row.
    doc->SelectRow(hit);
}

// Toggles the segment under the point and, on a plain click, clears the others in the same pass.
// Ctrl or Shift keeps the others. A plain click on a selected segment therefore leaves nothing
// selected among the reachable segments.
void COstrandView::VesselSegmentClick(Qt::KeyboardModifiers modifiers, POINT point) {
    COstrandDoc* doc = GetDocument();
    const bool ctrl = modifiers.testFlag(Qt::ControlModifier);
    const bool shift = modifiers.testFlag(Qt::ShiftModifier);
    // Quads of another drawing answer for nothing: the click then only clears the selection.
    const bool quadsValid = EnsureHitLayout(HitKind::VesselSegments);
    bool toggled = false;
    bool deselected = false;
    for (CRowCollection* row = doc->GetFirstRow(); row != nullptr; row = row->GetNext()) {
        // The break in the inner loop leaves only one ring; this ends the walk over the rows after
        // a Ctrl hit. A plain click has to go on, to clear the rows still ahead.
        if ((toggled && ctrl) || (deselected && (shift || ctrl))) {
            break;
        }
        CSegment* segment = row->m_pSegment.get();
        if (!HasPickableSegments(segment)) {
            continue;
        }
        const int count = ReachableSegments(*segment);
        for (int n = 1; n <= count; ++n) {
            CIndividualSegment* record = segment->GetIndividualSegment(n);
            if (record == nullptr) {
                continue;
            }
            // Only the first quad containing the point is toggled. On a plain click, a later one
            // that overlaps it is treated like any other segment and cleared. A record not drawn
            // is never hit, whatever its quad holds.
            if (!toggled && quadsValid && record->m_bDrawn && record->m_quad.PtInQuad(point)) {
                record->m_bSelected = !record->m_bSelected;
                toggled = true;
                if (ctrl || shift) {
                    break;
                }
            } else if (!ctrl && !shift && record->m_bSelected) {
                record->m_bSelected = false;
                deselected = true;
            }
        }
    }
}

// Picks segments in the current row only. Unlike VesselSegmentClick, it must first bring the point
// to the scale of the quads.
void COstrandView::RingClick(Qt::KeyboardModifiers modifiers, POINT point) {
    COstrandDoc* doc = GetDocument();
    CRowCollection* row = doc->GetCurrentRow();
    CSegment* segment = row != nullptr ? row->m_pSegment.get() : nullptr;
    if (!HasPickableSegments(segment)) {
        return;
    }
    const bool ctrl = modifiers.testFlag(Qt::ControlModifier);
    const bool shift = modifiers.testFlag(Qt::ShiftModifier);
    const bool quadsValid = EnsureHitLayout(HitKind::RingSegments);
    // The ring's quads are pixels of the zoomed drawing, which the zoom stretches onto the view.
    const double zoom = std::isfinite(m_dZoom) && m_dZoom > 0.0 ? m_dZoom : 1.0;
    // At zoom 2 a click at (300, 120) is tested at (150, 60). A zoom that is zero, negative or not
    // finite was replaced by 1, so the division is always defined.
    const POINT drawn{static_cast<int>(point.x / zoom), static_cast<int>(point.y / zoom)};
    const int count = ReachableSegments(*segment);
    for (int n = 1; n <= count; ++n) {
        CIndividualSegment* record = segment->GetIndividualSegment(n);
        if (record == nullptr) {
            continue;
        }
        if (quadsValid && record->m_bDrawn && record->m_quad.PtInQuad(drawn)) {
            record->m_bSelected = !record->m_bSelected;
            // Ctrl can stop at its hit because it clears nothing; a plain click goes on to clear
            // the segments that follow.
            if (ctrl) {
                break;
            }
        } else if (!ctrl && !shift && record->m_bSelected) {
            record->m_bSelected = false;
        }
    }
    Invalidate();
}

void COstrandView::OnLButtonDblClk(Qt::KeyboardModifiers /*modifiers*/, POINT point) {
    COstrandDoc* doc = GetDocument();
    // The range test relies on the order of the view modes: a mode placed between VIEW_SEGMENT and
    // VIEW_RING ignores double-clicks too.
    if (doc == nullptr || (doc->m_nViewMode >= VIEW_SEGMENT && doc->m_nViewMode <= VIEW_RING)) {
        return;
    }
    CRowCollection* hit = HitTestRow(point.x, point.y);
    if (hit == nullptr) {
        return;
    }
    // Clearing comes before hit is selected, or hit would lose its mark as well. The next row is
    // looked up from one already deselected, so GetNextSelectedRow must not depend on that row's
    // own flag.
    for (CRowCollection* row = doc->GetFirstSelectedRow(); row != nullptr;
         row = COstrandDoc::GetNextSelectedRow(row)) {
        COstrandDoc::DeselectRow(row);
    }
    doc->SelectRow(hit);
    doc->m_pActiveRow = hit;
    Invalidate();
    if (ViewFrame* frame = GetFrame()) {
        frame->ShowRowInPanel(hit);
    }
}

// ---- New Row and Delete Row

void COstrandView::OnNewRow() {
    COstrandDoc* doc = GetDocument();
    if (doc == nullptr) {
        platform::CurrentUi().MessageBox("No Document", platform::MB_OK);
        return;
    }
    // The current row may be null here and is passed on as it is.
    doc->InsertRowAfter(doc->GetCurrentRow());
    // Gives the keyboard back to the view, so that the next keys reach it and not the panel.
    setFocus(Qt::OtherFocusReason);
    if (ViewFrame* frame = GetFrame()) {
        frame->OnEnChangeRowNumber();
    }
    Invalidate();
}

void COstrandView::OnDeleteRow() {
    COstrandDoc* doc = GetDocument();
    const CPlan* plan = doc != nullptr ? doc->GetCurrentPlan() : nullptr;
    // A plan with a single row is refused before the prompt appears.
    if (plan == nullptr || doc->GetCurrentRow() == nullptr || plan->GetRowCount() < 2) {
        return;
    }
    if (platform::CurrentUi().MessageBox(res::LoadString(res::IDS_DELETE_ROW_PROMPT),
                                         platform::MB_YESNO | platform::MB_ICONQUESTION) ==
        platform::IDNO) {
        return;
    }
    // Its entries may point into the rows about to be freed.
    doc->m_undoSegments.clear();
    // The rows are gathered first because deleting frees them, and a walk along the list would
    // then step on from a freed row. With nothing selected, no row is deleted.
    std::vector<CRowCollection*> selected;
    for (CRowCollection* row = doc->GetFirstSelectedRow(); row != nullptr;
         row = COstrandDoc::GetNextSelectedRow(row)) {
        selected.push_back(row);
    }
    for (CRowCollection* row : selected) {
        // The plan keeps one row, however many are selected.
        if (plan->GetRowCount() < 2) {
            break;
        }
        // DeleteCurrentRow takes no row, so each one has to be made current first.
        doc->SelectRow(row);
        doc->DeleteCurrentRow();
    }
    Invalidate();
}
