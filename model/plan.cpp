#include "model/plan.h"

#include <utility>

CPlan::~CPlan() {
    std::unique_ptr<CPlan> rest = std::move(m_pNext);
    while (rest) {
        rest = std::move(rest->m_pNext);
    }
}

int CPlan::GetRowCount() const {
    int count = 0;
    for (const CRowCollection* row = GetFirstRow(); row != nullptr; row = row->GetNext()) {
        ++count;
    }
    return count;
}

CRowCollection* CPlan::GetLastRow() const {
    CRowCollection* row = GetFirstRow();
    if (row != nullptr) {
        while (row->GetNext() != nullptr) {
            row = row->GetNext();
        }
    }
    return row;
}

CRowCollection* CPlan::GetPreviousRow(const CRowCollection* row) const {
    if (row == nullptr) {
        return nullptr;
    }
    for (CRowCollection* previous = GetFirstRow(); previous != nullptr;
         previous = previous->GetNext()) {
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
        return after->InsertAfter(std::move(row));
    }
    CRowCollection* last = row.get();
    while (last->m_pNext) {
        last = last->m_pNext.get();
    }
    last->m_pNext = std::move(m_pFirstRow);
    m_pFirstRow = std::move(row);
    return m_pFirstRow.get();
}

CRowCollection* CPlan::AppendRow(std::unique_ptr<CRowCollection> row) {
    return InsertRowAfter(GetLastRow(), std::move(row));
}

std::unique_ptr<CRowCollection> CPlan::UnlinkRow(CRowCollection* row) {
    if (row == nullptr) {
        return nullptr;
    }
    std::unique_ptr<CRowCollection> taken;
    if (m_pFirstRow.get() == row) {
        taken = std::move(m_pFirstRow);
        m_pFirstRow = std::move(taken->m_pNext);
    } else if (CRowCollection* previous = GetPreviousRow(row)) {
        taken = previous->UnlinkNext();
    } else {
        return nullptr;
    }
    if (m_pCurrentRow == row) {
        m_pCurrentRow = nullptr;
    }
    return taken;
}
