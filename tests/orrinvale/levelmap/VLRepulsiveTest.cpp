// Repulsive lines and points: their fields, the deviation of a step and the point's record.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "orrinvale/levelmap/VLRepulsiveLine.h"
#include "orrinvale/levelmap/VLRepulsivePoint.h"
#include "tests/orrinvale/levelmap/LevelMapFixture.h"
#include "tests/zozorev/geometry/GeoRecord.h"

using geotest::Bytes;
using geotest::FloatBytes;
using geotest::operator+;
using levelmaptest::LevelMapTest;

namespace {

using VLRepulsiveTest = LevelMapTest;

// The line from (0, 0) to (100, 0) bordering a walkable area: its normal points to +y.
VLRepulsiveLine WalkableLine(float inner = 0.0f, float band = 5.0f) {
    VLRepulsiveLine line(KXGeoPoint2D(0, 0), KXGeoPoint2D(100, 0), inner, band);
    // The bit is added and not assigned, so the kind bits set by the constructor stay.
    line.meType |= VLlineTypeWalkableSide;
    line.InitializeNormal();
    return line;
}

// A start and a displacement; the length of dir is the step length that a deviation has to keep.
struct Step {
    KXGeoPoint2D from;
    KXGeoVector2D dir;
};

// The deviation of the step against the field, as IsDeviating and the steering ask it.
template <typename Field>
bool Deviate(const Field& field, const Step& step, float radius, KXGeoVector2D& out) {
    const KXGeoPoint2D to = step.from + step.dir;
    float d = 0.0f;
    // Only the distance is wanted, and the answer is dropped because it ignores the radius. A step
    // ending 5 from a line with outer distance 5 is outside for IsDeviating, yet a body of radius
    // 1 is still deviated there.
    field.IsDeviating(to, d);
    return field.ComputeDeviation(out, step.dir, step.from, to, step.dir.Norm(1.0f), d, radius);
}

}  // namespace

TEST_F(VLRepulsiveTest, SetForceGivesTheOuterDistanceAndALinearSlope) {
    // Inner distance 2 and band 8 give an outer distance of 10, a slope of 1 / 8 and an offset of
    // -2 / 8. Slope times distance plus offset thus rises from 0 at distance 2 to 1 at distance
    // 10. These values are exact in binary, so plain equality works.
    VLRepulsiveLine line(2.0f, 8.0f);
    EXPECT_EQ(line.mfInner, 2.0f);
    EXPECT_EQ(line.mfOuter, 10.0f);
    EXPECT_EQ(line.mfSlope, 0.125f);
    EXPECT_EQ(line.mfOffset, -0.25f);
    VLRepulsivePoint point(KXGeoPoint2D(3, 4), 2.0f, 8.0f);
    EXPECT_EQ(point.mfOuter, 10.0f);
    EXPECT_EQ(point.mfSlope, 0.125f);
    EXPECT_EQ(point.mfOffset, -0.25f);
    EXPECT_EQ(point, KXGeoPoint2D(3, 4));
}

TEST_F(VLRepulsiveTest, PointsStartAllAroundForEveryActorWithConsecutiveIds) {
    // The counter is shared by all points, so a test that depends on ids sets it first.
    VLRepulsivePoint::SetCounter(41);
    const VLRepulsivePoint first;
    const VLRepulsivePoint second(KXGeoPoint2D(1, 2));
    EXPECT_EQ(first.mulId, 41u);
    EXPECT_EQ(second.mulId, 42u);
    EXPECT_EQ(VLRepulsivePoint::GetCounter(), 43u);
    // A copy keeps the id of its source and uses up no new one.
    const VLRepulsivePoint copy(second);
    EXPECT_EQ(copy.mulId, 42u);
    EXPECT_EQ(VLRepulsivePoint::GetCounter(), 43u);
    EXPECT_EQ(first.meType, 0x6u);
    EXPECT_FALSE(first.mbWideCorner);
    EXPECT_TRUE(first.mbPlayableCharacters && first.mbSoldiers && first.mbCivilians && first.mbCodeZero);
    VLRepulsivePoint::ResetCounter();
    EXPECT_EQ(VLRepulsivePoint().mulId, 0u);
}

TEST_F(VLRepulsiveTest, ALineActsInFrontBetweenItsEndsWithinItsOuterDistance) {
    VLRepulsiveLine oneSided = WalkableLine();
    VLRepulsiveLine twoSided = WalkableLine();
    twoSided.meType |= VLlineTypeTwoSided;
    EXPECT_EQ(oneSided.mvDirection, KXGeoPoint2D(1, 0));
    EXPECT_EQ(oneSided.mvNormal, KXGeoPoint2D(0, 1));
    // The outer distance itself is excluded, as (50, 5) shows, while the ends of the line and the
    // line itself are included. Behind the line the distance is negative, and only the two-sided
    // line acts there.
    const struct {
        KXGeoPoint2D p;
        bool oneSided, twoSided;
        float d;
    } rows[] = {
        {{50, 3}, true, true, 3.0f},    {{50, 5}, false, false, 5.0f},  {{50, -2}, false, true, -2.0f},
        {{120, 2}, false, false, 2.0f}, {{100, 2}, true, true, 2.0f},   {{0, 0}, true, true, 0.0f},
    };
    for (const auto& row : rows) {
        // A start value that no row expects, which shows that the distance is written even when
        // the answer is false, as for (120, 2) past the end.
        float d = 99.0f;
        EXPECT_EQ(oneSided.IsDeviating(row.p, d), row.oneSided) << row.p.x << "," << row.p.y;
        EXPECT_EQ(d, row.d);
        EXPECT_EQ(twoSided.IsDeviating(row.p, d), row.twoSided) << row.p.x << "," << row.p.y;
    }
}

TEST_F(VLRepulsiveTest, ALineTurnsTheStepSoThatItEndsWhereTheFieldAsks) {
    VLRepulsiveLine line = WalkableLine();
    VLRepulsiveLine twoSided = WalkableLine();
    twoSided.meType |= VLlineTypeTwoSided;
    // In the band the part of the step towards the line is scaled by slope times (distance -
    // radius), and the rest goes along the line so that the length stays. From (50, 10) by (0, -5)
    // the end is at distance 5: 0.2 * (5 - 1) = 0.8, so -5 becomes -4 and sqrt(25 - 16) = 3 goes
    // sideways. Below inner distance plus radius, here 1, the step ends on that limit: from 3 it
    // goes down by 2.
    const struct {
        const char* what;
        const VLRepulsiveLine& line;
        Step step;
        bool deviated;
        KXGeoVector2D out;
    } rows[] = {
        {"in the band, perpendicular: slides in the line's negative direction", line, {{50, 10}, {0, -5}}, true,
         {-3, -4}},
        {"in the band, along the line", line, {{50, 8}, {3, -4}}, true, {std::sqrt(19.24f), -2.4f}},
        {"closer than the inner distance from afar: stops at it", line, {{50, 3}, {0, -2.5f}}, true, {-1.5f, -2}},
        {"already inside: pushed out by 0.95 of a step", line, {{50, 0.8f}, {3, 0}}, true,
         {std::sqrt(9.0f - 2.85f * 2.85f), 2.85f}},
        {"beyond the outer distance plus the radius", line, {{50, 20}, {0, -5}}, false, {}},
        {"behind a two-sided line, mirrored", twoSided, {{50, -10}, {0, 5}}, true, {-3, 4}},
    };
    for (const auto& row : rows) {
        // The 77s must survive a step that is not deviated: the output is written only on success.
        KXGeoVector2D out(77, 77);
        EXPECT_EQ(Deviate(row.line, row.step, 1.0f, out), row.deviated) << row.what;
        const KXGeoVector2D expected = row.deviated ? row.out : KXGeoVector2D(77, 77);
        EXPECT_NEAR(out.x, expected.x, 1e-5) << row.what;
        EXPECT_NEAR(out.y, expected.y, 1e-5) << row.what;
    }
}

TEST_F(VLRepulsiveTest, APointActsAllAroundOrInsideItsWedge) {
    VLRepulsivePoint point(KXGeoPoint2D(0, 0), 0.0f, 10.0f);
    float d = 0.0f;
    // The distance is exactly 10 and still counts, whereas a line excludes its outer distance.
    EXPECT_TRUE(point.IsDeviating(KXGeoPoint2D(6, -8), d));
    EXPECT_EQ(d, 10.0f);
    EXPECT_FALSE(point.IsDeviating(KXGeoPoint2D(6, 8.1f), d));

    VLRepulsivePoint narrow(KXGeoPoint2D(0, 0), 0.0f, 10.0f);
    // Both points get the same two vectors, in opposite order. Here the determinant is 0 * 0 -
    // (-1) * 1 = 1, which leaves the quarter with x >= 0 and y <= 0; swapped it is -1 and the
    // field covers the rest.
    narrow.SetActionField(KXGeoVector2D(0, -1), KXGeoVector2D(1, 0));  // Det >= 0: both half-planes
    VLRepulsivePoint wide(KXGeoPoint2D(0, 0), 0.0f, 10.0f);
    wide.SetActionField(KXGeoVector2D(1, 0), KXGeoVector2D(0, -1));  // Det < 0: either half-plane
    EXPECT_EQ(narrow.meType, VLpointTypeRepulsive);
    EXPECT_FALSE(narrow.mbWideCorner);
    EXPECT_TRUE(wide.mbWideCorner);
    // All positions are well within the distance of 10, so only the wedge decides. Exactly one
    // point acts in each row, and (0, -3), on the border, belongs to the narrow one.
    const struct {
        KXGeoPoint2D p;
        bool narrow, wide;
    } rows[] = {{{3, -3}, true, false}, {{-3, -3}, false, true}, {{3, 3}, false, true}, {{0, -3}, true, false},
                {{-3, 3}, false, true}};
    for (const auto& row : rows) {
        EXPECT_EQ(narrow.IsDeviating(row.p, d), row.narrow) << row.p.x << "," << row.p.y;
        EXPECT_EQ(wide.IsDeviating(row.p, d), row.wide) << row.p.x << "," << row.p.y;
    }
}

TEST_F(VLRepulsiveTest, APointTurnsTheStepOntoTheCircleTheFieldAsks) {
    const VLRepulsivePoint band(KXGeoPoint2D(0, 0), 0.0f, 10.0f);
    const VLRepulsivePoint inner(KXGeoPoint2D(0, 0), 5.0f, 10.0f);
    // First row: the step ends at distance 7, the factor is 0.1 * (7 - 1) = 0.6, so the approach
    // of 5 shrinks to 3 and the end lies at 12 - 3 = 9. Fifth row: the field asks for 0.01 + 0.99
    // * 10 = 9.91, but a step of 10 from 0.01 beside the centre ends between 9.99 and 10.01, so
    // nothing is deviated.
    const struct {
        const char* what;
        const VLRepulsivePoint& point;
        Step step;
        float radius;
        bool deviated;
        float distance;  // of the step's end from the centre
    } rows[] = {
        {"straight at it, in the band: to the +y side", band, {{-12, 0}, {5, 0}}, 1.0f, true, 9.0f},
        {"tested position at the outer distance", band, {{-16, 0}, {5, 0}}, 1.0f, false, 0.0f},
        {"closer than the inner radius from afar", inner, {{-8, 0}, {5, 0}}, 1.0f, true, 6.0f},
        {"already inside: 0.99 of a step beyond the nearer distance", inner, {{-4, 0}, {1, 0}}, 1.0f, true, 3.99f},
        {"standing almost on the centre: no step reaches", inner, {{-0.01f, 0}, {10, 0}}, 6.0f, false, 0.0f},
        {"standing on the centre", inner, {{0, 0}, {1, 0}}, 1.0f, false, 0.0f},
    };
    for (const auto& row : rows) {
        KXGeoVector2D out(77, 77);
        EXPECT_EQ(Deviate(row.point, row.step, row.radius, out), row.deviated) << row.what;
        if (!row.deviated) {
            EXPECT_EQ(out, KXGeoPoint2D(77, 77)) << row.what;
            continue;
        }
        const KXGeoPoint2D end = row.step.from + out;
        EXPECT_NEAR(KXGeoVector2D(end).Norm(1.0f), row.distance, 1e-4) << row.what;
        // The step is turned and never shortened or stretched, so the actor keeps its pace.
        EXPECT_NEAR(out.Norm(1.0f), row.step.dir.Norm(1.0f), 1e-4) << row.what;
        // These steps aim straight at the centre, where both sides are equally good; the tie goes
        // to +y.
        EXPECT_GT(end.y, 0.0f) << row.what;
    }
    // Just inside the outer distance the step is almost unchanged.
    KXGeoVector2D out;
    // The end is at distance 10.999, just under 10 + 1, so the factor is 0.9999. The field must
    // fade in without a jump from the row that ends exactly at 11 and is left alone.
    ASSERT_TRUE(Deviate(band, Step{{-15.999f, 0}, {5, 0}}, 1.0f, out));
    EXPECT_NEAR(out.x, 5.0f, 0.01);
    EXPECT_LT(std::fabs(out.y), 0.5f);
    // A step passing the centre on the -y side keeps that side.
    ASSERT_TRUE(Deviate(band, Step{{-12, -0.1f}, {5, 0}}, 1.0f, out));
    EXPECT_LT(out.y, 0.0f);
}

TEST_F(VLRepulsiveTest, ThePointRecordIs49BytesAndReadsBack) {
    // Four different bytes make the byte order visible: the id is written with its lowest byte
    // first.
    VLRepulsivePoint::SetCounter(0x01020304);
    VLRepulsivePoint point(KXGeoPoint2D(1.5f, -2.0f), 2.0f, 8.0f);
    // This order of the vectors gives the wide corner, hence the flag byte 1 after the position.
    point.SetActionField(KXGeoVector2D(1, 0), KXGeoVector2D(0, -1));
    point.mbSoldiers = false;
    point.mbCodeZero = false;
    // The sizes add up as 8 for the position, 1 for the corner flag, 32 for eight floats, 4 for
    // the id and 4 for the actor flags, 49 in all. The actor flags alternate, so two swapped
    // neighbours would show.
    const Bytes expected = FloatBytes({1.5f, -2.0f}) + Bytes{1} +
                           FloatBytes({1, 0, 0, -1, 10.0f, 0.125f, -0.25f, 2.0f}) + Bytes{4, 3, 2, 1, 1, 0, 1, 0};
    const Bytes written = geotest::RecordOf(point);
    EXPECT_EQ(written.size(), 49u);
    EXPECT_EQ(written, expected);

    VLRepulsivePoint loaded;
    // The saved point has another kind since SetActionField, so finding 0x6 after loading proves
    // that the kind was not overwritten.
    loaded.meType = 0x6;
    EXPECT_TRUE(geotest::ReadRecord(written, loaded));
    EXPECT_EQ(geotest::RecordOf(loaded), expected);
    EXPECT_EQ(loaded.mulId, 0x01020304u);
    EXPECT_EQ(loaded.meType, 0x6u);  // the kind is not saved

    // The cuts fall inside the first float, inside the second vector, before the last byte of the
    // id and before the last flag. Each must be reported as a failed read, even with one byte
    // missing.
    for (const size_t cut : {3u, 20u, 44u, 48u}) {
        VLRepulsivePoint partial;
        EXPECT_FALSE(geotest::ReadRecord(Bytes(written.begin(), written.begin() + cut), partial)) << cut;
    }
}
