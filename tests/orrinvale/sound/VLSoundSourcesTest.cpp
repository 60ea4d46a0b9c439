// The level's sound sources on the engine: the "LOUD" chunk the level generator writes, the
// sources' life through the world's calls, and how much other noise they cover.
#include <gtest/gtest.h>

#include <cmath>

#include "orrinvale/sound/VLSoundCacheEntry.h"
#include "tests/orrinvale/sound/SoundFixture.h"
#include "tests/support/FatalReport.h"
#include "tools/chunk/ChunkWriter.h"
#include "tools/levelmap/SoundSourceWriter.h"
#include "zozorev/core/Toolbox.h"

namespace {

using levelrecords::SoundSource;
using soundtest::WriteSample;

// Takes sources from the level generator's own writer through a chunk on disk into the engine, so
// that writer and reader are tested against each other. Read() does the whole path, and its
// ambiance decides which records become sources. The tests then drive those sources by id or
// pointer, with Hourglass() as the frame that turns pending sounds into playing channels. The
// covering tests need no frame, since covering depends on a source's own fields and not on what is
// playing.
class VLSoundSourcesTest : public soundtest::SoundTest {
protected:
    // The chunk of the sources at "loud.bin", then read by the engine for the ambiance.
    VLSound& Read(const std::vector<SoundSource>& sources, uint32_t ambiance = 1) {
        // Every source gets a sample file of 500 ms, also one the ambiance will leave out, so a
        // missing file never decides a result.
        for (const SoundSource& source : sources) {
            char name[32];
            std::snprintf(name, sizeof name, "Data/Sounds/snd_%03u.wav", source.sample);
            WriteSample(name, 500);
        }
        {
            // The inner scope closes the written file before the same path is opened for reading.
            KXFile file("loud.bin", KXFile::ModeWrite);
            ChunkWriter out(file);
            EXPECT_TRUE(levelrecords::PutSoundSourceChunk(out, sources) && out.Finish()) << out.GetError();
        }
        VLSound& sound = OpenedSound();
        KXFile file("loud.bin", KXFile::ModeRead);
        sound.InitializeSoundSourcesFromProtoStream(file, ambiance);
        // The reader must end exactly at the end of the file; a field read too short or too long
        // would show here even if the values looked right.
        EXPECT_EQ(file.GetPosition(), file.GetSize());
        return sound;
    }
    // The distances are fixed at 100 and 400; fields not set here keep the record's defaults,
    // which the tests override one by one.
    static SoundSource Placed(uint32_t sample, uint8_t type, std::vector<levelrecords::Vertex> points) {
        SoundSource source;
        source.sample = sample;
        source.type = type;
        source.nearDistance = 100;
        source.farDistance = 400;
        source.points = std::move(points);
        return source;
    }
};

TEST_F(VLSoundSourcesTest, ChunkReadsEveryFieldOfTheLevelGenerator) {
    SoundSource random = Placed(2, 2, {{-5, 7}, {300, -200}});
    random.active = false;
    random.minDelay = 100;
    random.maxDelay = 200;
    random.steps = 4;
    random.nearVolume = 150;
    random.farVolume = 50;
    random.covering = 30;
    random.altitude = 2;
    // Read with ambiance 1, the masks 3, 2 and 0 of these records give one kept source and two
    // empty slots.
    random.ambiances = 3;
    SoundSource everywhere;
    everywhere.sample = 4;
    everywhere.everywhere = true;
    everywhere.altitude = 3;
    SoundSource elsewhere = Placed(5, 0, {{1, 1}});
    elsewhere.ambiances = 2;
    SoundSource never = Placed(6, 0, {{1, 1}});
    never.ambiances = 0;
    VLSound& sound = Read({random, everywhere, elsewhere, never});
    ASSERT_EQ(sound.mpSourceManager->GetSlotCount(), 4);
    // Ids are record positions; a source of another ambiance leaves its slot empty.
    EXPECT_EQ(sound.GetSoundSource(2), nullptr);
    EXPECT_EQ(sound.GetSoundSource(3), nullptr);
    // Slots 0 and 1 hold the two kept records. The negative coordinates in the first one show that
    // points are read as signed values.
    const VLSoundSource& first = *sound.GetSoundSource(0);
    EXPECT_EQ(first.mulSampleNumber, 2u);
    EXPECT_FALSE(first.mbActive);
    EXPECT_EQ(first.meType, VLSoundSource::TypeRandomRepeat);
    EXPECT_EQ(first.muwMinDelay, 100);
    EXPECT_EQ(first.muwMaxDelay, 200);
    EXPECT_EQ(first.muwSteps, 4);
    EXPECT_FALSE(first.mbEverywhere);
    EXPECT_EQ(first.muwNearDistance, 100);
    EXPECT_EQ(first.muwFarDistance, 400);
    ASSERT_EQ(first.marrayPoints.GetSize(), 2);
    EXPECT_EQ(first.marrayPoints[0], KXGeoPoint2D(-5.0f, 7.0f));
    EXPECT_EQ(first.marrayPoints[1], KXGeoPoint2D(300.0f, -200.0f));
    // 150 % reads as 100 % (255), 50 % as 127.
    EXPECT_EQ(first.muwNearVolume, 255);
    EXPECT_EQ(first.muwFarVolume, 127);
    EXPECT_EQ(first.muwCoveringLevel, 30);
    EXPECT_EQ(first.meAltitude, ALTITUDE_HIGH);
    EXPECT_EQ(first.mulAmbianceMask, 3u);
    const VLSoundSource& second = *sound.GetSoundSource(1);
    EXPECT_TRUE(second.mbEverywhere);
    EXPECT_TRUE(second.mbActive);
    EXPECT_EQ(second.marrayPoints.GetSize(), 0);
    EXPECT_EQ(second.meAltitude, ALTITUDE_ANY_ZOOM);
    // The kept sources' samples are registered, a loop's looping.
    EXPECT_FALSE(sound.GetSourceCacheEntryForID(2)->mbLooping);
    EXPECT_TRUE(sound.GetSourceCacheEntryForID(4)->mbLooping);
    EXPECT_EQ(sound.GetIDForSoundSource(&second), 1);
    EXPECT_TRUE(sound.HasLevelSoundSources());
}

// A count is checked against the bytes left in the chunk before anything is read for it, and the
// report names the count.
TEST_F(VLSoundSourcesTest, CountsBeyondTheChunkAreFatal) {
    // A source count, then a point count, that the chunk's bytes cannot hold.
    const struct {
        std::vector<uint8_t> mvecContent;
        const char* mpReport;
    } rows[] = {{{0xFF, 0x00}, "255 sound sources beyond their chunk !"},
                {{1, 0, 1, 0, 0, 0, 1, 1, 0, 100, 0, 200, 0, 0, 0xFF, 0xFF, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12},
                 "Sound source of 65535 points beyond its chunk !"}};
    for (const auto& row : rows) {
        {
            KXFile file("loud.bin", KXFile::ModeWrite);
            ChunkWriter out(file);
            // The raw bytes go into a properly begun and ended chunk, so the count is the only
            // thing wrong with it. The generator's own writer is not used, as it takes its counts
            // from real sources.
            ASSERT_TRUE(out.Begin("LOUD", 2) && out.PutBytes(row.mvecContent.data(), static_cast<uint32_t>(row.mvecContent.size())) &&
                        out.End() && out.Finish());
        }
        VLSound& sound = OpenedSound();
        KXFile file("loud.bin", KXFile::ModeRead);
        EXPECT_FATAL_REPORT(sound.InitializeSoundSourcesFromProtoStream(file, 1), row.mpReport);
        // The fatal report breaks off the reading inside the chunk. The chunk state is reset so
        // that the next row starts from the beginning.
        Toolbox::ResetChunks();
    }
}

TEST_F(VLSoundSourcesTest, WorldCallsActivateDeactivateAndDelete) {
    VLSound& sound = Read({Placed(1, 1, {{1000, 1000}}), Placed(2, 1, {{1000, 1000}})});
    VLSoundSource* loop = sound.GetSoundSource(0);
    sound.Activate(nullptr, false);
    sound.Hourglass();
    ASSERT_TRUE(sound.IsSoundSourcePending(loop));
    // Copied now, because the pending entry that holds the channel is gone after the deactivation.
    const int32_t channel = sound.mvecPendingSounds[0].mlChannel;
    ASSERT_GE(channel, 0);
    // Deactivated, its channel stops and its pending sound goes; activated, it starts again.
    sound.DeactivateSoundSource(loop);
    EXPECT_FALSE(loop->mbActive);
    EXPECT_FALSE(sound.IsSoundSourcePending(loop));
    EXPECT_FALSE(mMixer.mvecChannels[channel].mbPlaying);
    sound.ActivateSoundSource(loop);
    // The second call adds nothing: the two pending sounds are the other source and this one,
    // once.
    sound.ActivateSoundSource(loop);
    EXPECT_EQ(sound.mvecPendingSounds.size(), 2u);
    sound.Hourglass();
    EXPECT_EQ(mMixer.PlayingChannels(), 2);
    // Suspended and resumed, every active source sounds again, once.
    sound.SuspendAllSoundSources();
    EXPECT_EQ(mMixer.PlayingChannels(), 0);
    // Suspending stops the channels but leaves the source's own flag set, and by that flag
    // resuming knows what to start again.
    EXPECT_TRUE(loop->mbActive);
    sound.ResumeAllSoundSources(KXGeoPoint2D(1010.0f, 1000.0f), 1.0f);
    sound.ResumeAllSoundSources(KXGeoPoint2D(1010.0f, 1000.0f), 1.0f);
    EXPECT_EQ(sound.mvecPendingSounds.size(), 2u);
    EXPECT_EQ(sound.mGeometry.mpointListen, KXGeoPoint2D(1010.0f, 1000.0f));
    // A created source waits inactive; a deleted one leaves an empty slot and no sound behind.
    auto* created = new VLSoundSource();
    sound.CreateSoundSource(created);
    // Ids 0 and 1 belong to the sources read from the chunk, so a created source is appended as 2.
    EXPECT_EQ(sound.GetIDForSoundSource(created), 2);
    EXPECT_FALSE(created->mbActive);
    sound.Hourglass();
    sound.DeleteSoundSource(loop);
    // From here on the loop pointer is dead. The slot stays, so the ids of the sources behind it
    // do not move.
    EXPECT_EQ(sound.GetSoundSource(0), nullptr);
    EXPECT_EQ(sound.mvecPendingSounds.size(), 1u);
    EXPECT_EQ(mMixer.PlayingChannels(), 1);
    // Slots 0 to 2 exist. An empty slot inside that range gives null, while an id beyond it is
    // fatal.
    EXPECT_FATAL_REPORT(sound.GetSoundSource(3), "Invalid sound source ID !");
}

// The result is the covering level less the distance, with the distance truncated to whole units
// first and the result held at 0. At x 129.9 the distance 29.9 counts as 29, so 30 - 29 leaves 1;
// at 131 the unsigned result is 0 and does not wrap.
TEST_F(VLSoundSourcesTest, CoveringFallsWithTheWholeDistance) {
    VLSoundSource point;
    point.mbActive = true;
    point.muwCoveringLevel = 30;
    point.marrayPoints.InsertLast(KXGeoPoint2D(100.0f, 100.0f));
    VLSoundSource line;
    line.mbActive = true;
    line.muwCoveringLevel = 50;
    line.marrayPoints.InsertLast(KXGeoPoint2D(0.0f, 0.0f));
    line.marrayPoints.InsertLast(KXGeoPoint2D(100.0f, 0.0f));
    line.marrayPoints.InsertLast(KXGeoPoint2D(100.0f, 100.0f));
    const struct {
        const VLSoundSource* mpSource;
        KXGeoPoint3D mPosition;
        uint16_t muwCovered;
    } rows[] = {
        {&point, {100, 100, 0}, 30},  {&point, {110, 100, 0}, 20},  {&point, {129.9f, 100, 0}, 1},
        {&point, {130, 100, 0}, 0},   {&point, {131, 100, 0}, 0},   {&point, {400, 400, 0}, 0},
        // Up by its altitude, y scaled by the tilt: 5 x 1.7434468 is 8.7, truncated to 8.
        {&point, {100, 110, 10}, 30}, {&point, {100, 105, 0}, 22},
        // Along the polyline: the feet on its segments, and its points.
        {&line, {50, 10, 0}, 33},     {&line, {110, 50, 0}, 40},    {&line, {-10, 0, 0}, 40},
        {&line, {50, 40, 0}, 0},      {&line, {170, 50, 0}, 0},
    };
    // The nearest part of the line counts. For {50, 10} the foot lies on the first segment: 10 x
    // 1.7434468 is 17.4, truncated to 17, and 50 - 17 is 33. For {50, 40} the first segment is 69
    // away and the second 50, so nothing remains.
    for (const auto& row : rows) {
        EXPECT_EQ(row.mpSource->GetNoiseCoveringVolumeFor(row.mPosition), row.muwCovered)
            << row.mPosition.x << ", " << row.mPosition.y << ", " << row.mPosition.z;
    }
    // Inactive, or everywhere from the level file (no covering level there), nothing is covered.
    point.mbActive = false;
    EXPECT_EQ(point.GetNoiseCoveringVolumeFor({100, 100, 0}), 0);
    SoundSource everywhere;
    everywhere.everywhere = true;
    VLSound& sound = Read({everywhere});
    EXPECT_EQ(sound.GetLargestNoiseCoveringVolume({1000, 1000, 0}), 0);
}

// The largest single value is taken, not a sum, and not the nearest source's: a strong source
// further away can win. All points share one y, so the tilt plays no part in the numbers.
TEST_F(VLSoundSourcesTest, LargestCoveringOfTheLevel) {
    SoundSource near = Placed(1, 1, {{100, 100}});
    near.covering = 30;
    SoundSource far = Placed(2, 1, {{200, 100}});
    far.covering = 100;
    VLSound& sound = Read({near, far});
    // 30 - 0 against 100 - 100; then 30 - 50 (none) against 100 - 50.
    EXPECT_EQ(sound.GetLargestNoiseCoveringVolume({100, 100, 0}), 30);
    EXPECT_EQ(sound.GetLargestNoiseCoveringVolume({150, 100, 0}), 50);
}

}  // namespace
