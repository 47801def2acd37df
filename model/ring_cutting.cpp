#include "model/ring_cutting.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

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

}  // namespace

RingCutting ComputeRingCutting(const CRowCollection& row, const CSettings& settings) {
    using namespace res;
    const auto G = [&row](unsigned label) { return RowValue(&row, label); };
    const std::uint16_t type = row.m_nType;
    const bool stave = type == IDS_RING_STAVE;
    const bool compound = type == IDS_RING_COMPOUND;
    const double n = G(IDS_SEGMENTS);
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
    if (row.m_pSegment) {
        cut.upperEdgeLength = row.m_pSegment->GetUpperEdgeLength();
        cut.lowerEdgeLength = row.m_pSegment->GetLowerEdgeLength();
        if (const auto* flat = dynamic_cast<const CFlatSegment*>(row.m_pSegment.get())) {
            cut.grainMatchBoardLength = flat->GetGrainMatchBoardLength(kerf);
        }
    }
    cut.segmentEdgeLength =
        cut.upperEdgeLength > cut.lowerEdgeLength ? cut.upperEdgeLength : cut.lowerEdgeLength;

    if (compound) {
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
    } else if (stave) {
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
    cut.miterAngle = std::fabs(90.0 - cut.cornerAngle);
    cut.bladeTiltAngle =
        90.0 - CalcBladeTiltComplement(upper, lower, stave ? wall : desiredSlope, n);
    cut.slope = std::fabs(90.0 - wall);

    cut.templateBoardWidth = cut.boardWidth;
    cut.templateCornerAngle = cut.cornerAngle;
    if (type == IDS_RING_VENEER) {
        const double pieces = std::trunc(n);
        cut.templateBoardWidth = CalcBoardWidth(pieces, od, id, 0.0);
        cut.templateCornerAngle = CalcCornerAngle(pieces, 0.0, 0.0);
    }
    return cut;
}

double CalcGlueLineWidth(const CRowCollection* upper, const CRowCollection* lower) {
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

RingWalls ComputeRingWalls(const CRowCollection& row, const CRowCollection* below) {
    return {CalcGlueLineWidth(row.GetNext(), &row), CalcGlueLineWidth(&row, below)};
}
