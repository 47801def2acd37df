// Outline quads: corners from a rectangle, the bounding box, and the strict inside test that
// mouse hits on rings and segments rely on.
#include "model/quad.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

namespace {

CQuad QuadOf(RECT rect) {
    CQuad quad;
    quad.SetFromRect(rect);
    return quad;
}

TEST(Quad, NewQuadHasAllCornersAtZero) {
    const CQuad quad;
    for (const POINT& pt : quad.m_pts) {
        EXPECT_EQ(pt, (POINT{0, 0}));
    }
}

TEST(Quad, SetFromRectOrdersCornersClockwiseFromTopLeftAndBoxGivesRectBack) {
    const CQuad quad = QuadOf({10, 20, 110, 70});
    EXPECT_EQ(quad.m_pts[CQuad::kTopLeft], (POINT{10, 20}));
    EXPECT_EQ(quad.m_pts[CQuad::kTopRight], (POINT{110, 20}));
    EXPECT_EQ(quad.m_pts[CQuad::kBottomRight], (POINT{110, 70}));
    EXPECT_EQ(quad.m_pts[CQuad::kBottomLeft], (POINT{10, 70}));
    EXPECT_EQ(quad.GetBoundingRect(), (RECT{10, 20, 110, 70}));
}

TEST(Quad, CopyTakesAllEightCoordinates) {
    CQuad quad;
    quad.m_pts = {POINT{1, 2}, POINT{3, 4}, POINT{5, 6}, POINT{7, 8}};
    CQuad copy;
    EXPECT_EQ(&copy.Copy(quad), &copy);
    EXPECT_EQ(copy, quad);
}

TEST(Quad, BoundingRectComparesOnlyTheCornerPairsOfEachSide) {
    // A band whose bottom is wider than its top, as a ring widening downwards is drawn.
    CQuad trapezoid;
    trapezoid.m_pts = {POINT{20, 10}, POINT{80, 5}, POINT{100, 50}, POINT{0, 60}};
    EXPECT_EQ(trapezoid.GetBoundingRect(), (RECT{0, 5, 100, 60}));

    // Top-right left of top-left: only top-right and bottom-right decide the right side.
    CQuad twisted;
    twisted.m_pts = {POINT{50, 0}, POINT{10, 0}, POINT{20, 40}, POINT{0, 40}};
    EXPECT_EQ(twisted.GetBoundingRect(), (RECT{0, 0, 20, 40}));
}

struct HitCase {
    POINT pt;
    bool inside;
};

TEST(Quad, PointInsideIsStrictOnEdgesAndOnTheDiagonal) {
    const CQuad quad = QuadOf({10, 20, 110, 70});
    const std::vector<HitCase> cases = {
        {{60, 40}, true},  {{60, 50}, true},  {{11, 21}, true},   {{109, 69}, true},
        {{10, 45}, false}, {{60, 20}, false}, {{110, 45}, false}, {{60, 70}, false},
        {{60, 45}, false}, {{30, 60}, false}, {{10, 70}, false},  {{110, 20}, false},
        {{9, 45}, false},  {{60, 71}, false}, {{200, 45}, false},
    };
    for (const HitCase& c : cases) {
        EXPECT_EQ(quad.PtInQuad(c.pt), c.inside) << "(" << c.pt.x << ", " << c.pt.y << ")";
    }
}

TEST(Quad, PointInsideWorksForCounterClockwiseCorners) {
    // The same rectangle as the ring view records it after a y-up to y-down conversion.
    CQuad quad;
    quad.m_pts = {POINT{10, 70}, POINT{110, 70}, POINT{110, 20}, POINT{10, 20}};
    EXPECT_TRUE(quad.PtInQuad({60, 40}));
    EXPECT_TRUE(quad.PtInQuad({20, 30}));
    EXPECT_FALSE(quad.PtInQuad({5, 40}));
}

TEST(Quad, ZeroQuadContainsNoPoint) {
    const CQuad quad;
    EXPECT_FALSE(quad.PtInQuad({0, 0}));
    EXPECT_FALSE(quad.PtInQuad({1, 1}));
    EXPECT_FALSE(quad.PtInQuad({-1, 0}));
}

TEST(Quad, PointInsideStaysExactForCoordinatesFarApart) {
    // Side products here are far beyond 32 and 64 bits; a wrapped product flips the answer.
    constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    const CQuad quad = QuadOf({kMin, kMin, kMax, kMax});
    EXPECT_TRUE(quad.PtInQuad({0, 1000}));
    EXPECT_TRUE(quad.PtInQuad({kMin + 1, kMin + 2}));
    EXPECT_FALSE(quad.PtInQuad({kMin, 0}));
    EXPECT_FALSE(quad.PtInQuad({0, -1}));  // on the diagonal x + y = -1
}

}  // namespace
