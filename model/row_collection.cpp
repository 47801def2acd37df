#include "model/row_collection.h"

#include <algorithm>
#include <initializer_list>
#include <utility>

#include "model/segment_types.h"
#include "resources/string_ids.h"

namespace {

// Ring types grouped as the value carry-over sees them.
enum class FromGroup { kDisk, kFlatLike, kStave, kCompound, kBlank, kCount };
enum class ToGroup { kDisk, kFlat, kOpenWheelVeneer, kStave, kCompound, kBlank, kCount };

struct Carry {
    int to;
    int from;
};

using CarryList = std::initializer_list<Carry>;

FromGroup FromGroupOf(std::uint16_t type) {
    switch (type) {
        case res::IDS_RING_DISK:
            return FromGroup::kDisk;
        case res::IDS_RING_STAVE:
            return FromGroup::kStave;
        case res::IDS_RING_COMPOUND:
            return FromGroup::kCompound;
        case res::IDS_RING_BLANK_SPACE:
            return FromGroup::kBlank;
        default:
            return FromGroup::kFlatLike;  // Flat, Open Segment, Veneer Ring, Wheel
    }
}

ToGroup ToGroupOf(std::uint16_t type) {
    switch (type) {
        case res::IDS_RING_DISK:
            return ToGroup::kDisk;
        case res::IDS_RING_FLAT:
            return ToGroup::kFlat;
        case res::IDS_RING_STAVE:
            return ToGroup::kStave;
        case res::IDS_RING_COMPOUND:
            return ToGroup::kCompound;
        case res::IDS_RING_BLANK_SPACE:
            return ToGroup::kBlank;
        default:
            return ToGroup::kOpenWheelVeneer;
    }
}

// Which old value (0 ... 4) lands in which new position. A flat ring's outside and inside
// diameters become a sloped ring's upper and lower ones and back; heights and thicknesses
// follow each other. Columns: from Disk, Flat-like, Stave, Compound, Blank Space.
const CarryList kCarry[static_cast<int>(ToGroup::kCount)][static_cast<int>(FromGroup::kCount)] = {
    // to Disk
    {{}, {{0, 1}, {1, 2}}, {{0, 1}, {1, 3}}, {{0, 2}, {1, 3}}, {{0, 0}}},
    // to Flat: from another flat-like type only the diameters come along
    {{{1, 0}, {2, 1}},
     {{2, 2}, {3, 3}},
     {{0, 0}, {1, 1}, {2, 3}, {3, 4}},
     {{0, 0}, {1, 2}, {2, 3}, {3, 4}},
     {{1, 0}}},
    // to Open Segment, Wheel, Veneer Ring
    {{{1, 0}, {2, 1}},
     {{0, 0}, {1, 1}, {2, 2}, {3, 3}},
     {{0, 0}, {1, 1}, {2, 3}, {3, 4}},
     {{0, 0}, {1, 2}, {2, 3}, {3, 4}},
     {{1, 0}}},
    // to Stave: a disk's diameter gives both outside diameters, as for a compound ring; it is
    // no board thickness
    {{{1, 0}, {3, 1}, {4, 1}}, {{3, 2}, {4, 3}}, {}, {{0, 0}, {2, 2}, {3, 3}, {4, 4}}, {{1, 0}}},
    // to Compound
    {{{2, 0}, {3, 1}, {4, 1}}, {{0, 0}, {2, 1}, {3, 2}, {4, 3}}, {}, {}, {}},
    // to Blank Space
    {{{0, 0}}, {{0, 1}}, {{0, 1}}, {{0, 2}}, {}},
};

constexpr int kCarriedValues = 5;

}  // namespace

CRowCollection::~CRowCollection() {
    std::unique_ptr<CRowCollection> rest = std::move(m_pNext);
    while (rest) {
        rest = std::move(rest->m_pNext);
    }
}

void CRowCollection::SetType(std::uint16_t nType, bool bReset) {
    if (nType == m_nType || !IsRingType(nType)) {
        return;
    }

    std::array<double, kCarriedValues> old{};
    std::copy_n(m_dValues.begin(), kCarriedValues, old.begin());
    const bool carry = !bReset && IsRingType(m_nType);

    std::unique_ptr<CSegment> segment = CreateSegment(nType, this);

    if (carry) {
        const auto to = static_cast<int>(ToGroupOf(nType));
        const auto from = static_cast<int>(FromGroupOf(m_nType));
        for (const Carry& c : kCarry[to][from]) {
            m_dValues[c.to] = old[c.from];
        }
    }

    if (nType == res::IDS_RING_VENEER) {
        m_dValues[0] = 4.0;
        m_dValues[1] = 0.0625;
    }

    if (m_pSegment) {
        CSegment& previous = *m_pSegment;
        segment->SetSpecies(previous.GetSpecies() != nullptr ? previous.GetSpecies() : "");
        segment->m_bSelected = previous.m_bSelected;

        // Both counts are read from the new values, as the old ring now sees them. Only records
        // that exist can hold a species, so walking them carries the same as asking for every
        // number up to the count, without making a record per segment of a huge ring.
        const int shared = std::min(previous.GetSegmentCount(), segment->GetSegmentCount());
        for (const auto& record : previous.GetIndividualSegments()) {
            if (record->m_nNumber >= 1 && record->m_nNumber <= shared &&
                record->GetSpecies() != nullptr) {
                segment->GetIndividualSegment(record->m_nNumber)->SetSpecies(record->GetSpecies());
            }
        }
    }

    m_pSegment = std::move(segment);
    m_nType = nType;
}

void CRowCollection::Destroy() {
    m_pszNotes.reset();
    m_pSegment.reset();
}

void CRowCollection::SetNotes(const char* notes) {
    if (notes == nullptr) {
        m_pszNotes.reset();
    } else {
        m_pszNotes = std::string(notes);
    }
}

CRowCollection* CRowCollection::InsertAfter(std::unique_ptr<CRowCollection> row) {
    if (!row) {
        return nullptr;
    }
    CRowCollection* last = row.get();
    while (last->m_pNext) {
        last = last->m_pNext.get();
    }
    last->m_pNext = std::move(m_pNext);
    m_pNext = std::move(row);
    return m_pNext.get();
}

std::unique_ptr<CRowCollection> CRowCollection::UnlinkNext() {
    std::unique_ptr<CRowCollection> row = std::move(m_pNext);
    if (row) {
        m_pNext = std::move(row->m_pNext);
    }
    return row;
}
