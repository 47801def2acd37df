#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "model/row_collection.h"

// A plan: a stack of rows from the bottom up, its current row and its name. Plans form a chain
// that the document owns; each plan owns its rows and the plans after it.
//
// A plan's rows are linked and unlinked through the plan, which remembers its last row so that
// appending does not walk the whole stack.
class CPlan {
public:
    CPlan() = default;
    // Frees the plans after this one one at a time (the row chain does the same).
    ~CPlan();

    CPlan(const CPlan&) = delete;
    CPlan& operator=(const CPlan&) = delete;

    int GetRowCount() const;
    CRowCollection* GetFirstRow() const { return m_pFirstRow.get(); }
    CRowCollection* GetLastRow() const;
    // The row whose next row is row; nullptr for nullptr, the first row or a row not in the plan.
    CRowCollection* GetPreviousRow(const CRowCollection* row) const;
    bool ContainsRow(const CRowCollection* row) const;

    // Links row (and any rows after it) after the given row, or at the bottom when after is
    // nullptr; returns row. after must be a row of this plan.
    CRowCollection* InsertRowAfter(CRowCollection* after, std::unique_ptr<CRowCollection> row);
    CRowCollection* AppendRow(std::unique_ptr<CRowCollection> row);
    // Takes row out of the chain; nullptr when it is not in the plan. The current row is
    // cleared when it is the row taken out, so it never points at a freed row.
    std::unique_ptr<CRowCollection> UnlinkRow(CRowCollection* row);

    // Every step from one row to the next that the plan's own walks have taken: what reading or
    // editing a plan costs, counted rather than timed.
    std::uint64_t StepsWalked() const { return m_nStepsWalked; }

    CPlan* GetNext() const { return m_pNext.get(); }

    CRowCollection* m_pCurrentRow = nullptr;  // a row of this plan, or nullptr
    std::string m_strName = "My Plan";
    std::unique_ptr<CPlan> m_pNext;

private:
    std::unique_ptr<CRowCollection> m_pFirstRow;  // bottom row
    // A row of the chain at or below the last one (nullptr: start from the bottom); walking on
    // from it finds the last row, even after rows were linked behind the plan's back.
    mutable CRowCollection* m_pLastRow = nullptr;
    mutable std::uint64_t m_nStepsWalked = 0;
};
