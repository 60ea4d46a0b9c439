/*
 * Checks point and vector arithmetic, the norms, turns and angles measured on the ground, the
 * sixteen compass sectors and the stored record of both types. The ground tests pass a scale s: y
 * is divided by it before measuring and multiplied back when a direction is produced, and s = 1
 * leaves the plane as it is. Sector 0 points up and the numbers grow clockwise on a screen whose y
 * grows downwards. Expected angles and directions are mostly worked out in double and rounded to
 * float at the end, so they do not repeat the float steps under test.
 */
#include "zozorev/geometry/KXGeoVector2D.h"

#include "GeoRecord.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

// The double serves for working out expected values; the float is for arguments and for results
// compared as floats.
constexpr double PiDouble = 3.14159265358979323846;
constexpr float Pi = 3.14159274f;

float Degrees(double degrees) { return static_cast<float>(degrees * PiDouble / 180.0); }

// The direction turned clockwise on the screen by `degrees` from "up".
KXGeoVector2D Heading(double degrees) {
    const double radians = degrees * PiDouble / 180.0;
    // The cosine is negated because up is a negative y: 0 degrees gives (0, -1) and 90 gives (1,
    // 0) to within rounding.
    return KXGeoVector2D(static_cast<float>(std::sin(radians)), static_cast<float>(-std::cos(radians)));
}

// Takes an int so that loops and values past 15 can be passed directly; the cast keeps 20 and 255
// as they are.
KXGeoVector2D SectorDirection(int sector, float s) {
    KXGeoVector2D w;
    w.SetSector0to15(static_cast<uint8_t>(sector), s);
    return w;
}

TEST(KXGeoPoint2DTest, ComparesExactlyAndIsNearIsStrict) {
    EXPECT_EQ(KXGeoPoint2D(), KXGeoPoint2D(0.0f, 0.0f));
    // Equality compares values, not bits, so the two zeros are equal, while a neighbouring float
    // is already different.
    EXPECT_EQ(KXGeoPoint2D(-0.0f, 0.0f), KXGeoPoint2D(0.0f, -0.0f));
    EXPECT_NE(KXGeoPoint2D(1.0f, 2.0f), KXGeoPoint2D(std::nextafter(1.0f, 2.0f), 2.0f));

    const KXGeoPoint2D p(1.0f, 1.0f);
    struct Case {
        KXGeoPoint2D q;
        bool near;
    };
    // Each axis is checked on its own: (1.49, 1.49) is about 0.69 away in a straight line and
    // still near, because neither axis reaches 0.5.
    const Case cases[] = {
        {{1.5f, 1.0f}, false},    // exactly e on x
        {{1.0f, 0.5f}, false},    // exactly e on y, the other side
        {{1.49f, 1.49f}, true},   // just under e on both axes
        {{0.51f, 0.51f}, true},
        {{1.0f, 1.6f}, false},
        {{1.0f, 1.0f}, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(p.IsNear(c.q, 0.5f), c.near) << c.q.x << ", " << c.q.y;
    }
}

TEST(KXGeoPoint2DTest, ArithmeticWithVectors) {
    const KXGeoPoint2D p(5.0f, 7.0f);
    const KXGeoPoint2D q(2.0f, 3.0f);
    const KXGeoVector2D w = p - q;
    EXPECT_EQ(w, KXGeoVector2D(3.0f, 4.0f));
    // The constructor takes the start first and then the end, which is the reverse of the order in
    // p - q.
    EXPECT_EQ(KXGeoVector2D(q, p), w);
    EXPECT_EQ(q + w, p);
    EXPECT_EQ(p - w, q);
    KXGeoPoint2D moved = q;
    moved += w;
    EXPECT_EQ(moved, p);
    moved -= w;
    EXPECT_EQ(moved, q);

    // The sum and difference of two vectors are points that turn back into vectors.
    const KXGeoVector2D sum = w + KXGeoVector2D(1.0f, 1.0f);
    EXPECT_EQ(sum, KXGeoVector2D(4.0f, 5.0f));
    const KXGeoVector2D difference = w - KXGeoVector2D(1.0f, 1.0f);
    EXPECT_EQ(difference, KXGeoVector2D(2.0f, 3.0f));
    EXPECT_EQ(-w, KXGeoVector2D(-3.0f, -4.0f));
    EXPECT_EQ(w * 2.0f, KXGeoVector2D(6.0f, 8.0f));
    EXPECT_EQ(2.0f * w, KXGeoVector2D(6.0f, 8.0f));
    EXPECT_EQ(w / 2.0f, KXGeoVector2D(1.5f, 2.0f));
    // Vector times vector is the dot product: 3 * 2 + 4 * -1 = 2.
    EXPECT_FLOAT_EQ(w * KXGeoVector2D(2.0f, -1.0f), 2.0f);
}

TEST(KXGeoPoint2DTest, FloorRotateAndCopies) {
    KXGeoPoint2D p(-1.5f, 2.75f);
    // Rounds towards minus infinity, so -1.5 becomes -2, where a cast to int would give -1. The
    // getters leave the point unchanged, as the check below confirms; Discretize changes it in
    // place.
    EXPECT_EQ(p.GetFloored(), KXGeoPoint2D(-2.0f, 2.0f));
    EXPECT_EQ(p.GetDiscretized(), KXGeoPoint2D(-2.0f, 2.0f));
    EXPECT_EQ(p, KXGeoPoint2D(-1.5f, 2.75f));
    p.Discretize();
    EXPECT_EQ(p, KXGeoPoint2D(-2.0f, 2.0f));

    // A quarter turn about (1, 1) takes (2, 1) clockwise on the screen to (1, 2).
    const KXGeoPoint2D turned = KXGeoPoint2D(2.0f, 1.0f).GetRotated(KXGeoPoint2D(1.0f, 1.0f), Pi / 2);
    EXPECT_NEAR(turned.x, 1.0f, 1e-6f);
    EXPECT_NEAR(turned.y, 2.0f, 1e-6f);
}

TEST(KXGeoVector2DTest, MapYScaleIsTheSineOf35Degrees) {
    uint32_t bits;
    // Comparing the bits pins the constant to one float, so even a change in the last place fails.
    // Everything scaled by it would shift as well.
    std::memcpy(&bits, &MapYScale, 4);
    EXPECT_EQ(bits, 0x3F12D5E8u);
}

TEST(KXGeoVector2DTest, NormsDivideYByTheScale) {
    const KXGeoVector2D w(3.0f, -4.0f);
    EXPECT_EQ(w.Norm(1.0f), 5.0f);
    EXPECT_EQ(w.SquareNorm(1.0f), 25.0f);
    EXPECT_EQ(w.MaxNorm(1.0f), 4.0f);
    EXPECT_EQ(w.OneNorm(1.0f), 7.0f);
    // With s = 0.5 the y of -4 counts as -8, so the norm is the root of 9 + 64, the largest part
    // is 8, and s = 2 shortens y to 2, giving 3 + 2 = 5.
    EXPECT_EQ(w.Norm(0.5f), std::sqrt(73.0f));
    EXPECT_EQ(w.MaxNorm(0.5f), 8.0f);
    EXPECT_EQ(w.OneNorm(2.0f), 5.0f);
    // 3 * 2 - (-4) * 1 = 10, and halving the scale doubles it, because one factor of each product
    // is a y.
    EXPECT_EQ(w.Det(KXGeoVector2D(1.0f, 2.0f), 1.0f), 10.0f);
    EXPECT_EQ(w.Det(KXGeoVector2D(1.0f, 2.0f), 0.5f), 20.0f);
    EXPECT_GT(KXGeoVector2D(1.0f, 0.0f).Det(KXGeoVector2D(0.0f, 1.0f), 1.0f), 0.0f);  // clockwise

    KXGeoVector2D unit(3.0f, 4.0f);
    unit.Normalize(1.0f);
    EXPECT_EQ(unit, KXGeoVector2D(0.6f, 0.8f));
    KXGeoVector2D ground(0.0f, MapYScale);
    ground.Normalize(MapYScale);
    // A vector whose y equals the scale has ground length 1 already, so normalizing must leave it
    // alone.
    EXPECT_EQ(ground, KXGeoVector2D(0.0f, MapYScale));
    EXPECT_EQ(KXGeoVector2D(3.0f, 4.0f).GetNormalized(1.0f), KXGeoVector2D(0.6f, 0.8f));
}

TEST(KXGeoVector2DTest, NormalIsAQuarterTurnOnTheGround) {
    EXPECT_EQ(KXGeoVector2D(1.0f, 0.0f).GetNormal(true, 1.0f), KXGeoVector2D(-0.0f, 1.0f));
    EXPECT_EQ(KXGeoVector2D(1.0f, 0.0f).GetNormal(false, 1.0f), KXGeoVector2D(0.0f, -1.0f));
    // The clockwise normal is (-y / s, x * s): (-3 / 0.5, 2 * 0.5) = (-6, 1). The other sense is
    // its negative.
    EXPECT_EQ(KXGeoVector2D(2.0f, 3.0f).GetNormal(true, 0.5f), KXGeoVector2D(-6.0f, 1.0f));
    EXPECT_EQ(KXGeoVector2D(2.0f, 3.0f).GetNormal(false, 0.5f), KXGeoVector2D(6.0f, -1.0f));
    for (bool clockwise : {true, false}) {
        for (float s : {1.0f, MapYScale, 0.5f}) {
            KXGeoVector2D w(1.25f, -3.5f);
            // Taken before the in-place call below overwrites the vector.
            const KXGeoVector2D expected = w.GetNormal(clockwise, s);
            w.Normal(clockwise, s);
            EXPECT_EQ(w, expected);
            EXPECT_FLOAT_EQ(w.Norm(s), KXGeoVector2D(1.25f, -3.5f).Norm(s));  // ground length kept
        }
    }
}

TEST(KXGeoVector2DTest, RotateTurnsClockwiseOnTheGround) {
    const KXGeoVector2D turned = KXGeoVector2D(1.0f, 0.0f).GetRotated(Pi / 2, 1.0f);
    EXPECT_NEAR(turned.x, 0.0f, 1e-6f);
    EXPECT_NEAR(turned.y, 1.0f, 1e-6f);

    // On the squeezed map a ground quarter turn of (1, 0) gives (0, s).
    KXGeoVector2D w(1.0f, 0.0f);
    w.Rotate(Pi / 2, MapYScale);
    EXPECT_NEAR(w.x, 0.0f, 1e-6f);
    EXPECT_NEAR(w.y, MapYScale, 1e-6f);
}

TEST(KXGeoVector2DTest, AngleIsSignedClockwiseInMinusPiToPi) {
    const KXGeoVector2D right(1.0f, 0.0f);
    struct Case {
        KXGeoVector2D to;
        float angle;
    };
    // The opposite direction gives +Pi, never -Pi, and a zero vector gives Pi too. A result of Pi
    // therefore does not prove that the vectors are opposed.
    const Case cases[] = {
        {{0.0f, 1.0f}, static_cast<float>(PiDouble / 2)},
        {{0.0f, -1.0f}, -static_cast<float>(PiDouble / 2)},
        {{-1.0f, 0.0f}, Pi},
        {{1.0f, 0.0f}, 0.0f},
        {{0.0f, 0.0f}, Pi},
        {{5.0f, 0.0f}, 0.0f},
        {{-1.0f, 1.0f}, Degrees(135)},
        {{-1.0f, -1.0f}, -Degrees(135)},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(right.Angle(c.to, 1.0f), c.angle) << c.to.x << ", " << c.to.y;
    }
    // A ground diagonal looks squeezed on the screen.
    EXPECT_FLOAT_EQ(right.Angle(KXGeoVector2D(1.0f, MapYScale), MapYScale), Degrees(45));
    EXPECT_EQ(KXGeoVector2D(0.0f, 0.0f).Angle(right, 1.0f), Pi);
}

TEST(KXGeoVector2DTest, SectorTablesHoldTheNearestFloats) {
    for (int i = 0; i < 16; ++i) {
        const double radians = i * 22.5 * PiDouble / 180.0;
        const double sine = std::sin(radians);
        const double cosine = -std::cos(radians);
        // In double, the sine of a half turn comes out as a tiny nonzero value, so anything below
        // 1e-9 is taken as the exact 0 the table holds.
        EXPECT_EQ(KXGeoVector2D::marraySectorX[i], std::fabs(sine) < 1e-9 ? 0.0f : static_cast<float>(sine)) << i;
        EXPECT_EQ(KXGeoVector2D::marraySectorY[i], std::fabs(cosine) < 1e-9 ? 0.0f : static_cast<float>(cosine)) << i;
    }
    EXPECT_EQ(SectorDirection(2, 1.0f), KXGeoVector2D(0.70710677f, -0.70710677f));
    // Sector numbers wrap at 16: 20 acts as 4 and 255 as 15.
    EXPECT_EQ(SectorDirection(20, 1.0f), SectorDirection(4, 1.0f));
    EXPECT_EQ(SectorDirection(255, 1.0f), SectorDirection(15, 1.0f));
    EXPECT_EQ(SectorDirection(6, MapYScale), KXGeoVector2D(0.70710677f, 0.70710677f * MapYScale));
}

TEST(KXGeoVector2DTest, EverySectorDirectionGivesItsSectorAlsoTurnedBy11Degrees) {
    for (int i = 0; i < 16; ++i) {
        for (float s : {1.0f, MapYScale}) {
            const KXGeoVector2D direction = SectorDirection(i, s);
            EXPECT_EQ(direction.GetSector0to15(s), i) << "sector " << i << " scale " << s;
            // A sector reaches 11.25 degrees to either side of its direction, so 11 stays inside
            // and 11.5 falls into the neighbour.
            EXPECT_EQ(direction.GetRotated(Degrees(11), s).GetSector0to15(s), i) << "sector " << i << " +11";
            EXPECT_EQ(direction.GetRotated(Degrees(-11), s).GetSector0to15(s), i) << "sector " << i << " -11";
            EXPECT_EQ(direction.GetRotated(Degrees(11.5), s).GetSector0to15(s), (i + 1) % 16) << "sector " << i;
            // Adding 15 modulo 16 steps one sector back without going negative: from 0 to 15.
            EXPECT_EQ(direction.GetRotated(Degrees(-11.5), s).GetSector0to15(s), (i + 15) % 16) << "sector " << i;
        }
    }
    // A vector without direction answers sector 0, the same as one pointing up.
    EXPECT_EQ(KXGeoVector2D(0.0f, 0.0f).GetSector0to15(1.0f), 0);
    EXPECT_EQ(KXGeoVector2D(1.0f, 0.0f).GetSector0to15(MapYScale), 4);
    // (1, 1) on the screen is steeper than 45 degrees on the ground.
    EXPECT_EQ(KXGeoVector2D(1.0f, 1.0f).GetSector0to15(1.0f), 6);
    // Divided by the scale, y becomes about 1.74, which puts the direction near 150 degrees from
    // up, closer to sector 7 at 157.5 than to 6 at 135.
    EXPECT_EQ(KXGeoVector2D(1.0f, 1.0f).GetSector0to15(MapYScale), 7);
    EXPECT_EQ(KXGeoVector2D(1.0f, MapYScale).GetSector0to15(MapYScale), 6);
}

TEST(KXGeoVector2DTest, GetSectorPicksTheNearestOfTheSixteenDirections) {
    // Every tenth of a degree round the compass, away from the sector borders.
    for (int tenth = 0; tenth < 3600; ++tenth) {
        const double degrees = tenth / 10.0;
        const double fromCentre = std::fmod(degrees + 11.25, 22.5);
        if (fromCentre < 0.01 || fromCentre > 22.49) continue;
        // Adding half a sector turns rounding to the nearest into truncation: 11.2 degrees gives
        // 0, 11.3 gives 1, and 355 gives 16, which wraps to 0.
        const int expected = static_cast<int>((degrees + 11.25) / 22.5) % 16;
        EXPECT_EQ(Heading(degrees).GetSector0to15(1.0f), expected) << degrees << " degrees";
        // Only the direction may matter, so forty times the length has to give the same sector.
        EXPECT_EQ((Heading(degrees) * 40.0f).GetSector0to15(1.0f), expected) << degrees << " degrees, longer";
    }
}

TEST(KXGeoVector2DTest, IsBetweenWrapsPastFifteen) {
    for (int sector = 0; sector < 16; ++sector) {
        const KXGeoVector2D w = SectorDirection(sector, 1.0f);
        const bool wrapped = sector >= 14 || sector <= 2;
        // When the first bound is larger than the second, the range runs through 15 to 0: 14, 15,
        // 0, 1, 2. Both bounds are included.
        EXPECT_EQ(w.IsBetween(14, 2), wrapped) << sector;
        EXPECT_EQ(w.IsBetween(3, 5), sector >= 3 && sector <= 5) << sector;
        EXPECT_TRUE(w.IsBetween(static_cast<uint8_t>(sector), static_cast<uint8_t>(sector))) << sector;
    }
}

TEST(KXGeoVector2DTest, AngleToSectorTruncatesAndSectorToAngleLiesInside) {
    struct Case {
        float angle;
        int sector;
    };
    // Unlike GetSector0to15 this does not round to the nearest: a sector is about 0.3927 wide, so
    // 0.39 is still 0 and -0.1 wraps to 15. 7.0 is a full turn plus 0.717, hence 1. Pi gives 8 but
    // -Pi gives 7, although both name the same direction.
    const Case cases[] = {
        {0.0f, 0},   {0.39f, 0},       {-0.1f, 15},     {-Pi, 7},
        {-Pi / 8, 14}, {Pi / 8, 1},    {7.0f, 1},       {Pi, 8},
        {2 * Pi - 0.01f, 15}, {-0.0f, 0}, {std::nanf(""), 0},
        {1e30f, 15}, {-1e30f, 0},  // past the integers the turn count saturates
    };
    for (const Case& c : cases) {
        EXPECT_EQ(KXGeoVector2D::AngleToSector(c.angle), c.sector) << c.angle;
    }
    EXPECT_EQ(KXGeoVector2D::SectorToAngle(0), 0.1f);
    // The 0.1 moves the angle off the sector's lower border. Truncation then leads back to the
    // same sector for all sixteen, which the loop below relies on.
    EXPECT_EQ(KXGeoVector2D::SectorToAngle(4), static_cast<float>(4 * 0.0625 * 2 * 3.1415927410125732 + 0.1));
    for (int s = 0; s < 16; ++s) {
        EXPECT_EQ(KXGeoVector2D::AngleToSector(KXGeoVector2D::SectorToAngle(static_cast<uint8_t>(s))), s) << s;
    }
}

using KXGeoPoint2DRecordTest = geotest::RecordTest;

TEST_F(KXGeoPoint2DRecordTest, RecordIsXThenYLittleEndian) {
    // The low byte comes first: 1.0 is 0x3F800000 and is stored as 00 00 80 3F. A vector has the
    // same eight-byte record.
    EXPECT_EQ(geotest::RecordOf(KXGeoPoint2D(1.0f, -2.5f)), (geotest::Bytes{0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x20, 0xC0}));
    EXPECT_EQ(geotest::RecordOf(KXGeoVector2D(MapYScale, 0.0f)), (geotest::Bytes{0xE8, 0xD5, 0x12, 0x3F, 0, 0, 0, 0}));

    KXGeoPoint2D read;
    ASSERT_TRUE(geotest::ReadRecord(geotest::FloatBytes({-3.25f, 1e-30f}), read));
    EXPECT_EQ(read, KXGeoPoint2D(-3.25f, 1e-30f));
}

TEST_F(KXGeoPoint2DRecordTest, FailedTransferAnswersFalse) {
    // A truncated record: x is read, y is not.
    KXGeoPoint2D read(9.0f, 9.0f);
    EXPECT_FALSE(geotest::ReadRecord(geotest::FloatBytes({4.0f}), read));
    // The failed read has already replaced x, so after a false answer the point is a mix of old
    // and new values.
    EXPECT_EQ(read, KXGeoPoint2D(4.0f, 9.0f));

    KXFile closed;
    KXGeoPoint2D p(1.0f, 2.0f);
    // The file was never opened, so the transfer fails and has to be reported as false.
    EXPECT_FALSE(p.Serialize(closed));
}

}  // namespace
