// Painting segments with wood species from the view's popup menu (with AutoRepeat around the
// ring), copying, cutting and pasting a species pattern of selected segments, and undoing the
// last paint through the document's species-undo list.
#include <QAction>
#include <QPoint>
#include <QString>
#include <algorithm>
#include <string>
#include <vector>

#include "document/ostrand_doc.h"
#include "model/individual_segment.h"
#include "model/segment.h"
#include "platform/ui.h"
#include "resources/string_ids.h"
#include "resources/string_table.h"
#include "view/ostrand_view.h"
#include "view/species_popup.h"
#include "view/view_frame.h"

namespace {

constexpr int kRowDefaultCommand = 1;
constexpr int kFirstSpeciesCommand = 2;
// Every this many species the popup starts a new column.
constexpr int kSpeciesPerColumn = 15;

constexpr const char* kRepeatRefused =
    "Your repeat variable cannot be equally divided into your segments per row!";

// The segments a paint, copy or paste reaches: those the drawings draw one by one.
int ReachableSegments(const CSegment* segment) {
    if (segment == nullptr) {
        return 0;
    }
    return std::clamp(segment->GetSegmentCount(), 0, CSegment::kMaxDrawnSegments);
}

// Whether any segment of the ring within reach is selected.
bool AnySegmentSelected(CSegment* segment) {
    const int count = ReachableSegments(segment);
    for (int n = 1; n <= count; ++n) {
        const CIndividualSegment* record = segment->GetIndividualSegment(n);
        if (record != nullptr && record->m_bSelected) {
            return true;
        }
    }
    return false;
}

std::string SpeciesOf(const CIndividualSegment& record) {
    const char* species = record.GetSpecies();
    return species != nullptr ? species : std::string();
}

// Gives the segment its own species (empty: its ring's again); true when that changed it.
bool SetSpecies(CIndividualSegment* record, const std::string& species) {
    const bool changed = SpeciesOf(*record) != species;
    record->SetSpecies(species);
    return changed;
}

// The segments that AutoRepeat paints from segment i of a ring of n: i, then every period up
// to n, then every period down to 1.
std::vector<int> RepeatSeries(int i, int period, int n) {
    std::vector<int> series;
    for (int k = i; k <= n; k += period) {
        series.push_back(k);
    }
    for (int k = i - period; k >= 1; k -= period) {
        series.push_back(k);
    }
    return series;
}

// The repeat period of a ring of n segments; 0 when the repeat count does not divide it (a
// count below 1, which only a project file can hold, divides nothing).
int RepeatPeriod(int n, int repeatCount) {
    if (repeatCount < 1 || n % repeatCount != 0) {
        return 0;
    }
    return n / repeatCount;
}

bool IsVesselMode(int mode) {
    return mode != VIEW_SEGMENT && mode != VIEW_SUMMARY && mode != VIEW_PHOTO && mode != VIEW_RING;
}

bool IsOdd(int value) {
    return value % 2 != 0;
}

}  // namespace

// ---- The popup

bool COstrandView::ShowSpeciesMenu(int screenX, int screenY, std::string* species) {
    CSpeciesPopup menu(this);
    menu.AddItem(QStringLiteral("Row Default"), kRowDefaultCommand);
    menu.AddSeparator();
    const std::vector<std::string> entries =
        GetFrame() != nullptr ? GetFrame()->SpeciesBoxEntries() : std::vector<std::string>();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        QString text = QString::fromStdString(entries[i]);
        // A name is shown as it is spelled, not as a menu shortcut.
        text.replace(QLatin1Char('&'), QStringLiteral("&&"));
        // Below "Row Default" and the line the first column holds 14 species, the others 15.
        menu.AddItem(text, static_cast<int>(i) + kFirstSpeciesCommand,
                     (i + 1) % kSpeciesPerColumn == 0);
    }
    const QPoint at(screenX, screenY);
    QAction* chosen = m_popupRunner ? m_popupRunner(menu, at) : menu.Exec(at);
    const int command = chosen != nullptr ? chosen->data().toInt() : 0;
    if (command < kRowDefaultCommand ||
        command >= kFirstSpeciesCommand + static_cast<int>(entries.size())) {
        return false;
    }
    species->clear();
    if (command >= kFirstSpeciesCommand) {
        *species = entries[static_cast<std::size_t>(command - kFirstSpeciesCommand)];
    }
    return true;
}

bool COstrandView::AskSpecies(POINT point, std::string* species) {
    const QPoint screen = viewport()->mapToGlobal(QPoint(point.x, point.y));
    return ShowSpeciesMenu(screen.x(), screen.y(), species);
}

// ---- Painting

void COstrandView::OnRButtonDown(Qt::KeyboardModifiers /*modifiers*/, POINT point) {
    const COstrandDoc* doc = GetDocument();
    if (doc == nullptr || !IsVesselMode(doc->m_nViewMode)) {
        if (doc != nullptr && doc->m_nViewMode == VIEW_RING) {
            PaintRingSelection(point);
        }
        return;
    }
    if (doc->m_nSelectionMode == SEL_SEGMENTS) {
        PaintVesselSelection(point);
    }
}

void COstrandView::PaintRingSelection(POINT point) {
    COstrandDoc* doc = GetDocument();
    CRowCollection* current = doc->GetCurrentRow();
    CSegment* ring = current != nullptr ? current->m_pSegment.get() : nullptr;
    if (ring == nullptr) {
        return;
    }
    const int count = ReachableSegments(ring);
    if (!AnySegmentSelected(ring)) {
        platform::CurrentUi().MessageBox(res::LoadString(res::IDS_NO_SEGMENTS_SELECTED),
                                         platform::MB_ICONINFORMATION);
        return;
    }
    std::string species;
    if (!AskSpecies(point, &species)) {
        return;
    }

    bool changed = false;
    if (!doc->m_bAutoRepeat) {
        for (int n = 1; n <= count; ++n) {
            CIndividualSegment* record = ring->GetIndividualSegment(n);
            if (record != nullptr && record->m_bSelected) {
                changed |= SetSpecies(record, species);
            }
        }
    } else {
        const int period = RepeatPeriod(ring->GetSegmentCount(), doc->m_nRepeatCount);
        if (period == 0) {
            platform::CurrentUi().MessageBox(kRepeatRefused, platform::MB_ICONWARNING);
            return;
        }
        // The current ring's period serves every row.
        for (CRowCollection* row = doc->GetFirstRow(); row != nullptr; row = row->GetNext()) {
            CSegment* segment = row->m_pSegment.get();
            const int n = ReachableSegments(segment);
            for (int i = 1; i <= n; ++i) {
                const CIndividualSegment* record = segment->GetIndividualSegment(i);
                if (record == nullptr || !record->m_bSelected) {
                    continue;
                }
                for (const int k : RepeatSeries(i, period, n)) {
                    changed |= SetSpecies(segment->GetIndividualSegment(k), species);
                }
            }
        }
    }
    if (changed) {
        doc->SetModifiedFlag(true);
    }
    Invalidate();
}

void COstrandView::PaintVesselSelection(POINT point) {
    COstrandDoc* doc = GetDocument();
    doc->m_undoSegments.clear();
    bool anySelected = false;
    for (CRowCollection* row = doc->GetFirstRow(); row != nullptr && !anySelected;
         row = row->GetNext()) {
        anySelected = AnySegmentSelected(row->m_pSegment.get());
    }
    if (!anySelected) {
        platform::CurrentUi().MessageBox(res::LoadString(res::IDS_NO_SEGMENTS_SELECTED),
                                         platform::MB_ICONINFORMATION);
        return;
    }
    std::string species;
    if (!AskSpecies(point, &species)) {
        return;
    }

    bool changed = false;
    const auto paint = [&](CIndividualSegment* record) {
        if (record != nullptr) {
            doc->m_undoSegments.push_back(record);
            changed |= SetSpecies(record, species);
        }
    };
    int rowNumber = 0;
    for (CRowCollection* row = doc->GetFirstRow(); row != nullptr; row = row->GetNext()) {
        ++rowNumber;
        CSegment* segment = row->m_pSegment.get();
        const int n = ReachableSegments(segment);
        for (int i = 1; i <= n; ++i) {
            CIndividualSegment* record = segment->GetIndividualSegment(i);
            if (record == nullptr || !record->m_bSelected) {
                continue;
            }
            if (!doc->m_bAutoRepeat) {
                paint(record);
                continue;
            }
            const int period = RepeatPeriod(segment->GetSegmentCount(), doc->m_nRepeatCount);
            if (period == 0) {
                platform::CurrentUi().MessageBox(
                    "Row #" + std::to_string(rowNumber) + ": " + kRepeatRefused,
                    platform::MB_ICONWARNING);
                continue;
            }
            for (const int k : RepeatSeries(i, period, n)) {
                paint(segment->GetIndividualSegment(k));
            }
        }
    }
    if (changed) {
        doc->SetModifiedFlag(true);
    }
    Invalidate();
}

// ---- Copy, cut and paste

void COstrandView::CopySelectedSegments(bool cut) {
    COstrandDoc* doc = GetDocument();
    if (doc == nullptr || !IsVesselMode(doc->m_nViewMode) ||
        doc->m_nSelectionMode != SEL_SEGMENTS) {
        return;
    }
    m_copyBuffer.clear();
    int firstRow = -1;
    int firstIndex = 0;
    bool changed = false;
    int r = 0;
    for (CRowCollection* row = doc->GetFirstRow(); row != nullptr; row = row->GetNext(), ++r) {
        CSegment* segment = row->m_pSegment.get();
        const int n = ReachableSegments(segment);
        for (int j = 0; j < n; ++j) {
            CIndividualSegment* record = segment->GetIndividualSegment(j + 1);
            if (record == nullptr || !record->m_bSelected) {
                continue;
            }
            if (firstRow < 0) {
                firstRow = r;
                firstIndex = j;
            }
            m_copyBuffer.push_back(COPYSEG{r - firstRow, j - firstIndex, SpeciesOf(*record)});
            if (cut) {
                changed |= SetSpecies(record, std::string());
            }
        }
    }
    m_nFirstCopiedRow = std::max(firstRow, 0);
    if (changed) {
        doc->SetModifiedFlag(true);
    }
    if (cut) {
        Invalidate();
    }
}

void COstrandView::OnEditPaste() {
    COstrandDoc* doc = GetDocument();
    if (doc == nullptr || !IsVesselMode(doc->m_nViewMode) ||
        doc->m_nSelectionMode != SEL_SEGMENTS) {
        return;
    }
    // The pattern starts at the first selected segment, in plan order.
    CRowCollection* origin = nullptr;
    int originRow = 0;
    int originIndex = 0;
    int r = 0;
    for (CRowCollection* row = doc->GetFirstRow(); row != nullptr && origin == nullptr;
         row = row->GetNext(), ++r) {
        CSegment* segment = row->m_pSegment.get();
        const int n = ReachableSegments(segment);
        for (int j = 0; j < n; ++j) {
            const CIndividualSegment* record = segment->GetIndividualSegment(j + 1);
            if (record != nullptr && record->m_bSelected) {
                origin = row;
                originRow = r;
                originIndex = j;
                break;
            }
        }
    }
    if (origin == nullptr) {
        return;
    }

    bool changed = false;
    CRowCollection* target = origin;
    int offset = 0;
    for (const COPYSEG& entry : m_copyBuffer) {
        while (target != nullptr && offset < entry.nRowOffset) {
            target = target->GetNext();
            ++offset;
        }
        if (target == nullptr) {
            break;  // the pattern reaches past the top row
        }
        if (offset != entry.nRowOffset) {
            continue;
        }
        // Odd rows are turned by half a segment: a pattern moved to rows of the other parity
        // shifts its odd rows by one to keep its shape.
        int number = originIndex + entry.nSegmentOffset + 1;
        if (IsOdd(entry.nRowOffset)) {
            if (!IsOdd(m_nFirstCopiedRow) && IsOdd(originRow)) {
                --number;
            } else if (IsOdd(m_nFirstCopiedRow) && !IsOdd(originRow)) {
                ++number;
            }
        }
        // The ring does not wrap around: what falls past either end is dropped.
        CSegment* segment = target->m_pSegment.get();
        if (number < 1 || number > ReachableSegments(segment)) {
            continue;
        }
        CIndividualSegment* record = segment->GetIndividualSegment(number);
        if (record == nullptr) {
            continue;
        }
        changed |= SetSpecies(record, entry.strSpecies);
        doc->m_undoSegments.push_back(record);
    }
    if (changed) {
        doc->SetModifiedFlag(true);
    }
    Invalidate();
}

// ---- Undo

void COstrandView::OnEditUndo() {
    COstrandDoc* doc = GetDocument();
    if (doc == nullptr || doc->m_undoSegments.empty()) {
        return;
    }
    bool changed = false;
    for (CIndividualSegment* record : doc->m_undoSegments) {
        const std::string before = SpeciesOf(*record);
        record->UndoSpecies();
        changed |= SpeciesOf(*record) != before;
    }
    if (changed) {
        doc->SetModifiedFlag(true);
    }
    Invalidate();
}

CommandState COstrandView::OnUpdateEditPaste() const {
    return {!m_copyBuffer.empty(), false};
}

CommandState COstrandView::OnUpdateEditUndo() const {
    const COstrandDoc* doc = GetDocument();
    return {doc != nullptr && !doc->m_undoSegments.empty(), false};
}
