#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "model/ring_types.h"
#include "model/segment.h"

// One row (ring) of a plan: its ring type, its seven values in the order of the type's
// dimension list, its notes and the ring object that interprets the values. Rows form a chain
// from the bottom of the vessel upwards; each row owns the rest of the chain after it.
//
// A row never moves: its ring object keeps a pointer back to it.
class CRowCollection {
public:
    CRowCollection() = default;
    // Frees the rest of the chain one row at a time, so a long plan cannot exhaust the stack.
    ~CRowCollection();

    CRowCollection(const CRowCollection&) = delete;
    CRowCollection& operator=(const CRowCollection&) = delete;

    // Gives the row a ring type and with it a new ring object and the type's defaults. Unless
    // bReset is set, the values, species, selection and per-segment species that the two types
    // share are carried over. Setting the current type changes nothing; an id that is no ring
    // type is ignored.
    void SetType(std::uint16_t nType, bool bReset);

    // Drops the notes and the ring object; the type and values stay.
    void Destroy();

    const char* GetNotes() const { return m_pszNotes ? m_pszNotes->c_str() : nullptr; }
    void SetNotes(const char* notes);

    CRowCollection* GetNext() const { return m_pNext.get(); }

    // Links row (and any rows after it) directly after this one; returns row.
    CRowCollection* InsertAfter(std::unique_ptr<CRowCollection> row);
    // Takes the next row out of the chain, closing the gap; nullptr when this is the last row.
    std::unique_ptr<CRowCollection> UnlinkNext();

    std::uint16_t m_nType = 0;  // 0 until SetType
    std::array<double, kRowValueCount> m_dValues{};
    std::optional<std::string> m_pszNotes;
    std::unique_ptr<CRowCollection> m_pNext;  // next row upwards
    std::unique_ptr<CSegment> m_pSegment;     // null until SetType
};
