// The frame of the tests that load whole proto-level files: levels written from level sources
// (tools/levelgen/LevelSource.h), their records changed where a test needs a level the generator
// would refuse, and loaded through the proto-level loader as the engine loads them.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "orrinvale/elements/VLElement.h"
#include "orrinvale/elements/VLElementLinks.h"
#include "orrinvale/levelmap/VLFastFindGrid.h"
#include "orrinvale/levelmap/VLGate.h"
#include "orrinvale/levelmap/VLRepulsivePoint.h"
#include "orrinvale/levelmap/VLSector.h"
#include "orrinvale/pathfinding/VLPathFinder.h"
#include "orrinvale/pathfinding/VLSightObstacle.h"
#include "tests/support/ScriptedSprite.h"
#include "tools/chunk/ChunkWriter.h"
#include "tools/levelgen/LevelSource.h"
#include "tools/levelmap/ProtoLevelLoader.h"
#include "tools/levelmap/ProtoLevelWriter.h"
#include "zozorev/core/KXError.h"
#include "zozorev/core/KXFile.h"
#include "zozorev/core/Toolbox.h"

namespace levelmaptest {

class ProtoLevelTest : public testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories("Data/Configuration");
        KXErrorTesting::ReopenLogs();
        Toolbox::ResetChunks();
        VLPathFinder::FreeGraph();
        VLSector::ResetCounter();
        VLSightObstacle::ResetCounter();
        VLRepulsivePoint::ResetCounter();
        VLElementLinks::Reset();
        zrtest::ScriptedSprite::Install();
        VLElement::ResetCreationCounter();
    }
    void TearDown() override {
        mpLoader.reset();
        VLPathFinder::FreeGraph();
        DeleteAllGateLinks();
        VLElementLinks::Reset();
        Toolbox::ResetChunks();
        KXErrorTesting::Reset();
    }

    // The level of a source, which must read.
    static levelgen::Level Generate(const std::string& source) {
        levelgen::Level level;
        std::string error;
        EXPECT_TRUE(levelgen::ReadLevelSource(source, level, error)) << error;
        return level;
    }

    // Writes the records as a proto-level file.
    static void Write(const levelrecords::ProtoLevel& records, const char* name = "level.vlp") {
        std::string error;
        ASSERT_TRUE(levelrecords::WriteProtoLevel(name, records, error)) << error;
    }

    // Writes "MEUH" holding the named chunks of the records, in the order given ("BGND" and other
    // tags the level map does not read are written empty).
    static void WriteChunks(const levelrecords::ProtoLevel& records, std::initializer_list<const char*> tags,
                            const char* name = "level.vlp") {
        KXFile file(name, KXFile::ModeWrite);
        ChunkWriter out(file);
        out.Begin("MEUH", 2);
        const std::vector<std::string>& known = levelrecords::ProtoChunkTags();
        for (const char* tag : tags) {
            if (std::find(known.begin(), known.end(), tag) != known.end()) {
                levelrecords::PutProtoChunk(out, records, tag);
            } else {
                out.Begin(tag, 1);
                out.End();
            }
        }
        out.End();
        ASSERT_TRUE(out.Finish()) << out.GetError();
    }

    // Writes "MEUH" holding one chunk "STAT" whose content `write` puts.
    template <typename Write>
    static void WriteMotionChunk(const char* name, Write write) {
        KXFile file(name, KXFile::ModeWrite);
        ChunkWriter out(file);
        out.Begin("MEUH", 2);
        out.Begin("STAT", 2);
        write(out);
        out.End();
        out.End();
        ASSERT_TRUE(out.Finish()) << out.GetError();
    }

    // Loads the file with a map of 16 x 12 cells, or the options given.
    VLFastFindGrid& Load(const char* name = "level.vlp") { return Load(Options(), name); }
    VLFastFindGrid& Load(const ProtoLevelLoader::Options& options, const char* name = "level.vlp") {
        mpLoader = std::make_unique<ProtoLevelLoader>(options);
        mpLoader->Load(name);
        return mpLoader->GetGrid();
    }
    static ProtoLevelLoader::Options Options(uint32_t ambiance = 1, uint32_t defaultMaterial = 0) {
        ProtoLevelLoader::Options options;
        options.width = 16;
        options.height = 12;
        options.ambiance = ambiance;
        options.defaultMaterial = defaultMaterial;
        return options;
    }

    // Writes and loads the level of a source.
    VLFastFindGrid& GenerateAndLoad(const std::string& source, const ProtoLevelLoader::Options& options = Options()) {
        mLevel = Generate(source);
        Write(mLevel.records);
        return Load(options);
    }

    // The identifiers levelgen gave a name.
    const levelgen::LevelId& Id(const std::string& name) const {
        const levelgen::LevelId* id = mLevel.Find(name);
        EXPECT_NE(id, nullptr) << name;
        static const levelgen::LevelId none;
        return id != nullptr ? *id : none;
    }

    levelgen::Level mLevel;
    std::unique_ptr<ProtoLevelLoader> mpLoader;
};

}  // namespace levelmaptest
