// The frame of the element tests: a fresh creation counter, the scripted sprite as every
// element's sprite, the links record emptied, the level-map counters back to 0, and a helper
// that writes an element's save part to a file and reads files back.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "orrinvale/elements/VLElement.h"
#include "orrinvale/elements/VLElementLinks.h"
#include "orrinvale/levelmap/VLSector.h"
#include "orrinvale/pathfinding/VLSightObstacle.h"
#include "tests/support/ElementDoubles.h"
#include "tests/support/ScriptedSprite.h"
#include "zozorev/core/KXError.h"
#include "zozorev/core/KXFile.h"

namespace elementtest {

class ElementTest : public testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories("Data/Configuration");
        KXErrorTesting::ReopenLogs();
        VLElementLinks::Reset();
        zrtest::ScriptedSprite::Install();
        VLElement::ResetCreationCounter();
        VLSector::ResetCounter();
        VLSightObstacle::ResetCounter();
    }
    void TearDown() override {
        VLElementLinks::Reset();
        KXErrorTesting::Reset();
    }

    static zrtest::ScriptedSprite& Sprite(const VLElement& element) { return zrtest::ScriptedSprite::Of(element); }

    // The element's save part written at a stream version, as bytes.
    static std::vector<uint8_t> Save(VLElement& element, uint32_t version, bool* result = nullptr) {
        {
            KXFile file("element.sav", KXFile::ModeWrite);
            file.SetStreamVersion(version);
            const bool saved = element.Serialize(file);
            if (result != nullptr) {
                *result = saved;
            }
        }
        return Bytes("element.sav");
    }

    static std::vector<uint8_t> Bytes(const char* name) {
        std::ifstream in(name, std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // Loads the bytes into the element at a stream version.
    static bool Load(VLElement& element, const std::vector<uint8_t>& bytes, uint32_t version) {
        {
            std::ofstream out("element.sav", std::ios::binary);
            out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        }
        KXFile file("element.sav", KXFile::ModeRead);
        file.SetStreamVersion(version);
        return element.Serialize(file);
    }
};

}  // namespace elementtest
