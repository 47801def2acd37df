#include "model/segment_math.h"

#include <algorithm>
#include <cmath>

namespace {

double Sin(double degrees) {
    return std::sin(degrees * kDegToRad);
}
double Cos(double degrees) {
    return std::cos(degrees * kDegToRad);
}
double Tan(double degrees) {
    return std::tan(degrees * kDegToRad);
}
double AtanDeg(double x) {
    return std::atan(x) * kRadToDeg;
}

// Slopes above 90 (walls narrowing upwards) cut like their mirror image.
double FoldSlope(double slope) {
    return slope > 90.0 ? 180.0 - slope : slope;
}

}  // namespace

bool HasInfiniteTangent(double degrees) {
    return std::fmod(std::fabs(degrees), 180.0) == 90.0;
}

double CalcGapAngle(double diameter, double gapWidth) {
    // No gap takes no angle, even at the centre (0/0 would be no number at all).
    if (gapWidth == 0.0) {
        return 0.0;
    }
    return 2.0 * AtanDeg(gapWidth / diameter);
}

double CalcCornerAngle(double count, double diameter, double gapWidth) {
    if (count == 0.0) {
        return 0.0;
    }
    if (diameter == 0.0) {
        return 90.0 - 360.0 / (2.0 * count);
    }
    return 90.0 - (360.0 - count * CalcGapAngle(diameter, gapWidth)) / (2.0 * count);
}

double CalcSpacerEdgeLength(double count, double diameter, double spacerWidth, double gapWidth) {
    if (spacerWidth == 0.0) {
        return 0.0;
    }
    const double c = Cos(90.0 - CalcCornerAngle(count, diameter, gapWidth));
    if (c == 0.0) {
        return spacerWidth;
    }
    return spacerWidth / c;
}

double CalcSegmentEdgeLength(double count, double diameter, double spacerWidth, double gapWidth) {
    const double t = Tan(CalcCornerAngle(count, diameter, gapWidth));
    if (t == 0.0) {
        return 0.0;
    }
    return diameter / t - CalcSpacerEdgeLength(count, diameter, spacerWidth, gapWidth);
}

double CalcBoardWidth(double count, double outsideDiameter, double insideDiameter,
                      double gapWidth) {
    return (outsideDiameter -
            Sin(CalcCornerAngle(count, outsideDiameter, gapWidth)) * insideDiameter) /
           2.0;
}

double CalcEconomyBoardLength(double count, double outsideDiameter, double insideDiameter,
                              double kerf, double spacerWidth, double gapWidth) {
    const double t = Tan(CalcCornerAngle(count, outsideDiameter, gapWidth));
    if (t == 0.0) {
        return 0.0;
    }
    // Every segment costs its edge and a kerf; each joint between alternately turned segments
    // saves the board width over the tangent.
    return count * (CalcSegmentEdgeLength(count, outsideDiameter, spacerWidth, gapWidth) + kerf) -
           (count - 1.0) * CalcBoardWidth(count, outsideDiameter, insideDiameter, gapWidth) / t;
}

double CalcStaveBoardLength(double count, double length, double kerf) {
    return count * length + (count - 1.0) * kerf;
}

double CalcSlopedBoardWidth(double thickness, double slope) {
    // A flat wall (slope 0 or 180) would take a board of infinite width: guarded as a cosine
    // of exactly 0 is.
    const double c = Cos(90.0 - slope);
    if (c == 0.0 || HasInfiniteTangent(90.0 - slope)) {
        return 0.0;
    }
    return thickness / c;
}

double CalcRadialDifference(double diameter1, double diameter2) {
    return std::fabs(diameter1 - diameter2) * 0.5;
}

double CalcHeightFromSlope(double diameter1, double diameter2, double slope) {
    // An upright wall between two diameters would be infinitely high; it gets no height, as it
    // already has none between equal diameters.
    if (HasInfiniteTangent(slope)) {
        return 0.0;
    }
    return Tan(slope) * CalcRadialDifference(diameter1, diameter2);
}

double CalcSlope(double upperDiameter, double lowerDiameter, double height) {
    if (height == 0.0) {
        return 0.0;
    }
    const double larger = std::max(upperDiameter, lowerDiameter);
    const double smaller = std::min(upperDiameter, lowerDiameter);
    const double f = AtanDeg(((larger - smaller) * 0.5) / height);
    return lowerDiameter < upperDiameter ? 90.0 - f : 90.0 + f;
}

double CalcSlopedInsideDiameter(double count, double outsideDiameter, double thickness,
                                double slope, double gapWidth) {
    // Two segments without a gap meet at a corner angle of 0: no inside diameter to speak of.
    const double s = Sin(CalcCornerAngle(count, outsideDiameter, gapWidth));
    if (s == 0.0) {
        return 0.0;
    }
    return (outsideDiameter - 2.0 * CalcSlopedBoardWidth(thickness, slope)) / s;
}

double CalcCompoundCornerAngle(double count, double slope) {
    if (count == 0.0) {
        return 0.0;
    }
    const double p = Tan(360.0 / (2.0 * count)) * Cos(FoldSlope(slope));
    if (p == 0.0) {
        return 0.0;
    }
    return AtanDeg(1.0 / p);
}

double CalcCompoundBoardWidth(double diameter1, double diameter2, double slope, double thickness) {
    const double r = CalcRadialDifference(diameter1, diameter2);
    const double q = Tan(slope);
    if (q == 0.0) {
        return 0.0;
    }
    return std::sqrt((q * r) * (q * r) + r * r) + thickness / q;
}

double CalcBladeTiltComplement(double /*upperDiameter*/, double /*lowerDiameter*/, double slope,
                               double count) {
    const double a = FoldSlope(slope);
    const double f = CalcCornerAngle(count, 0.0, 0.0);
    // The arc tangent's result is used as radians on purpose: that is the cut the saw needs.
    const double s = std::sin(std::atan(Sin(f) * Tan(a)));
    if (s == 0.0) {
        return 0.0;
    }
    return AtanDeg(Tan(f) / s);
}

double CalcStaveLength(double diameter1, double diameter2, double height) {
    const double half = (std::max(diameter1, diameter2) - std::min(diameter1, diameter2)) * 0.5;
    return std::sqrt(half * half + height * height);
}

double CalcCompoundEconomyBoardLength(double count, double diameter1, double diameter2,
                                      double slope, double kerf, double spacerWidth) {
    const double g = CalcCompoundBoardWidth(diameter1, diameter2, slope, 0.0);
    const double t = Tan(CalcCompoundCornerAngle(count, slope));
    if (t == 0.0) {
        return 0.0;
    }
    return count * (CalcSegmentEdgeLength(count, std::max(diameter1, diameter2), spacerWidth, 0.0) +
                    kerf) -
           (count - 1.0) * g / t;
}

double CalcMiterEdgeLength(double diameter1, double diameter2, double slope, double count) {
    const double c = Cos(90.0 - CalcCompoundCornerAngle(count, slope));
    if (c == 0.0) {
        return 0.0;
    }
    return CalcCompoundBoardWidth(diameter1, diameter2, slope, 0.0) / c;
}
