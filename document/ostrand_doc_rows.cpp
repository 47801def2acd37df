// The document's plans and rows: the current plan and row, the row selection, values by label,
// the bowl's size, and inserting, appending and deleting rows and plans.
#include <cctype>
#include <string_view>
#include <vector>

#include "document/ostrand_doc.h"
#include "model/model_text.h"
#include "model/ring_cutting.h"
#include "model/ring_types.h"
#include "model/row_value.h"
#include "model/segment_types.h"
#include "resources/string_ids.h"
#include "resources/string_table.h"

namespace {

// The step by which a Flat-like ring's inside diameter stays below its outside diameter when
// nothing better is known: the type's own defaults (4.5 - 2.75).
double DefaultWallWidth(std::uint16_t ringType) {
    // Either label missing from the type's table gives index -1, and a type may have no table at
    // all. The fixed 1.75 equals 4.5 - 2.75, so callers get a usable wall in both cases.
    const RINGTYPE& type = RingTypeEntry(ringType);
    const int od = GetDimensionIndex(ringType, res::IDS_OUTSIDE_DIAMETER);
    const int id = GetDimensionIndex(ringType, res::IDS_INSIDE_DIAMETER);
    if (type.pDims == nullptr || od < 0 || id < 0) {
        return 1.75;
    }
    return type.pDims[od].dDefault - type.pDims[id].dDefault;
}

// The Notes edit's prompt, and nothing at all, are no notes.
bool IsNoNote(const char* notes) {
    // The null test has to come first, since the next test reads the first character. The prompt
    // is compared without regard to case.
    return notes == nullptr || *notes == '\0' ||
           EqualsIgnoringCase(notes, res::LoadString(res::IDS_NOTES_PROMPT));
}

// ApplyNeighbourDefaults casts the ring object of these types to CFlatSegment, so a type added
// here must use that class or one derived from it.
bool IsFlatLike(std::uint16_t type) {
    return type == res::IDS_RING_FLAT || type == res::IDS_RING_OPEN_SEGMENT ||
           type == res::IDS_RING_WHEEL;
}

// Types that InsertRowAfter keeps; every other one gives a Flat row.
bool KeepsTypeOnInsert(std::uint16_t type) {
    return IsFlatLike(type) || type == res::IDS_RING_STAVE || type == res::IDS_RING_COMPOUND;
}

}  // namespace

// ---- Plans and the current row

void COstrandDoc::SetCurrentPlan(CPlan* plan) {
    // The document only borrows this pointer; the chain that starts at m_pFirstPlan owns the
    // plans. Null is allowed, and the row lookups below then answer null.
    m_pCurrentPlan = plan;
    RefreshFrame(false);
}

CPlan* COstrandDoc::FindPlan(std::string_view name) const {
    // The search goes in chain order, so of two plans with the same name the earlier one is found.
    for (CPlan* plan = m_pFirstPlan.get(); plan != nullptr; plan = plan->GetNext()) {
        if (plan->m_strName == name) {
            return plan;
        }
    }
    return nullptr;
}

bool COstrandDoc::SetCurrentPlanByName(const char* name) {
    // A null name must not reach FindPlan, because a string_view cannot be built from a null
    // pointer. An unknown name leaves the current plan as it was.
    CPlan* plan = name != nullptr ? FindPlan(name) : nullptr;
    if (plan == nullptr) {
        return false;
    }
    m_pCurrentPlan = plan;
    RefreshFrame(false);
    return true;
}

// Appends a plan at the end of the chain and makes it current. The chain owns it, the returned
// pointer is borrowed, and the frame is not refreshed here.
CPlan* COstrandDoc::AddPlan(const char* name) {
    auto plan = std::make_unique<CPlan>();
    plan->m_strName = name != nullptr ? name : "";
    if (!m_pFirstPlan) {
        m_pFirstPlan = std::move(plan);
        m_pLastPlan = m_pFirstPlan.get();
    } else {
        // The walk starts from the remembered last plan, or from the first when none is
        // remembered, and goes on to the real end. Assigning to an m_pNext that is already filled
        // would free every plan behind it.
        CPlan* last = m_pLastPlan != nullptr ? m_pLastPlan : m_pFirstPlan.get();
        while (last->m_pNext) {
            last = last->m_pNext.get();
        }
        last->m_pNext = std::move(plan);
        m_pLastPlan = last->m_pNext.get();
    }
    m_pCurrentPlan = m_pLastPlan;
    return m_pCurrentPlan;
}

// Unlinks the plan, moves the current plan to a neighbour, clears pointers into the freed rows and
// only then frees it. The neighbour becomes current even if some other plan was current before.
bool COstrandDoc::DeletePlan(CPlan* plan) {
    if (plan == nullptr) {
        return false;
    }
    SetModifiedFlag(true);

    std::unique_ptr<CPlan> taken;
    if (m_pFirstPlan.get() == plan) {
        taken = std::move(m_pFirstPlan);
        // The successor is moved out of the plan being deleted; left there, the rest of the chain
        // would be destroyed along with it.
        m_pFirstPlan = std::move(taken->m_pNext);
        // The following plan becomes current, or none when the deleted plan was the only one.
        m_pCurrentPlan = m_pFirstPlan.get();
        if (m_pLastPlan == plan) {
            m_pLastPlan = nullptr;
        }
    } else {
        CPlan* previous = m_pFirstPlan.get();
        // Stops at the plan in front of the one to delete, because that plan's m_pNext owns it.
        // Reaching the end means the plan is not in this chain.
        while (previous != nullptr && previous->GetNext() != plan) {
            previous = previous->GetNext();
        }
        if (previous == nullptr) {
            // Not one of ours: nothing to unlink, and nothing may be freed.
            return false;
        }
        taken = std::move(previous->m_pNext);
        previous->m_pNext = std::move(taken->m_pNext);
        m_pCurrentPlan = previous;
        if (m_pLastPlan == plan) {
            m_pLastPlan = previous;
        }
    }

    // Must run while the plan still exists, since it searches the plan's rows for the active row.
    ForgetFreedRows(taken.get(), nullptr);
    taken.reset();
    return RefreshFrame(false);
}

CRowCollection* COstrandDoc::GetFirstRow() const {
    return m_pCurrentPlan != nullptr ? m_pCurrentPlan->GetFirstRow() : nullptr;
}

CRowCollection* COstrandDoc::GetCurrentRow() const {
    return m_pCurrentPlan != nullptr ? m_pCurrentPlan->m_pCurrentRow : nullptr;
}

CRowCollection* COstrandDoc::GetPreviousRow(const CRowCollection* row) const {
    return m_pCurrentPlan != nullptr ? m_pCurrentPlan->GetPreviousRow(row) : nullptr;
}

// Returns the nearest row before the given one that has the type; type 0 accepts every type. With
// rows Flat, Stave, Flat and the third one given, Flat yields the first row and 0 yields the
// second.
CRowCollection* COstrandDoc::GetPreviousRowOfType(const CRowCollection* row,
                                                  std::uint16_t ringType) const {
    if (m_pCurrentPlan == nullptr || row == nullptr) {
        return nullptr;
    }
    CRowCollection* match = nullptr;
    // One forward pass keeps the latest match and returns it on reaching the row, so the row
    // itself is never the answer.
    for (CRowCollection* r = m_pCurrentPlan->GetFirstRow(); r != nullptr; r = r->GetNext()) {
        if (r == row) {
            return match;
        }
        if (ringType == 0 || r->m_nType == ringType) {
            match = r;
        }
    }
    return nullptr;  // not in the current plan
}

// Numbers count from 1. A row that is not found gives one more than the number of rows, so 4 in a
// plan of three, and without a current plan the answer is 1.
int COstrandDoc::GetRowNumber(const CRowCollection* row) const {
    int number = 1;
    if (m_pCurrentPlan == nullptr) {
        return number;
    }
    for (const CRowCollection* r = m_pCurrentPlan->GetFirstRow(); r != nullptr;
         r = r->GetNext(), ++number) {
        if (r == row) {
            break;
        }
    }
    return number;
}

// ---- Row selection

void COstrandDoc::SelectRow(CRowCollection* row) {
    if (row == nullptr) {
        return;
    }
    // Selecting adds to the selection: rows already selected stay so. The mark lives in the ring
    // object, so a row without one becomes current but is not marked.
    m_nSelectionMode = SEL_ROWS;
    if (row->m_pSegment) {
        row->m_pSegment->m_bSelected = true;
    }
    if (m_pCurrentPlan != nullptr) {
        m_pCurrentPlan->m_pCurrentRow = row;
    }
}

// Clears only the mark; the current row and the selection mode stay as they are.
void COstrandDoc::DeselectRow(CRowCollection* row) {
    if (row != nullptr && row->m_pSegment) {
        row->m_pSegment->m_bSelected = false;
    }
}

CRowCollection* COstrandDoc::GetNextSelectedRow(const CRowCollection* row) {
    if (row == nullptr) {
        return nullptr;
    }
    // The search starts behind the given row, so passing each result back in visits all selected
    // rows once, in plan order.
    for (CRowCollection* r = row->GetNext(); r != nullptr; r = r->GetNext()) {
        if (r->m_pSegment && r->m_pSegment->m_bSelected) {
            return r;
        }
    }
    return nullptr;
}

CRowCollection* COstrandDoc::GetFirstSelectedRow() const {
    // The first row needs its own test because GetNextSelectedRow never looks at the row it is
    // given. In an empty plan the null passes through and comes back as null.
    CRowCollection* first = GetFirstRow();
    if (first != nullptr && first->m_pSegment && first->m_pSegment->m_bSelected) {
        return first;
    }
    return GetNextSelectedRow(first);
}

void COstrandDoc::DeselectAllRows() {
    for (CRowCollection* r = GetFirstRow(); r != nullptr; r = r->GetNext()) {
        DeselectRow(r);
    }
}

// Row 1 is the first, and a smaller number selects it too. A number past the end selects nothing
// and returns null.
CRowCollection* COstrandDoc::SelectRowByNumber(int n) {
    CRowCollection* row = GetFirstRow();
    for (int i = 1; i < n && row != nullptr; ++i) {
        row = row->GetNext();
    }
    if (row != nullptr) {
        SelectRow(row);
    }
    return row;
}

CRowCollection* COstrandDoc::SelectOnlyRow(int n) {
    // The old selection is cleared before the row is looked up, so a number past the end leaves no
    // row selected.
    DeselectAllRows();
    return SelectRowByNumber(n);
}

// ---- Values and measures

int COstrandDoc::GetDimensionIndex(std::uint16_t ringType, int labelId) {
    // The leading :: reaches the free function; without it this member would call itself without
    // end.
    return ::GetDimensionIndex(ringType, labelId);
}

double COstrandDoc::GetRowValue(const CRowCollection* row, unsigned labelId) {
    return RowValue(row, labelId);
}

double COstrandDoc::GetBowlWidth() const {
    double width = 0.0;
    for (const CRowCollection* row = GetFirstRow(); row != nullptr; row = row->GetNext()) {
        const RINGDIM* dims = RingTypeEntry(row->m_nType).pDims;
        // The table ends at a zero label or after kRowValueCount entries, whichever comes first.
        // Entry i describes m_dValues[i], so both are walked with the same index.
        for (int i = 0; dims != nullptr && i < kRowValueCount && dims[i].nLabelId != 0; ++i) {
            const unsigned label = dims[i].nLabelId;
            // Both ends of a tapered ring count: a stave of 6 below and 8 above contributes 8.
            // Inside diameters and other measures are passed over, and a plan without rows gives
            // 0.
            if ((label == res::IDS_OUTSIDE_DIAMETER || label == res::IDS_UPPER_OUTSIDE_DIAMETER ||
                 label == res::IDS_LOWER_OUTSIDE_DIAMETER) &&
                row->m_dValues[i] > width) {
                width = row->m_dValues[i];
            }
        }
    }
    return width;
}

double COstrandDoc::GetBowlHeight() const {
    // The vessel stacks the bands as high as it draws them, an impossible ring's included.
    double height = 0.0;
    for (const CRowCollection* row = GetFirstRow(); row != nullptr; row = row->GetNext()) {
        height += RingBandHeight(*row);
    }
    return height;
}

// ---- Rows

std::unique_ptr<CRowCollection> COstrandDoc::CreateRow() {
    return std::make_unique<CRowCollection>();
}

// Adds a row after the given one, or after the first row when null is passed, and makes it
// current. An empty plan has no row to follow, so the result is null; its first row comes from
// AppendRow.
CRowCollection* COstrandDoc::InsertRowAfter(CRowCollection* row) {
    if (m_pCurrentPlan == nullptr) {
        return nullptr;
    }
    if (row == nullptr) {
        row = m_pCurrentPlan->GetFirstRow();
    }
    // A row of another plan would splice the new row into that plan's chain.
    if (row == nullptr || !m_pCurrentPlan->ContainsRow(row)) {
        return nullptr;
    }

    std::unique_ptr<CRowCollection> made = CreateRow();
    // A disk or a veneer ring, for example, is followed by a Flat row, while a stave is followed
    // by another stave.
    const std::uint16_t type =
        KeepsTypeOnInsert(row->m_nType) ? row->m_nType : std::uint16_t{res::IDS_RING_FLAT};
    made->SetType(type, true);

    CRowCollection* inserted = m_pCurrentPlan->InsertRowAfter(row, std::move(made));
    m_pCurrentPlan->m_pCurrentRow = inserted;
    // The row must already be in the plan here: its neighbours are found by walking the chain up
    // to it, and a row outside the chain gets no defaults.
    ApplyNeighbourDefaults(inserted);
    SetModifiedFlag(true);
    RefreshFrame(false);
    return inserted;
}

CRowCollection* COstrandDoc::AppendRow(short rowNumber, std::uint16_t ringType,
                                       const std::array<double, kRowValueCount>& values,
                                       const char* notes, const char* species, bool bModified) {
    if (bModified) {
        SetModifiedFlag(true);
    }
    if (m_pCurrentPlan == nullptr) {
        return nullptr;
    }
    // The row is filled before it is linked, so one that turns out to have no ring object is freed
    // on return and never enters the plan.
    std::unique_ptr<CRowCollection> row = CreateRow();
    SetRowValues(row.get(), rowNumber, ringType, values, notes, species);
    // A row without a ring object (no ring type) would break every walk over the plan.
    if (!row->m_pSegment) {
        return nullptr;
    }
    CRowCollection* appended = m_pCurrentPlan->AppendRow(std::move(row));
    // The new row becomes current, but the frame is not refreshed, unlike in InsertRowAfter.
    m_pCurrentPlan->m_pCurrentRow = appended;
    return appended;
}

CRowCollection* COstrandDoc::SetRowValues(CRowCollection* row, short /*rowNumber*/,
                                          std::uint16_t ringType,
                                          const std::array<double, kRowValueCount>& values,
                                          const char* notes, const char* species) {
    if (row == nullptr) {
        return nullptr;
    }
    SetModifiedFlag(true);
    row->SetType(ringType, false);

    // An id that is no ring type leaves the row as it was; an untyped row takes no values.
    CSegment* const segment = row->m_pSegment.get();
    if (segment == nullptr) {
        row->SetNotes(IsNoNote(notes) ? nullptr : notes);
        return row;
    }
    double* const val = row->m_dValues.data();
    // The row's own type decides, not the requested one, because SetType may have left the row
    // unchanged. Each case reads the values by the positions of that type's table.
    switch (row->m_nType) {
        case res::IDS_RING_BLANK_SPACE:
            val[0] = values[0];
            break;
        case res::IDS_RING_DISK:
            val[0] = values[0];
            segment->SetUpperOutsideDiameter(values[1]);
            break;
        case res::IDS_RING_FLAT:
        case res::IDS_RING_WHEEL:
        case res::IDS_RING_OPEN_SEGMENT: {
            // The cast relies on the ring object matching the row's type; a type added to this
            // case needs a class derived from CFlatSegment.
            auto* flat = static_cast<CFlatSegment*>(segment);
            flat->SetSegmentCount(values[0]);
            val[1] = values[1];
            flat->SetUpperOutsideDiameter(values[2]);
            flat->SetInsideDiameter(values[3]);
            // Position 4 has two meanings: the open space for an open segment ring, the spacer
            // width for the other two.
            if (row->m_nType == res::IDS_RING_OPEN_SEGMENT) {
                static_cast<COpenSegment*>(segment)->SetOpenSpace(values[4]);
            } else {
                flat->SetSpacerWidth(values[4]);
            }
            break;
        }
        case res::IDS_RING_STAVE:
        case res::IDS_RING_COMPOUND:
            // Staves and compound rings share one layout: count at 0, upper diameter at 3, lower
            // at 4, and plain numbers at 1, 2 and 5.
            segment->SetSegmentCount(values[0]);
            val[1] = values[1];
            val[2] = values[2];
            segment->SetUpperOutsideDiameter(values[3]);
            segment->SetLowerOutsideDiameter(values[4]);
            val[5] = values[5];
            break;
        case res::IDS_RING_VENEER:
            segment->SetSegmentCount(values[0]);
            val[1] = values[1];
            segment->SetUpperOutsideDiameter(values[2]);
            val[3] = values[3];
            break;
        // Other types take none of the values but still get the notes and the species below.
        default:
            break;
    }

    row->SetNotes(IsNoNote(notes) ? nullptr : notes);
    segment->SetSpecies(species);
    return row;
}

// Fits a new row to the rows beneath it. Diameters follow the nearest ring below whatever its
// type; wall, count, thickness and slope come from the nearest earlier row of the same type.
void COstrandDoc::ApplyNeighbourDefaults(CRowCollection* row) {
    if (m_pCurrentPlan == nullptr || row == nullptr || !row->m_pSegment) {
        return;
    }
    // The rows below the new one, nearest last.
    std::vector<CRowCollection*> below;
    CRowCollection* r = m_pCurrentPlan->GetFirstRow();
    for (; r != nullptr && r != row; r = r->GetNext()) {
        below.push_back(r);
    }
    if (r == nullptr) {
        return;  // not in the current plan
    }

    CRowCollection* p = nullptr;   // nearest row below that is no blank space
    CRowCollection* p2 = nullptr;  // the next such row below p
    // Goes from the nearest row downwards, skipping blank spaces. With Flat, Blank, Flat below the
    // new row, p is the third row and p2 the first.
    for (auto it = below.rbegin(); it != below.rend(); ++it) {
        if ((*it)->m_nType == res::IDS_RING_BLANK_SPACE || !(*it)->m_pSegment) {
            continue;
        }
        if (p == nullptr) {
            p = *it;
        } else {
            p2 = *it;
            break;
        }
    }
    const std::uint16_t type = row->m_nType;
    // This can be a different row from p: for a Flat added above Flat and Stave, p is the stave
    // and s the Flat under it.
    CRowCollection* s = GetPreviousRowOfType(row, type);
    const CSegment* const sameSeg = s != nullptr ? s->m_pSegment.get() : nullptr;
    CSegment* const seg = row->m_pSegment.get();
    double* const val = row->m_dValues.data();

    if (p != nullptr) {
        seg->SetSpecies(p->m_pSegment->GetSpecies());
    }

    if (IsFlatLike(type)) {
        auto* flat = static_cast<CFlatSegment*>(seg);
        if (p != nullptr) {
            // With p at 6 on both edges and p2's upper edge at 5, the new ring gets 6 + (6 - 5) =
            // 7, so the slope of the wall continues. With only one ring below, its upper diameter
            // is taken as it is.
            double od = p->m_pSegment->GetUpperOutsideDiameter();
            if (p2 != nullptr) {
                // Repeat the step between the two rows below.
                od += p->m_pSegment->GetLowerOutsideDiameter() -
                      p2->m_pSegment->GetUpperOutsideDiameter();
            }
            flat->SetUpperOutsideDiameter(od);
        }
        // Read back from the ring, so the inside diameter also fits when there was no row below
        // and the ring kept its own diameter.
        const double od = flat->GetUpperOutsideDiameter();
        const double wall = DefaultWallWidth(type);
        double id = od - wall;
        if (sameSeg != nullptr) {
            // The wall of the earlier ring is kept: 8 outside and 5.5 inside make 2.5, so a new
            // ring of 9 gets 6.5 inside.
            id = od - (sameSeg->GetUpperOutsideDiameter() - sameSeg->GetUpperInsideDiameter());
        }
        // Falls back to the default wall when the copied one is zero or negative. The negated form
        // also catches a result that is not a number, which id >= od would let through.
        if (!(id < od)) {
            id = od - wall;
        }
        flat->SetInsideDiameter(id);
        if (sameSeg != nullptr) {
            flat->SetSegmentCount(sameSeg->GetSegmentCount());
            // Both rows have the same type, so one index is right for both value lists.
            const int thickness = GetDimensionIndex(type, res::IDS_BOARD_THICKNESS);
            val[thickness] = s->m_dValues[thickness];
        }
    } else if (type == res::IDS_RING_STAVE) {
        if (p != nullptr) {
            // The lower edge takes the upper diameter of the ring it stands on, so the two meet
            // without a step.
            seg->SetLowerOutsideDiameter(p->m_pSegment->GetUpperOutsideDiameter());
        }
        if (sameSeg != nullptr) {
            seg->SetSegmentCount(sameSeg->GetSegmentCount());
            for (unsigned label : {res::IDS_HEIGHT_OF_STAVE, res::IDS_BOARD_THICKNESS}) {
                const int index = GetDimensionIndex(type, static_cast<int>(label));
                val[index] = s->m_dValues[index];
            }
        }
        // Computed last from the lower edge, in every case: a stave on a ring of 6 runs from 6 to
        // 7.
        seg->SetUpperOutsideDiameter(seg->GetLowerOutsideDiameter() + 1.0);
    } else if (type == res::IDS_RING_COMPOUND) {
        if (p != nullptr) {
            seg->SetLowerOutsideDiameter(p->m_pSegment->GetUpperOutsideDiameter());
        }
        // The taper for a first compound ring; an earlier compound ring replaces it below. One
        // that went from 4 to 6.5 makes a new ring on 6.5 end at 9.
        seg->SetUpperOutsideDiameter(seg->GetLowerOutsideDiameter() + 2.125);
        if (sameSeg != nullptr) {
            const int slope = GetDimensionIndex(type, res::IDS_DESIRED_COMPOUND_SLOPE);
            val[slope] = s->m_dValues[slope];
            seg->SetSegmentCount(sameSeg->GetSegmentCount());
            // The taper of the compound ring below carries over.
            seg->SetUpperOutsideDiameter(
                seg->GetLowerOutsideDiameter() +
                (sameSeg->GetUpperOutsideDiameter() - sameSeg->GetLowerOutsideDiameter()));
        }
    }
}

// Removes the current row and makes the one before it current, or the new first row when the first
// was removed.
bool COstrandDoc::DeleteCurrentRow() {
    SetModifiedFlag(true);
    CPlan* const plan = m_pCurrentPlan;
    if (plan == nullptr) {
        return false;
    }

    CRowCollection* const current = plan->m_pCurrentRow;
    std::unique_ptr<CRowCollection> taken;
    // This also holds when both are null, which is how an empty plan gets here.
    if (current == plan->GetFirstRow()) {
        if (current == nullptr) {
            return RefreshFrame(false);  // an empty plan stays empty
        }
        taken = plan->UnlinkRow(current);
        // Read after the unlinking, when the plan already starts with the next row; it is null if
        // the only row was taken.
        plan->m_pCurrentRow = plan->GetFirstRow();
    } else {
        if (current == nullptr) {
            return false;
        }
        CRowCollection* const previous = plan->GetPreviousRow(current);
        if (previous == nullptr) {
            return false;  // a current row that is not in the plan is left alone
        }
        // The previous row had to be found before this, while the row was still in the chain.
        taken = plan->UnlinkRow(current);
        plan->m_pCurrentRow = previous;
    }

    // Comes before the row is destroyed, so that no pointer to it outlives it.
    ForgetFreedRows(nullptr, taken.get());
    taken->Destroy();
    taken.reset();
    return RefreshFrame(false);
}

void COstrandDoc::ForgetFreedRows(const CPlan* freedPlan, const CRowCollection* freedRow) {
    // All undo segments go, whichever row or plan is being freed, and even when there is no active
    // row.
    m_undoSegments.clear();
    if (m_pActiveRow == nullptr) {
        return;
    }
    // The freed row is compared by address only, as it is already unlinked. A freed plan is
    // searched, so the caller must still be holding it.
    if (m_pActiveRow == freedRow ||
        (freedPlan != nullptr && freedPlan->ContainsRow(m_pActiveRow))) {
        m_pActiveRow = nullptr;
    }
}
