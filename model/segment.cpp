/*
 * Gives the ring types their shared behaviour: default answers for an upright, unsegmented ring,
 * the validity test, and the species of the ring and its segments. The seven values are read from
 * and written to the owning row on each call, so a changed value shows at once and the row must
 * outlive its ring's use. Segment records belong to the ring; they are made on demand, and one
 * without a species of its own takes the ring's.
 */
#include "model/segment.h"

#include <cassert>
#include <cmath>

#include "model/dimension_inputs.h"
#include "model/ring_cutting.h"
#include "model/row_collection.h"
#include "model/segment_math.h"
#include "model/settings.h"
#include "platform/gdi/gdi_types.h"

CSegment::CSegment(CRowCollection* row) : m_pRow(row) {
    assert(row != nullptr);
    SetSpecies("Ash");
    SetVertSpecies("Walnut");
}

CSegment::~CSegment() = default;

bool CSegment::IsValid() const {
    // The shape test runs first, so the full cutting computation is skipped for a ring whose
    // diameters already fail.
    return HasValidShape() && !ComputeRingCutting(*m_pRow, g_settings).impossible;
}

bool CSegment::HasValidShape() const {
    const double upperOd = GetUpperOutsideDiameter();
    const double upperId = GetUpperInsideDiameter();
    const double lowerOd = GetLowerOutsideDiameter();
    const double lowerId = GetLowerInsideDiameter();
    return upperOd >= upperId && upperOd > 0 && upperId > 0 && lowerOd >= lowerId && lowerOd > 0;
}

int CSegment::GetSegmentCount() const {
    // The row holds a double: it is read as every view shows it (WholeCount), and anything out
    // of int range must not become UB.
    return Trunc<int>(WholeCount(GetValues()[0]));
}

void CSegment::SetSegmentCount(double count) {
    // Stored unrounded; GetSegmentCount rounds on reading, so 11.5 stays 11.5 in the row and
    // counts as 12.
    GetValues()[0] = count;
}

double CSegment::GetOpenSpace() const {
    return 0.0;
}

double CSegment::GetSlope() const {
    return 90.0;
}

double CSegment::GetLowerOutsideDiameter() const {
    return GetUpperOutsideDiameter();
}

void CSegment::SetLowerOutsideDiameter(double diameter) {
    SetUpperOutsideDiameter(diameter);
}

double CSegment::GetLowerInsideDiameter() const {
    return GetUpperInsideDiameter();
}

double CSegment::GetUpperEdgeLength() const {
    return CalcSegmentEdgeLength(GetSegmentCount(), GetUpperOutsideDiameter(), GetSpacerWidth(),
                                 GetOpenSpace());
}

double CSegment::GetLowerEdgeLength() const {
    return CalcSegmentEdgeLength(GetSegmentCount(), GetLowerOutsideDiameter(), GetSpacerWidth(),
                                 GetOpenSpace());
}

void CSegment::EnableInputs(DimensionInputs& bar, bool /*bAutoCalcOpenSeg*/, int /*percent*/) {
    // Relies on the control ids from IDC_DIMENSION1 to IDC_SPECIES being consecutive.
    for (int id = DimensionInputs::IDC_DIMENSION1; id <= DimensionInputs::IDC_SPECIES; ++id) {
        bar.SetReadOnly(id, false);
    }
}

bool CSegment::IsSegmented() const {
    return false;
}

void CSegment::SetSpecies(const char* name) {
    if (name == nullptr) {
        m_pszSpecies.reset();
    } else {
        m_pszSpecies = std::string(name);
    }
}

void CSegment::SetVertSpecies(const char* name) {
    if (name != nullptr && m_pszVertSpecies && *m_pszVertSpecies == name) {
        return;
    }
    if (name == nullptr) {
        m_pszVertSpecies.reset();
    } else {
        m_pszVertSpecies = std::string(name);
    }
}

bool CSegment::HitTestY(int /*x*/, int y) const {
    return m_outline.m_pts[CQuad::kTopLeft].y <= y && y <= m_outline.m_pts[CQuad::kBottomLeft].y;
}

double* CSegment::GetValues() {
    return m_pRow->m_dValues.data();
}

const double* CSegment::GetValues() const {
    return m_pRow->m_dValues.data();
}

CIndividualSegment* CSegment::GetIndividualSegment(int n) {
    // A record made before the count was lowered is out of reach here too, until the count rises
    // again.
    if (n < 1 || n > GetSegmentCount()) {
        return nullptr;
    }
    // Records are mostly made in order of their numbers, by the first drawing.
    if (static_cast<std::size_t>(n) <= m_segments.size() &&
        m_segments[static_cast<std::size_t>(n) - 1]->m_nNumber == n) {
        return m_segments[static_cast<std::size_t>(n) - 1].get();
    }
    // If segment 5 is asked for first, its record sits at index 0, so the shortcut above misses it
    // and the map finds it.
    if (const auto found = m_segmentsByNumber.find(n); found != m_segmentsByNumber.end()) {
        return found->second;
    }
    auto record = std::make_unique<CIndividualSegment>();
    record->m_nNumber = n;
    // The vector may grow and move its pointers, but the record itself stays put, so the map can
    // keep this address.
    CIndividualSegment* const made = record.get();
    m_segments.push_back(std::move(record));
    m_segmentsByNumber.emplace(n, made);
    return made;
}

// Asking for a species makes the segment's record if there is none yet; a number outside the count
// answers the ring's species.
const char* CSegment::GetSegmentSpecies(int n) {
    const CIndividualSegment* const record = GetIndividualSegment(n);
    return record != nullptr ? GetSegmentSpecies(*record) : GetSpecies();
}

const char* CSegment::GetSegmentSpecies(const CIndividualSegment& record) const {
    return record.GetSpecies() != nullptr ? record.GetSpecies() : GetSpecies();
}

void CSegment::SetSegmentSpecies(int n, const char* name) {
    if (CIndividualSegment* const record = GetIndividualSegment(n)) {
        record->SetSpecies(name);
    }
}
