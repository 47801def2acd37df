#pragma once

#include <optional>

class CRowCollection;
class CSettings;

// Every computed value of one ring, worked out in one place: the Calculations group, the ring
// view's details, the cutting summary with its CSV and the segment template only format and
// draw what this answers. Lengths in inches, angles in degrees.
//
// Every value passes one guard, which keeps the invariants below for every ring type: a value
// that breaks one is NaN, shown as no number (an empty cell) and drawn as 0, and the ring is
// then impossible. Near a right angle or a half-ring segment the formulas answer lengths of
// millions of inches where the exact one is infinite, and where spacers or open space take more
// than the circle they answer lengths below 0; none of them is a ring anyone could turn.
struct RingCutting {
    // The count the ring is cut, drawn and shown with: RingCount of its row's count; 1 for a Disk
    // and a Blank Space, which are one piece or none.
    double segmentCount = 1.0;
    double upperEdgeLength = 0.0;  // a segment's edge at the upper outside diameter
    double lowerEdgeLength = 0.0;  // and at the lower one
    // The edge the turner cuts to: the larger of the two (the lower one when they are equal or
    // either is not a number).
    double segmentEdgeLength = 0.0;
    // Board Width and Veneer Width: a Compound's board width with its thickness; a Stave's is
    // its slant length, the Segment Length; the other types' the flat board width.
    double boardWidth = 0.0;
    // Economy Board Length and Veneer Length. A Stave's board holds its staves at their slant
    // length, each kerf between two of them.
    double boardLength = 0.0;
    // Only rings whose segments are cut in sequence from one board (Flat, Open Segment, Wheel).
    std::optional<double> grainMatchBoardLength;
    // The corner angle (90 minus the miter angle) and the miter angle set on the saw.
    double cornerAngle = 0.0;
    double miterAngle = 0.0;
    // The blade tilt set on the saw, for a Stave and a Compound.
    double bladeTiltAngle = 0.0;
    // How far a Stave's wall leans from upright.
    double slope = 0.0;
    // A Compound's wall angle from the horizontal as the turner asked for it (90 upright, above
    // 90 narrowing upwards); no number for the other types.
    double wallSlope = 0.0;
    // The length of a Compound's mitred face along the wall; 0 for the other types.
    double miterEdgeLength = 0.0;
    // How far the template's inner edge falls short of its outer edge at each end, per unit of
    // board width: tan(90 - cornerAngle). Flat rings and the Veneer Ring only.
    double templateCornerSlope = 0.0;
    // How far a Stave's or a Compound's end is bevelled across its thickness, per unit of
    // thickness: tan of the blade tilt.
    double templateBevelSlope = 0.0;
    // The ring's height and the inside diameters of its wall at the top and the bottom.
    double height = 0.0;
    double upperInsideDiameter = 0.0;
    double lowerInsideDiameter = 0.0;
    // The ring cannot be made: its diameters do not make a wall, it has no height, or one of its
    // numbers failed the guard. The vessel hatches it and the Calculations group marks it.
    bool impossible = false;

    // The value shown under a computed value's caption id (Segment Edge Length, Board Width,
    // Segment Length, Veneer Width, Economy Board Length, Veneer Length, Grain Match Board
    // Length, Miter Angle, Blade Tilt Angle, Slope); nothing for any other id and for a Grain
    // Match Board Length the ring does not have.
    std::optional<double> Output(unsigned labelId) const;
};

// The cutting data of row with the settings' saw kerf. A row without its ring object answers
// zero edge lengths.
RingCutting ComputeRingCutting(const CRowCollection& row, const CSettings& settings);

// The invariants of every number a saw cuts or a board holds. ComputeRingCutting's guard is the
// one place that enforces them; the views only format what it answers.
//
// A length a saw cuts or a board holds (a segment's edge, a board's width or length, a ring's
// height or its wall): finite, at least a thousandth of an inch (the templates' unit) and at
// most bound.
inline constexpr double kShortestCut = 0.001;
bool IsCutLength(double inches, double bound);
// An angle set on the saw (miter, blade tilt), and how far a stave leans: 0 to 90 degrees.
bool IsSawAngle(double degrees);
// A segment's corner angle, and a wall's angle from the horizontal: 0 to 180 degrees.
bool IsCornerAngle(double degrees);
// A ring's segment count: a whole number from kFewestSegments (the fewest trapezoids that close
// a ring) to CSegment::kMaxDrawnSegments (the most the program draws).
inline constexpr int kFewestSegments = 3;
bool IsRingCount(double count);

// A count as a row holds it, read as a whole number: the nearest one, halves away from 0. A
// count read from a project file is made whole so, and every ring is cut and drawn with it.
double WholeCount(double count);
// The count a ring of that many segments is cut with and every view shows: WholeCount when that
// keeps the count invariant, else no number (NaN).
double RingCount(double count);

// The longest length a ring's numbers may reach, in inches: 100 times the largest of its own
// length inputs (diameters, thicknesses, heights, spacers), and never less than 100 inches. A
// board length may hold that once for each segment, up to the most segments a ring is drawn
// with. A ring of 10-inch inputs may thus have a 1000-inch slant, never a 537,148-inch one.
double RingLengthBound(const CRowCollection& row);

// How high the vessel draws a row's band, in inches; the bowl height is their sum. A ring's own
// height; an impossible ring without one it could have (an upright Compound, a ring of no
// thickness) takes its board thickness, or a quarter inch, so that it stays in sight and can
// be clicked.
double RingBandHeight(const CRowCollection& row);

// The radial width, in inches, of the glued surface between a row and the row above it: where
// the two rings' walls overlap. Either row may be null (the top rim, or a base with nothing
// under it): the width is then the other row's own wall width at that face, a length its board
// holds (IsCutLength) or NaN. Rings that do not overlap radially glue nowhere: 0. A width beyond
// both rings' bounds (the wall of an impossible ring) is NaN.
double CalcGlueLineWidth(const CRowCollection* upper, const CRowCollection* lower);

// A ring's Upper and Lower Wall Width: the glued surface at its top face, against the row above
// it (the next row of its plan), and at its bottom face, against below (null for the first
// row). The vessel's glue lines show the same widths.
struct RingWalls {
    double upper = 0.0;
    double lower = 0.0;
};
RingWalls ComputeRingWalls(const CRowCollection& row, const CRowCollection* below);
