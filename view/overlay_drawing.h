#pragma once

#include <cstddef>
#include <cstdint>

// One point of the overlay curve as the last vessel or cutaway drawing put it on screen: the
// right half of the curve, which the fitting reads back.
struct DP {
    double x = 0.0;  // distance from the drawing's centre line, in pixels
    double y = 0.0;  // the view's client y, in pixels, growing downwards
    int nReserved = 0;
    int bHit = 0;  // set by the radius queries on the segments they used; nothing reads it

    friend bool operator==(const DP&, const DP&) = default;
};

namespace overlay {

// A profile read from a file may announce any number of steps and hold any number of nodes;
// the drawing stays within these so that no file can stall a paint.
inline constexpr int kMaxProfileSteps = 100;
inline constexpr std::int64_t kMaxCurvePoints = 100000;

// The steps each node interval of a profile of nodeCount nodes is drawn with: the profile's
// own, at least 1 and at most kMaxProfileSteps, fewer when the whole curve would exceed
// kMaxCurvePoints points; 0 when even straight intervals would.
int DrawnProfileSteps(int steps, std::size_t nodeCount);

}  // namespace overlay
