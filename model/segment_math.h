#pragma once

// Geometry of segmented rings: free functions on doubles that turn a ring's dimensions into
// cutting data and into the shapes the views draw. Lengths in any one unit (the program uses
// inches), angles in degrees, segment counts as doubles. None keeps state or fails; degenerate
// input gives a guarded result, never a value that is not finite from finite input.

inline constexpr double kPi = 3.141592653589793;
inline constexpr double kDegToRad = kPi / 180.0;
inline constexpr double kRadToDeg = 180.0 / kPi;

// The angle is 90 or 90 past a half turn, where the exact tangent is infinite and the exact
// cosine 0, although their floating-point values are some 10^16 and 10^-17. Exact, as the
// formulas' guards for 0 are: any other angle has a finite tangent.
bool HasInfiniteTangent(double degrees);

double CalcGapAngle(double diameter, double gapWidth);
double CalcCornerAngle(double count, double diameter, double gapWidth);
double CalcSpacerEdgeLength(double count, double diameter, double spacerWidth, double gapWidth);
double CalcSegmentEdgeLength(double count, double diameter, double spacerWidth, double gapWidth);
double CalcBoardWidth(double count, double outsideDiameter, double insideDiameter, double gapWidth);
double CalcEconomyBoardLength(double count, double outsideDiameter, double insideDiameter,
                              double kerf, double spacerWidth, double gapWidth);
double CalcStaveBoardLength(double count, double length, double kerf);
double CalcSlopedBoardWidth(double thickness, double slope);
double CalcRadialDifference(double diameter1, double diameter2);
double CalcHeightFromSlope(double diameter1, double diameter2, double slope);
double CalcSlope(double upperDiameter, double lowerDiameter, double height);
double CalcSlopedInsideDiameter(double count, double outsideDiameter, double thickness,
                                double slope, double gapWidth);
double CalcCompoundCornerAngle(double count, double slope);
double CalcCompoundBoardWidth(double diameter1, double diameter2, double slope, double thickness);
double CalcBladeTiltComplement(double upperDiameter, double lowerDiameter, double slope,
                               double count);
double CalcStaveLength(double diameter1, double diameter2, double height);
double CalcCompoundEconomyBoardLength(double count, double diameter1, double diameter2,
                                      double slope, double kerf, double spacerWidth);
double CalcMiterEdgeLength(double diameter1, double diameter2, double slope, double count);
