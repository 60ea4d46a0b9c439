// The sound geometry: hearing distances by zoom, volumes by distance and altitude, the level
// sources' measure, the streams' volumes and the save.
#include "orrinvale/sound/VLSoundGeometry.h"

#include <gtest/gtest.h>

#include "orrinvale/sound/VLSoundSource.h"
#include "tests/support/FatalReport.h"
#include "zozorev/core/KXFile.h"
#include "zozorev/geometry/KXGeoVector2D.h"

namespace {

// An offset of 240 / kTilt down the map is measured as a distance of 240, so the tests can place a
// point at an exact hearing distance on the vertical axis.
constexpr float kTilt = GroundYScale;

// SetZoomFactor also derives the hearing distances, so the zoom goes through it and is not written
// to mfZoom directly. The music and dialogue volumes are not set here; a test that reads them has
// to set them itself.
VLSoundGeometry Geometry(float zoom, float effects = 1.0f, float speech = 1.0f) {
    VLSoundGeometry geometry;
    geometry.SetZoomFactor(zoom);
    geometry.mpointListen = KXGeoPoint2D(500.0f, 400.0f);
    geometry.mfEffectsVolume = effects;
    geometry.mfSpeechVolume = speech;
    return geometry;
}

// The offsets count from the listening point that Geometry() sets, (500, 400), so the two helpers
// must keep the same origin.
VLSoundSettings Request(VLSSType type, float dx, float dy) {
    VLSoundSettings request;
    request.meType = type;
    request.mpointMap = KXGeoPoint2D(500.0f + dx, 400.0f + dy);
    return request;
}

// Up to zoom 1 the rows fit a factor of 2 - zoom: at 0.25, 240 * 1.75 = 420 and 800 * 1.75 = 1400.
// At zoom 2 the far distances halve but the near ones fall from 240 to 160, so near and far do not
// share one factor there.
TEST(VLSoundGeometry, ZoomSetsTheHearingDistances) {
    const struct {
        float mfZoom, mfEffectNear, mfEffectFar, mfExclamationNear, mfExclamationFar;
    } rows[] = {
        {1.0f, 240, 800, 240, 640},
        {0.5f, 360, 1200, 360, 960},
        {2.0f, 160, 400, 160, 320},
        {0.25f, 420, 1400, 420, 1120},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.mfZoom);
        VLSoundGeometry geometry;
        geometry.SetZoomFactor(row.mfZoom);
        EXPECT_FLOAT_EQ(geometry.mfEffectNear, row.mfEffectNear);
        EXPECT_FLOAT_EQ(geometry.mfEffectFar, row.mfEffectFar);
        EXPECT_FLOAT_EQ(geometry.mfExclamationNear, row.mfExclamationNear);
        EXPECT_FLOAT_EQ(geometry.mfExclamationFar, row.mfExclamationFar);
    }
}

// The fall is linear. An effect at 520 keeps (800 - 520) / (800 - 240) = 0.5, halved by the
// altitude to 0.25. An exclamation reaches the same half at 440, as (640 - 440) / (640 - 240), and
// 700 is past its far distance although an effect would still be heard there. The far distance
// itself already counts as inaudible.
TEST(VLSoundGeometry, EffectsFallOffBetweenNearAndFar) {
    VLSoundGeometry geometry = Geometry(1.0f);
    const struct {
        const char* mpName;
        VLSSType meType;
        float mfDx, mfDy;
        bool mbAudible;
        float mfVolume;
        uint16_t muwMixer;
    } rows[] = {
        // Ground altitude at zoom 1 halves every volume.
        {"at the listener", SS_FX, 0, 0, true, 0.5f, 127},
        {"at the near distance", SS_FX, 240, 0, true, 0.5f, 127},
        {"half way", SS_COMBAT_FX, 520, 0, true, 0.25f, 63},
        {"at the far distance", SS_FX, 800, 0, false, 0.0f, 0},
        {"just beyond the far distance", SS_FX, 800.5f, 0, false, 0.0f, 0},
        // A vertical offset counts 1.7434468 times.
        {"near, tilted", SS_MENU, 0, 240 / kTilt, true, 0.5f, 127},
        {"half way, tilted", SS_FX, 0, 520 / kTilt, true, 0.25f, 63},
        {"an exclamation half way", SS_EXCLAMATION, 440, 0, true, 0.25f, 63},
        {"an exclamation beyond its far", SS_EXCLAMATION, 700, 0, false, 0.0f, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.mpName);
        VLPlayingParameters parameters;
        EXPECT_EQ(geometry.GetLogicalPlayingParams(Request(row.meType, row.mfDx, row.mfDy), false, parameters),
                  row.mbAudible);
        // The volume is checked whatever the answer was: an inaudible request must still leave 0
        // here. The tolerance leaves room for the rounding of offsets divided by kTilt and scaled
        // back.
        EXPECT_NEAR(parameters.mfVolume, row.mfVolume, 1e-4f);
        // This step works from the volume that GetLogicalPlayingParams left in the parameters, so
        // it comes second. The expected values are the volume times 255 cut to a whole number: 0.5
        // gives 127, 0.25 gives 63.
        geometry.Get2DPlayingParams(parameters);
        EXPECT_EQ(parameters.muwMixerVolume, row.muwMixer);
    }
}

TEST(VLSoundGeometry, CategoryVolumesWeighTheirRequests) {
    VLSoundGeometry geometry = Geometry(1.0f, 0.5f, 0.25f);
    VLPlayingParameters parameters;
    geometry.GetLogicalPlayingParams(Request(SS_FX, 0, 0), false, parameters);
    // Effects volume 0.5, halved by the ground altitude. The exclamation below takes the speech
    // volume instead: 0.25 halved is 0.125.
    EXPECT_FLOAT_EQ(parameters.mfVolume, 0.25f);
    geometry.GetLogicalPlayingParams(Request(SS_EXCLAMATION, 0, 0), false, parameters);
    EXPECT_FLOAT_EQ(parameters.mfVolume, 0.125f);
    // Below 0.02 the mixer is given 0, though the request is audible from 0.01.
    geometry.mfEffectsVolume = 0.03f;
    // 0.03 halved by the altitude is 0.015, which lies between the two limits.
    EXPECT_TRUE(geometry.GetLogicalPlayingParams(Request(SS_FX, 0, 0), false, parameters));
    geometry.Get2DPlayingParams(parameters);
    EXPECT_EQ(parameters.muwMixerVolume, 0);
}

TEST(VLSoundGeometry, AltitudesWeighByTheZoom) {
    // Altitudes 0, 1 and 2 are loudest at zoom 2, 1 and 0.5, and each doubling or halving away
    // from that zoom halves the volume: altitude 0 at zoom 0.5 is two steps off, hence 0.25.
    // Altitude 3 keeps its volume at both zooms. The unknown values 4 and 17 give silence up to
    // zoom 1.
    const struct {
        uint32_t mulAltitude;
        float mfZoom, mfVolume;
    } rows[] = {
        {0, 0.5f, 0.25f}, {0, 2.0f, 1.0f},  {1, 0.5f, 0.5f}, {1, 1.0f, 1.0f}, {1, 2.0f, 0.5f},
        {2, 0.5f, 1.0f},  {2, 1.0f, 0.5f},  {2, 2.0f, 0.25f}, {3, 0.5f, 1.0f}, {3, 2.0f, 1.0f},
        {4, 1.0f, 0.0f},  {17, 0.5f, 0.0f},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.mulAltitude << " at " << row.mfZoom);
        const VLSoundGeometry geometry = Geometry(row.mfZoom);
        EXPECT_FLOAT_EQ(geometry.GetVolumeForAltitude(1.0f, VLsoundSourceAltitude(row.mulAltitude)), row.mfVolume);
    }
}

TEST(VLSoundGeometryDeathTest, UnknownAltitudeAboveZoomOneIsFatal) {
    // The zoom has to be above 1: the same altitude 4 at zoom 1 gives volume 0 in the table above
    // and no report.
    const VLSoundGeometry geometry = Geometry(1.5f);
    EXPECT_FATAL_REPORT(geometry.GetVolumeForAltitude(1.0f, VLsoundSourceAltitude(4)),
                        "Unknown altitude for sound source !");
}

TEST(VLSoundGeometry, EverywhereSourceIsAudibleAtAnyVolume) {
    VLSoundGeometry geometry = Geometry(1.0f, 0.0f);
    VLSoundSource source;
    // The source gets no points, distances or volumes, since one heard everywhere is not measured
    // from the listener. The effects volume of 0 shows that it stays audible even when silent.
    source.mbEverywhere = true;
    source.meAltitude = ALTITUDE_GROUND;
    VLSoundSettings request;
    request.meType = SS_SOURCE;
    request.mpSource = &source;
    VLPlayingParameters parameters;
    EXPECT_TRUE(geometry.GetLogicalPlayingParams(request, false, parameters));
    EXPECT_FLOAT_EQ(parameters.mfVolume, 0.0f);
    geometry.mfEffectsVolume = 1.0f;
    EXPECT_TRUE(geometry.GetLogicalPlayingParams(request, false, parameters));
    EXPECT_FLOAT_EQ(parameters.mfVolume, 0.5f);
}

TEST(VLSoundGeometry, PolylineSourceIsMeasuredByItsNearestPointOrFoot) {
    VLSoundGeometry geometry = Geometry(1.0f);
    VLSoundSource source;
    // This altitude takes no weight from the zoom, so the volume checked at the end comes from the
    // falloff alone.
    source.meAltitude = ALTITUDE_ANY_ZOOM;
    source.muwNearDistance = 100;
    source.muwFarDistance = 300;
    source.muwNearVolume = 255;
    source.muwFarVolume = 0;
    // A horizontal line 150 below the listener on the screen (261.5 on the ground), from x 300 to
    // 700: its foot is straight below the listener.
    for (const KXGeoPoint2D& point : {KXGeoPoint2D(300, 550), KXGeoPoint2D(700, 550)}) source.marrayPoints.InsertLast(point);
    geometry.UpdateGeometryForListenPos(&source);
    EXPECT_NEAR(geometry.mfNearestDistance, 150 * kTilt, 1e-3f);
    // The nearest point is kept relative to the listener: the foot at x 500 reads as 0.
    EXPECT_NEAR(geometry.mpointNearest.x, 0.0f, 1e-4f);
    // One entry for each segment, and two points make one segment.
    ASSERT_EQ(geometry.mvecFootDistances.size(), 1u);

    // A segment whose perpendicular through the listener falls beyond its end: only its end counts.
    source.marrayPoints.Destroy();
    for (const KXGeoPoint2D& point : {KXGeoPoint2D(600, 400), KXGeoPoint2D(900, 400)}) source.marrayPoints.InsertLast(point);
    geometry.UpdateGeometryForListenPos(&source);
    EXPECT_FLOAT_EQ(geometry.mfNearestDistance, 100.0f);
    // -1 marks a segment without a foot, so an entry below zero must not be taken for a distance.
    EXPECT_FLOAT_EQ(geometry.mvecFootDistances[0], -1.0f);

    // The polyline is not closed: the last point does not join the first.
    source.marrayPoints.Destroy();
    for (const KXGeoPoint2D& point : {KXGeoPoint2D(300, 200), KXGeoPoint2D(300, 600), KXGeoPoint2D(700, 600)})
        source.marrayPoints.InsertLast(point);
    geometry.UpdateGeometryForListenPos(&source);
    // The foot on the first segment is (300, 400), 200 to the left. The second segment is 200
    // below, about 349 once tilted. A closing segment from (700, 600) to (300, 200) would run
    // straight through the listener and give 0.
    EXPECT_FLOAT_EQ(geometry.mfNearestDistance, 200.0f);

    // The volume follows the source's own falloff: 200 is half way from 100 to 300.
    VLSoundSettings request;
    request.meType = SS_SOURCE;
    request.mpSource = &source;
    VLPlayingParameters parameters;
    EXPECT_TRUE(geometry.GetLogicalPlayingParams(request, false, parameters));
    EXPECT_NEAR(parameters.mfVolume, 0.5f, 1e-4f);
    // The measured distance is still 200, now past the far distance.
    source.muwFarDistance = 150;
    EXPECT_FALSE(geometry.GetLogicalPlayingParams(request, false, parameters));
}

TEST(VLSoundGeometry, StreamVolumes) {
    VLSoundGeometry geometry = Geometry(0.5f, 0.5f);
    // These two are set because Geometry() leaves them alone; its second argument is the effects
    // volume.
    geometry.mfMusicVolume = 1.0f;
    geometry.mfDialogueVolume = 1.0f;
    EXPECT_EQ(geometry.GetVolumeForMusic(false), 127);
    EXPECT_EQ(geometry.GetVolumeForMusic(true), 127);
    geometry.SetZoomFactor(2.0f);
    EXPECT_EQ(geometry.GetVolumeForMusic(true), 60);  // (255 - 135) / 2
    EXPECT_EQ(geometry.GetVolumeForJingle(), 127);
    // The dialogue is not halved here as the music is; the engine halves it when it plays the
    // stream.
    EXPECT_EQ(geometry.GetVolumeForDialogue(), 255);
}

TEST(VLSoundGeometry, SaveKeepsPointAndZoomAndRecomputesTheDistances) {
    VLSoundGeometry geometry = Geometry(2.0f);
    {
        // The inner scope closes the written file before the same name is opened for reading.
        KXFile file("geometry.bin", KXFile::ModeWrite);
        ASSERT_TRUE(geometry.Serialize(file));
        // The 12 bytes fit three floats, the point's x and y and the zoom, which leaves no room
        // for the distances.
        EXPECT_EQ(file.GetPosition(), 16u + 12);
    }
    VLSoundGeometry read;
    KXFile file("geometry.bin", KXFile::ModeRead);
    ASSERT_TRUE(read.Serialize(file));
    EXPECT_FLOAT_EQ(read.mpointListen.x, 500.0f);
    EXPECT_FLOAT_EQ(read.mpointListen.y, 400.0f);
    EXPECT_FLOAT_EQ(read.mfZoom, 2.0f);
    // SetZoomFactor was never called on this object, so the distances for zoom 2 have to come from
    // Serialize.
    EXPECT_FLOAT_EQ(read.mfEffectFar, 400.0f);
    EXPECT_FLOAT_EQ(read.mfExclamationNear, 160.0f);
}

}  // namespace
