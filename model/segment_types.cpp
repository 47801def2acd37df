/*
 * Answers the dimensions of the eight ring types from the row's array of doubles. What a place in
 * it means depends on the type: val[1] is a disk's diameter, a stave's height and a compound
 * ring's slope. The getters here read the array, or derive from it through segment_math, at each
 * call, so a setter's change shows in the next answer. CreateSegment picks the class for a type
 * id; its constructor overwrites the row with defaults, so values to be kept must be written after
 * construction.
 */
#include "model/segment_types.h"

#include <cmath>

#include "model/dimension_inputs.h"
#include "model/segment_math.h"
#include "resources/string_ids.h"

// ---- Disk: val[0] thickness, val[1] diameter

CDiskSegment::CDiskSegment(CRowCollection* row) : CSegment(row) {
    double* const val = GetValues();
    val[0] = 0.5;
    val[1] = 4.0;
}

double CDiskSegment::GetHeight() const {
    return GetValues()[0];
}

int CDiskSegment::GetSegmentCount() const {
    return 1;
}

// val[0] holds the thickness here, where a flat ring keeps its count. There is no place for a
// count, so a call throws whatever the value, even 1.
void CDiskSegment::SetSegmentCount(double /*count*/) {
    throw NotImplimented();
}

double CDiskSegment::GetSpacerWidth() const {
    return 0.0;
}

double CDiskSegment::GetBoardWidth() const {
    return GetUpperOutsideDiameter();
}

double CDiskSegment::GetUpperOutsideDiameter() const {
    return GetValues()[1];
}

void CDiskSegment::SetUpperOutsideDiameter(double diameter) {
    GetValues()[1] = diameter;
}

double CDiskSegment::GetUpperInsideDiameter() const {
    return 0.0;
}

unsigned CDiskSegment::GetTypeNameId() const {
    return res::IDS_RING_DISK;
}

// ---- Flat: val[0] count, val[1] thickness, val[2] OD, val[3] ID, val[4] spacers

CFlatSegment::CFlatSegment(CRowCollection* row) : CSegment(row) {
    double* const val = GetValues();
    val[0] = 12.0;
    val[1] = 0.75;
    val[2] = 4.5;
    val[3] = 2.75;
    val[4] = 0.0;
}

double CFlatSegment::GetHeight() const {
    return GetValues()[1];
}

double CFlatSegment::GetSpacerWidth() const {
    return GetValues()[4];
}

double CFlatSegment::GetBoardWidth() const {
    return CalcBoardWidth(GetSegmentCount(), GetUpperOutsideDiameter(), GetUpperInsideDiameter(),
                          GetOpenSpace());
}

double CFlatSegment::GetUpperOutsideDiameter() const {
    return GetValues()[2];
}

void CFlatSegment::SetUpperOutsideDiameter(double diameter) {
    GetValues()[2] = diameter;
}

double CFlatSegment::GetUpperInsideDiameter() const {
    return GetValues()[3];
}

bool CFlatSegment::IsSegmented() const {
    return true;
}

unsigned CFlatSegment::GetTypeNameId() const {
    return res::IDS_RING_FLAT;
}

void CFlatSegment::SetSpacerWidth(double width) {
    GetValues()[4] = width;
}

void CFlatSegment::SetInsideDiameter(double diameter) {
    GetValues()[3] = diameter;
}

// One kerf is charged per segment, the last included: 12 segments with an upper edge of 1.2 and a
// kerf of 0.125 take 12 * 1.325 = 15.9.
double CFlatSegment::GetGrainMatchBoardLength(double kerf) const {
    return GetSegmentCount() * (GetUpperEdgeLength() + kerf);
}

// ---- Open Segment: as Flat, val[4] is the outside open space

COpenSegment::COpenSegment(CRowCollection* row) : CFlatSegment(row) {
    // The flat constructor has already set val[4] to 0 as its spacer default; this puts the gap
    // there and keeps the other four flat defaults.
    GetValues()[4] = 0.25;
}

// The inherited getter would answer val[4] and so pass the gap off as spacers.
double COpenSegment::GetSpacerWidth() const {
    return 0.0;
}

void COpenSegment::SetSpacerWidth(double /*width*/) {
    // No spacers: the value's place holds the open space.
}

double COpenSegment::GetOpenSpace() const {
    return GetValues()[4];
}

// Makes the inputs from the first dimension to the species editable, but locks the fifth, the gap,
// while it is calculated. The loop relies on the control ids in that range being consecutive.
void COpenSegment::EnableInputs(DimensionInputs& bar, bool bAutoCalcOpenSeg, int percent) {
    for (int id = DimensionInputs::IDC_DIMENSION1; id <= DimensionInputs::IDC_SPECIES; ++id) {
        bar.SetReadOnly(id, id == DimensionInputs::IDC_DIMENSION5 && bAutoCalcOpenSeg);
    }
    if (bAutoCalcOpenSeg) {
        // The gap is stored before its field is invalidated, so that the repaint finds the new
        // value.
        SetOpenSpaceFromPercent(percent);
        bar.Invalidate(DimensionInputs::IDC_DIMENSION5);
    }
}

unsigned COpenSegment::GetTypeNameId() const {
    return res::IDS_RING_OPEN_SEGMENT;
}

void COpenSegment::SetOpenSpace(double space) {
    GetValues()[4] = space;
}

// Works from the count and diameter at the time of the call. With 12 segments and 10 percent the
// edge is that of a ring of 12 * 100 / 10 = 120 segments. SetUpperOutsideDiameter does not come
// here, so after a resize the gap keeps its old length until this runs again. The range check also
// keeps 0 out of the division.
void COpenSegment::SetOpenSpaceFromPercent(int percent) {
    if (percent < 1 || percent > 100) {
        SetOpenSpace(0.0);
        return;
    }
    // The edge of a ring with count * 100 / percent segments is that share of one pitch.
    const double count = static_cast<double>(GetSegmentCount()) * 100.0 / percent;
    SetOpenSpace(CalcSegmentEdgeLength(count, GetUpperOutsideDiameter(), 0.0, 0.0));
}

// ---- Wheel: as Flat, val[4] is the spoke width

CWheelSegment::CWheelSegment(CRowCollection* row) : CFlatSegment(row) {
    // The spacer getter and setter are inherited unchanged, so for a wheel GetSpacerWidth answers
    // the spoke width and SetSpacerWidth changes it.
    GetValues()[4] = 0.5;
}

unsigned CWheelSegment::GetTypeNameId() const {
    return res::IDS_RING_WHEEL;
}

// ---- Stave and Compound: val[0] count, val[2] thickness, val[3] upper OD, val[4] lower OD,
// val[5] spacers

double SlopedSegment::GetSpacerWidth() const {
    return GetValues()[5];
}

double SlopedSegment::GetBoardWidth() const {
    return CalcSlopedBoardWidth(GetValues()[2], GetSlope());
}

double SlopedSegment::GetUpperOutsideDiameter() const {
    return GetValues()[3];
}

double SlopedSegment::GetLowerOutsideDiameter() const {
    return GetValues()[4];
}

void SlopedSegment::SetUpperOutsideDiameter(double diameter) {
    GetValues()[3] = diameter;
}

void SlopedSegment::SetLowerOutsideDiameter(double diameter) {
    GetValues()[4] = diameter;
}

// No inside diameter is stored for a sloped wall: it follows from this edge's outside diameter,
// the thickness and the slope, so changing any of them moves it.
double SlopedSegment::GetUpperInsideDiameter() const {
    return CalcSlopedInsideDiameter(GetSegmentCount(), GetUpperOutsideDiameter(), GetValues()[2],
                                    GetSlope(), GetOpenSpace());
}

double SlopedSegment::GetLowerInsideDiameter() const {
    return CalcSlopedInsideDiameter(GetSegmentCount(), GetLowerOutsideDiameter(), GetValues()[2],
                                    GetSlope(), GetOpenSpace());
}

bool SlopedSegment::IsSegmented() const {
    return true;
}

// ---- Stave: val[1] height; its slope follows from the diameters and the height

CStaveSegment::CStaveSegment(CRowCollection* row) : SlopedSegment(row) {
    double* const val = GetValues();
    val[0] = 12.0;
    val[1] = 1.5;
    val[2] = 0.75;
    val[3] = 4.625;
    val[4] = 4.625;
    val[5] = 0.0;
}

double CStaveSegment::GetHeight() const {
    return GetValues()[1];
}

// The absolute value drops which end is wider, so the shared sloped-wall formulas get a slope that
// is not negative whether the ring opens upward or downward.
double CStaveSegment::GetSlope() const {
    return std::fabs(
        CalcSlope(GetUpperOutsideDiameter(), GetLowerOutsideDiameter(), GetValues()[1]));
}

unsigned CStaveSegment::GetTypeNameId() const {
    return res::IDS_RING_STAVE;
}

// ---- Compound: val[1] slope; its height follows from the diameters and the slope

CCompoundSegment::CCompoundSegment(CRowCollection* row) : SlopedSegment(row) {
    double* const val = GetValues();
    val[0] = 12.0;
    val[1] = 40.0;
    val[2] = 0.5;
    val[3] = 6.5;
    val[4] = 4.625;
    val[5] = 0.0;
}

double CCompoundSegment::GetHeight() const {
    return CalcHeightFromSlope(GetUpperOutsideDiameter(), GetLowerOutsideDiameter(), GetSlope());
}

double CCompoundSegment::GetSlope() const {
    return GetValues()[1];
}

unsigned CCompoundSegment::GetTypeNameId() const {
    return res::IDS_RING_COMPOUND;
}

// The general test runs first, then the two cases peculiar to compound rings. At an upright slope
// the diameters no longer determine a height.
bool CCompoundSegment::HasValidShape() const {
    return CSegment::HasValidShape() && !IsUprightSlope(GetSlope()) &&
           !IsHalfRingCount(GetSegmentCount());
}

bool CCompoundSegment::IsUprightSlope(double slope) {
    return HasInfiniteTangent(slope);
}

// Half of one segment's angle is tested: 2 segments give 360 / 4 = 90, which is upright, while 12
// give 15. A count of 0 answers false before it can divide.
bool CCompoundSegment::IsHalfRingCount(double count) {
    return count != 0.0 && IsUprightSlope(360.0 / (2.0 * count));
}

// ---- Veneer Ring: val[0] count, val[1] ring thickness, val[2] OD, val[3] ID

CVeneerSegment::CVeneerSegment(CRowCollection* row) : CSegment(row) {
    double* const val = GetValues();
    val[0] = 3.0;
    val[1] = 0.125;
    val[2] = 4.5;
    val[3] = 3.5;
}

double CVeneerSegment::GetHeight() const {
    return GetValues()[1];
}

double CVeneerSegment::GetSpacerWidth() const {
    return 0.0;
}

// The radial width, half the difference of the diameters: (4.5 - 3.5) * 0.5 = 0.5 for the
// defaults. The segment count plays no part.
double CVeneerSegment::GetBoardWidth() const {
    return (GetUpperOutsideDiameter() - GetUpperInsideDiameter()) * 0.5;
}

double CVeneerSegment::GetUpperOutsideDiameter() const {
    return GetValues()[2];
}

void CVeneerSegment::SetUpperOutsideDiameter(double diameter) {
    GetValues()[2] = diameter;
}

double CVeneerSegment::GetUpperInsideDiameter() const {
    return GetValues()[3];
}

unsigned CVeneerSegment::GetTypeNameId() const {
    return res::IDS_RING_VENEER;
}

// ---- Blank Space: val[0] height of the space

CBlankSegment::CBlankSegment(CRowCollection* row) : CSegment(row) {
    GetValues()[0] = 0.25;
}

double CBlankSegment::GetHeight() const {
    return GetValues()[0];
}

int CBlankSegment::GetSegmentCount() const {
    return 1;
}

// This setter and the diameter's throw, although the matching getters answer 1 and 0, so code that
// changes many rings at once must leave spaces out.
void CBlankSegment::SetSegmentCount(double /*count*/) {
    throw NotImplimented();
}

double CBlankSegment::GetSpacerWidth() const {
    return 0.0;
}

double CBlankSegment::GetBoardWidth() const {
    return 0.0;
}

double CBlankSegment::GetUpperOutsideDiameter() const {
    return 0.0;
}

void CBlankSegment::SetUpperOutsideDiameter(double /*diameter*/) {
    throw NotImplimented();
}

double CBlankSegment::GetUpperInsideDiameter() const {
    return 0.0;
}

unsigned CBlankSegment::GetTypeNameId() const {
    return res::IDS_RING_BLANK_SPACE;
}

// Each id here is the one the created object answers from GetTypeNameId, so a type survives the
// trip from object to id and back. A new ring type needs a case here, and callers must check for
// nullptr.
std::unique_ptr<CSegment> CreateSegment(std::uint16_t ringType, CRowCollection* row) {
    switch (ringType) {
        case res::IDS_RING_DISK:
            return std::make_unique<CDiskSegment>(row);
        case res::IDS_RING_FLAT:
            return std::make_unique<CFlatSegment>(row);
        case res::IDS_RING_OPEN_SEGMENT:
            return std::make_unique<COpenSegment>(row);
        case res::IDS_RING_STAVE:
            return std::make_unique<CStaveSegment>(row);
        case res::IDS_RING_COMPOUND:
            return std::make_unique<CCompoundSegment>(row);
        case res::IDS_RING_VENEER:
            return std::make_unique<CVeneerSegment>(row);
        case res::IDS_RING_BLANK_SPACE:
            return std::make_unique<CBlankSegment>(row);
        case res::IDS_RING_WHEEL:
            return std::make_unique<CWheelSegment>(row);
        default:
            return nullptr;
    }
}
