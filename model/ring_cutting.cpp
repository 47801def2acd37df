#include "model/ring_cutting.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "model/dimension.h"
#include "model/ring_types.h"
#include "model/row_collection.h"
#include "model/row_value.h"
#include "model/segment_math.h"
#include "model/segment_types.h"
#include "model/settings.h"
#include "resources/string_ids.h"

std::optional<double> RingCutting::Output(unsigned labelId) const {
    switch (labelId) {
        case res::IDS_SEGMENT_EDGE_LENGTH:
            return segmentEdgeLength;
        case res::IDS_BOARD_WIDTH:
        case res::IDS_SEGMENT_LENGTH:
        case res::IDS_VENEER_WIDTH:
            return boardWidth;
        case res::IDS_ECONOMY_BOARD_LENGTH:
        case res::IDS_VENEER_LENGTH:
            return boardLength;
        case res::IDS_GRAIN_MATCH_BOARD_LENGTH:
            return grainMatchBoardLength;
        case res::IDS_MITER_ANGLE:
            return miterAngle;
        case res::IDS_BLADE_TILT_ANGLE:
            return bladeTiltAngle;
        case res::IDS_SLOPE:
            return slope;
        default:
            return std::nullopt;
    }
}

namespace {

constexpr double kNoLength = std::numeric_limits<double>::quiet_NaN();

// A ring's lengths may reach this many times its largest length input, and that never less
// than an inch.
constexpr double kBoundPerInput = 100.0;
constexpr double kSmallestInput = 1.0;

// The band of an impossible ring with no thickness of its own to show.
constexpr double kStandInHeight = 0.25;

bool HasCuts(std::uint16_t type) {
    return type != res::IDS_RING_DISK && type != res::IDS_RING_BLANK_SPACE;
}

// Keeps what keeps its invariant. Anything else becomes no number, and makes the ring impossible.
class Guard {
public:
    Guard(bool& impossible, double bound) : m_impossible(impossible), m_bound(bound) {}

    void Length(double& inches) const { Keep(inches, IsCutLength(inches, m_bound)); }
    void Length(double& inches, double bound) const { Keep(inches, IsCutLength(inches, bound)); }
    // An inside diameter: 0 where the ring has no hole.
    void Diameter(double& inches) const {
        Keep(inches, std::isfinite(inches) && inches >= 0.0 && inches <= m_bound);
    }
    void SawAngle(double& degrees) const { Keep(degrees, IsSawAngle(degrees)); }
    void CornerAngle(double& degrees) const { Keep(degrees, IsCornerAngle(degrees)); }
    void Count(double& count) const { Keep(count, IsRingCount(count)); }
    void Require(bool holds) const { m_impossible = m_impossible || !holds; }

private:
    void Keep(double& value, bool holds) const {
        if (!holds) {
            value = kNoLength;
            m_impossible = true;
        }
    }

    bool& m_impossible;
    double m_bound;
};

}  // namespace

bool IsCutLength(double inches, double bound) {
    return inches >= kShortestCut && inches <= bound;  // false for NaN
}

bool IsSawAngle(double degrees) {
    return degrees >= 0.0 && degrees <= 90.0;
}

bool IsCornerAngle(double degrees) {
    return degrees >= 0.0 && degrees <= 180.0;
}

bool IsRingCount(double count) {
    return count >= kFewestSegments && count <= CSegment::kMaxDrawnSegments &&
           count == std::trunc(count);
}

double WholeCount(double count) {
    return std::round(count);
}

double RingCount(double count) {
    const double whole = WholeCount(count);
    return IsRingCount(whole) ? whole : kNoLength;
}

double RingLengthBound(const CRowCollection& row) {
    double largest = kSmallestInput;
    if (IsRingType(row.m_nType)) {
        const RINGDIM* dims = RingTypeEntry(row.m_nType).pDims;
        for (int i = 0; dims != nullptr && i < kRowValueCount && dims[i].nLabelId != 0; ++i) {
            const int label = dims[i].nLabelId;
            if (label != res::IDS_SPECIES && CDimension::GetUnitSuffix(label) == kUnitSuffixInch) {
                // fmax passes a NaN over: a value that is no number bounds nothing.
                largest = std::fmax(largest, std::fabs(row.m_dValues[i]));
            }
        }
    }
    return kBoundPerInput * largest;
}

namespace {

// The one guard every number of a ring passes, for every ring type. A Disk and a Blank Space
// have no cutting data and are what was typed.
void GuardRing(const CRowCollection& row, double thickness, RingCutting& cut) {
    using namespace res;
    const std::uint16_t type = row.m_nType;
    if (!HasCuts(type) || !row.m_pSegment) {
        return;
    }
    const CSegment& ring = *row.m_pSegment;
    const double bound = RingLengthBound(row);
    const Guard guard(cut.impossible, bound);
    guard.Require(ring.HasValidShape());
    guard.Count(cut.segmentCount);

    guard.Length(cut.height);
    for (double* length :
         {&cut.upperEdgeLength, &cut.lowerEdgeLength, &cut.segmentEdgeLength, &cut.boardWidth}) {
        guard.Length(*length);
    }
    // A board holds every segment: it may be as long as that many pieces, and no board is left
    // once its width or its pieces are no number.
    const double pieces = std::isnan(cut.segmentCount) ? 1.0 : cut.segmentCount;
    if (std::isnan(cut.boardWidth) || std::isnan(cut.segmentEdgeLength)) {
        cut.boardLength = kNoLength;
    }
    guard.Length(cut.boardLength, bound * pieces);
    if (cut.grainMatchBoardLength) {
        if (std::isnan(cut.upperEdgeLength)) {
            *cut.grainMatchBoardLength = kNoLength;
        }
        guard.Length(*cut.grainMatchBoardLength, bound * pieces);
    }
    // The wall between the inside and the outside diameters, at the top and at the bottom.
    guard.Diameter(cut.upperInsideDiameter);
    guard.Diameter(cut.lowerInsideDiameter);
    for (double wall : {(ring.GetUpperOutsideDiameter() - cut.upperInsideDiameter) / 2.0,
                        (ring.GetLowerOutsideDiameter() - cut.lowerInsideDiameter) / 2.0}) {
        guard.Length(wall);
    }

    guard.CornerAngle(cut.cornerAngle);
    guard.SawAngle(cut.miterAngle);
    const bool stave = type == IDS_RING_STAVE;
    const bool compound = type == IDS_RING_COMPOUND;
    if (stave || compound) {
        guard.SawAngle(cut.bladeTiltAngle);
    }
    if (stave) {
        guard.SawAngle(cut.slope);
    }
    if (compound) {
        guard.CornerAngle(cut.wallSlope);
        guard.Length(cut.miterEdgeLength);
    }

    // The template's ends: a corner at a right angle to its board would put the inner edge's
    // ends beyond any drawing, as would a bevel at a right angle to the board's face. Neither is
    // a number a saw is set to, so the drawing keeps what it can.
    const auto end = [&guard](double& slope, double across) {
        double reach = slope * across;
        guard.Length(reach);
        if (std::isnan(reach) && !std::isnan(across)) {
            slope = kNoLength;
        }
    };
    if (stave || compound) {
        end(cut.templateBevelSlope, thickness);
    } else {
        end(cut.templateCornerSlope, cut.boardWidth);
    }
}

}  // namespace

RingCutting ComputeRingCutting(const CRowCollection& row, const CSettings& settings) {
    using namespace res;
    const auto G = [&row](unsigned label) { return RowValue(&row, label); };
    const std::uint16_t type = row.m_nType;
    const bool stave = type == IDS_RING_STAVE;
    const bool compound = type == IDS_RING_COMPOUND;
    // One count for every formula and every view: a count the ring cannot have is no number,
    // and so is everything cut to it.
    const double n =
        RingTypeHasInput(type, IDS_SEGMENTS) ? RingCount(G(IDS_SEGMENTS)) : G(IDS_SEGMENTS);
    const bool counted = !std::isnan(n);
    const double od = G(IDS_OUTSIDE_DIAMETER);
    const double id = G(IDS_INSIDE_DIAMETER);
    const double upper = G(IDS_UPPER_OUTSIDE_DIAMETER);
    const double lower = G(IDS_LOWER_OUTSIDE_DIAMETER);
    const double height = G(IDS_HEIGHT_OF_STAVE);
    const double desiredSlope = G(IDS_DESIRED_COMPOUND_SLOPE);
    const double thickness = G(IDS_BOARD_THICKNESS);
    // A Wheel's spokes answer as its spacers; only an Open Segment ring has open space.
    const double spacers = G(IDS_VERTICAL_SPACERS);
    const double openSpace = G(IDS_OUTSIDE_OPEN_SPACE);
    const double kerf = settings.m_dSawKerf;
    // The angle of the wall from the horizontal: a Stave's follows from its diameters and
    // height, a Compound's is what the turner asked for.
    const double wall = CalcSlope(upper, lower, height);

    RingCutting cut;
    cut.segmentCount = n;
    if (row.m_pSegment && counted) {
        cut.upperEdgeLength = row.m_pSegment->GetUpperEdgeLength();
        cut.lowerEdgeLength = row.m_pSegment->GetLowerEdgeLength();
        if (const auto* flat = dynamic_cast<const CFlatSegment*>(row.m_pSegment.get())) {
            cut.grainMatchBoardLength = flat->GetGrainMatchBoardLength(kerf);
        }
    } else if (row.m_pSegment) {
        cut.upperEdgeLength = kNoLength;
        cut.lowerEdgeLength = kNoLength;
        if (dynamic_cast<const CFlatSegment*>(row.m_pSegment.get()) != nullptr) {
            cut.grainMatchBoardLength = kNoLength;
        }
    }
    cut.segmentEdgeLength =
        cut.upperEdgeLength > cut.lowerEdgeLength ? cut.upperEdgeLength : cut.lowerEdgeLength;

    if (compound) {
        cut.wallSlope = desiredSlope;
        cut.boardWidth = CalcCompoundBoardWidth(upper, lower, desiredSlope, thickness);
        cut.boardLength =
            CalcCompoundEconomyBoardLength(n, upper, lower, desiredSlope, kerf, spacers);
        cut.cornerAngle = CalcCompoundCornerAngle(n, desiredSlope);
        cut.miterEdgeLength = CalcMiterEdgeLength(upper, lower, desiredSlope, n);
        // tan 90 degrees is finite in floating point, so the formulas answer these with lengths
        // of some 10^16 inches where the exact one is infinite: an upright wall has no finite
        // slant, and half-ring segments meet at a corner angle of 0.
        const bool upright = CCompoundSegment::IsUprightSlope(desiredSlope);
        if (upright) {
            cut.boardWidth = kNoLength;
        }
        if (upright || CCompoundSegment::IsHalfRingCount(n)) {
            cut.boardLength = kNoLength;
            cut.miterEdgeLength = kNoLength;
        }
    } else {
        cut.wallSlope = kNoLength;
        if (stave) {
            cut.boardWidth = CalcStaveLength(upper, lower, height);
            cut.boardLength = CalcStaveBoardLength(n, cut.boardWidth, kerf);
            cut.cornerAngle = CalcCompoundCornerAngle(n, wall);
        } else {
            // Types without open space or spacers answer 0 for them, so a Flat ring's and a
            // Wheel's miter is 180 / n and a Veneer Ring's board takes neither.
            cut.boardWidth = CalcBoardWidth(n, od, id, openSpace);
            cut.boardLength = CalcEconomyBoardLength(n, od, id, kerf, spacers, openSpace);
            cut.cornerAngle = CalcCornerAngle(n, od, openSpace);
        }
    }
    cut.miterAngle = std::fabs(90.0 - cut.cornerAngle);
    cut.bladeTiltAngle =
        90.0 - CalcBladeTiltComplement(upper, lower, stave ? wall : desiredSlope, n);
    cut.slope = std::fabs(90.0 - wall);

    cut.templateCornerSlope = std::tan((90.0 - cut.cornerAngle) * kDegToRad);
    cut.templateBevelSlope = std::tan(cut.bladeTiltAngle * kDegToRad);
    if (row.m_pSegment) {
        cut.height = row.m_pSegment->GetHeight();
        // A sloped ring's inside follows from its count; a flat ring's is what was typed.
        const bool computed = stave || compound;
        cut.upperInsideDiameter =
            computed && !counted ? kNoLength : row.m_pSegment->GetUpperInsideDiameter();
        cut.lowerInsideDiameter =
            computed && !counted ? kNoLength : row.m_pSegment->GetLowerInsideDiameter();
    }
    GuardRing(row, thickness, cut);
    return cut;
}

double RingBandHeight(const CRowCollection& row) {
    if (!row.m_pSegment) {
        return 0.0;
    }
    const double height = row.m_pSegment->GetHeight();
    const double bound = RingLengthBound(row);
    // A height the guard passes is the ring's own; any other makes the ring impossible.
    if (!HasCuts(row.m_nType) || IsCutLength(height, bound)) {
        return height;
    }
    const double thickness = RowValue(&row, res::IDS_BOARD_THICKNESS);
    return IsCutLength(thickness, bound) ? thickness : kStandInHeight;
}

namespace {

double UnguardedGlueLineWidth(const CRowCollection* upper, const CRowCollection* lower) {
    const CSegment* up = upper != nullptr ? upper->m_pSegment.get() : nullptr;
    const CSegment* down = lower != nullptr ? lower->m_pSegment.get() : nullptr;
    const double a = up != nullptr ? up->GetLowerInsideDiameter() : 0.0;
    const double b = up != nullptr ? up->GetLowerOutsideDiameter() : 0.0;
    const double e = down != nullptr ? down->GetUpperInsideDiameter() : 0.0;
    const double f = down != nullptr ? down->GetUpperOutsideDiameter() : 0.0;
    if (a == 0.0 && b == 0.0) {
        return std::fabs(f - e) / 2.0;
    }
    if (e == 0.0 && f == 0.0) {
        return std::fabs(b - a) / 2.0;
    }
    if (e > b || f < a) {
        return 0.0;
    }
    return std::fabs(std::min(b, f) - std::max(a, e)) / 2.0;
}

}  // namespace

double CalcGlueLineWidth(const CRowCollection* upper, const CRowCollection* lower) {
    const double width = UnguardedGlueLineWidth(upper, lower);
    double bound = 0.0;
    for (const CRowCollection* row : {upper, lower}) {
        if (row != nullptr) {
            bound = std::max(bound, RingLengthBound(*row));
        }
    }
    // At a face with nothing against it the width is the ring's own wall, which its board holds.
    if ((upper == nullptr) != (lower == nullptr)) {
        return IsCutLength(width, bound) ? width : kNoLength;
    }
    return width >= 0.0 && width <= bound ? width : kNoLength;
}

RingWalls ComputeRingWalls(const CRowCollection& row, const CRowCollection* below) {
    return {CalcGlueLineWidth(row.GetNext(), &row), CalcGlueLineWidth(&row, below)};
}
