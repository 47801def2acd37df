/*
 * Links, unlinks and walks a plan's rows, a chain in which each row owns the one above it.
 * Searches for a given row start at the bottom, while the search for the last row starts from a
 * remembered one, which need only be somewhere in the chain. Const calls also write the remembered
 * row or the step counter, so threads that share a plan need locking even to read it.
 */
#include "model/plan.h"

#include <utility>

CPlan::~CPlan() {
    // Each successor is moved out before its predecessor is freed, so destructors don't nest; on a
    // long chain the nesting could exhaust the stack.
    std::unique_ptr<CPlan> rest = std::move(m_pNext);
    while (rest) {
        rest = std::move(rest->m_pNext);
    }
}

int CPlan::GetRowCount() const {
    int count = 0;
    for (const CRowCollection* row = GetFirstRow(); row != nullptr; row = row->GetNext()) {
        ++count;
        ++m_nStepsWalked;
    }
    return count;
}

CRowCollection* CPlan::GetLastRow() const {
    if (!m_pFirstRow) {
        m_pLastRow = nullptr;
        return nullptr;
    }
    CRowCollection* row = m_pLastRow != nullptr ? m_pLastRow : m_pFirstRow.get();
    while (row->GetNext() != nullptr) {
        row = row->GetNext();
        ++m_nStepsWalked;
    }
    m_pLastRow = row;
    return row;
}

CRowCollection* CPlan::GetPreviousRow(const CRowCollection* row) const {
    if (row == nullptr) {
        return nullptr;
    }
    for (CRowCollection* previous = GetFirstRow(); previous != nullptr;
         previous = previous->GetNext()) {
        ++m_nStepsWalked;
        if (previous->GetNext() == row) {
            return previous;
        }
    }
    return nullptr;
}

bool CPlan::ContainsRow(const CRowCollection* row) const {
    if (row == nullptr) {
        return false;
    }
    for (const CRowCollection* member = GetFirstRow(); member != nullptr;
         member = member->GetNext()) {
        ++m_nStepsWalked;
        // Only addresses are compared; nothing is read through row.
        if (member == row) {
            return true;
        }
    }
    return false;
}

CRowCollection* CPlan::InsertRowAfter(CRowCollection* after, std::unique_ptr<CRowCollection> row) {
    if (!row) {
        return nullptr;
    }
    if (after != nullptr) {
        // The remembered row is left as it is: if it is now below the top, GetLastRow walks on
        // from it.
        return after->InsertAfter(std::move(row));
    }
    CRowCollection* last = row.get();
    while (last->m_pNext) {
        last = last->m_pNext.get();
    }
    last->m_pNext = std::move(m_pFirstRow);
    m_pFirstRow = std::move(row);
    if (m_pLastRow == nullptr) {
        m_pLastRow = last;  // the plan was empty: the inserted chain's top is the last row
    }
    return m_pFirstRow.get();
}

CRowCollection* CPlan::AppendRow(std::unique_ptr<CRowCollection> row) {
    // In an empty plan GetLastRow gives nullptr, which InsertRowAfter takes as the bottom.
    CRowCollection* appended = InsertRowAfter(GetLastRow(), std::move(row));
    if (appended != nullptr) {
        m_pLastRow = appended;  // the walk to the top of what was appended starts here
    }
    return appended;
}

std::unique_ptr<CRowCollection> CPlan::UnlinkRow(CRowCollection* row) {
    if (row == nullptr) {
        return nullptr;
    }
    std::unique_ptr<CRowCollection> taken;
    CRowCollection* previous = nullptr;
    if (m_pFirstRow.get() == row) {
        taken = std::move(m_pFirstRow);
        // Detaching the rows above leaves the caller owning one row rather than the whole stack.
        m_pFirstRow = std::move(taken->m_pNext);
    } else if ((previous = GetPreviousRow(row)) != nullptr) {
        taken = previous->UnlinkNext();
    } else {
        return nullptr;
    }
    // The remembered row must stay one of the chain: the row below takes its place.
    if (m_pLastRow == row) {
        // For the bottom row previous is nullptr, so the next GetLastRow starts from the new
        // bottom.
        m_pLastRow = previous;
    }
    if (m_pCurrentRow == row) {
        m_pCurrentRow = nullptr;
    }
    return taken;
}
