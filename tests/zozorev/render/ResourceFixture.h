// A resource manager over a draw manager on SDL's dummy driver, with resource files made by the
// resource-file writer and pictures of one colour.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>

#include "tests/zozorev/render/DrawManagerFixture.h"
#include "tools/resource/ResourceFileWriter.h"
#include "zozorev/core/KXFile.h"
#include "zozorev/render/KXPicture.h"
#include "zozorev/render/KXResourceManager.h"

class ResourceFixture : public DrawManagerFixture {
protected:
    void SetUp() override {
        Open();
        mpResources = std::make_unique<KXResourceManager>();
    }

    void TearDown() override {
        mpResources.reset();
        KXResourceManager::ResetInstance();
        DrawManagerFixture::TearDown();
    }

    // A 5-6-5 picture of one colour.
    static KXPicture Solid(uint16_t width, uint16_t height, uint16_t color = 0xF800) {
        KXPicture picture(width, height, KXPicturePixelRGB565);
        std::fill_n(picture.GetPixels16(), uint32_t{width} * height, color);
        return picture;
    }

    // Writes a resource file through `build(writer)`.
    template <typename Build>
    static void Write(const std::string& path, Build build) {
        KXFile file(path, KXFile::ModeWrite);
        ResourceFileWriter writer(file);
        build(writer);
        ASSERT_TRUE(writer.Finish()) << writer.GetError();
    }

    // The handle the draw manager gives next, spent on a probe surface.
    uint32_t NextHandle() {
        const uint32_t handle = mpManager->CreateSurface(1, 1, 0, false);
        mpManager->DeleteSurface(handle);
        return handle + 1;
    }

    uint32_t Handle(int32_t id, uint32_t index) {
        uint32_t handle = 0xDEAD;
        EXPECT_TRUE(mpResources->GetSurfaceForResource(id, index, handle)) << id << " picture " << index;
        return handle;
    }

    bool IsLiveSurface(uint32_t handle) const { return mpManager->GetWidth(handle) != 0; }

    std::unique_ptr<KXResourceManager> mpResources;
};
