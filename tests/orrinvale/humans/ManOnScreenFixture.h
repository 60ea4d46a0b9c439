// The frame of the tests that draw a human on the screen (SDL's dummy driver, both pixel modes):
// a bank of one man of 10 x 12 pixels, his body red in columns 2 to 7 on the bank's green key, the
// script "Man" of one row playing him, and the links that give elements the game's own animated
// sprite over the fixture's draw manager. A human placed by PlaceMan stands with his picture's
// top-left at (20, 20) and his feet at (25, 31), his work surfaces made, his outline colour blue.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "orrinvale/elements/VLElementLinks.h"
#include "orrinvale/humans/VLElementActorHuman.h"
#include "tests/orrinvale/mapview/SpriteFixture.h"

namespace humantest {

constexpr uint16_t kManRed = 0xF800;
constexpr uint16_t kManGreen = 0x07E0;     // the bank's key colour
constexpr uint16_t kOutlineBlue = 0x001F;  // the outline: the same pixel in both modes

class ManOnScreenTest : public spritetest::DrawingTest {
protected:
    void SetUp() override {
        DrawingTest::SetUp();
        std::vector<uint16_t> man(10 * 12, kManGreen);
        for (int y = 0; y < 12; ++y)
            for (int x = 2; x <= 7; ++x) man[y * 10 + x] = kManRed;
        SpriteBankWriter bank(spritetest::kStamp);
        std::string error;
        ASSERT_TRUE(bank.AddFrame("man", 10, 12, man, error)) << error;
        LoadBank(bank);
        WriteScript({spritetest::Profile("Man", {spritetest::Row(1, {{0, 1, 0, 0, 0, 0}})})});
        VLElementLinks::mCurrent.mpSpriteFactory = &VLSprite::Make;
        VLElementLinks::mCurrent.mpDrawManager = mpManager.get();
    }
    void TearDown() override {
        VLElementLinks::Reset();
        DrawingTest::TearDown();
    }

    // The human plays the man at his place, his outline colour `colour` blue; the screen is black.
    void PlaceMan(VLElementActorHuman& human, VLElement::OutlineColorName colour) {
        VLSprite& sprite = static_cast<VLSprite&>(*human.mpSprite);
        sprite.LoadFrameInfo(spritetest::kCharacter, "test", "Man", false);
        sprite.muwRow = 0;
        sprite.mpointSprite = KXGeoPoint2D(20, 20);
        sprite.mpointMap = KXGeoPoint2D(25, 31);
        sprite.mulPositionValidity = VLPositionInterface::ValidAll;
        sprite.musLayer = 0;
        sprite.UpdateBoundingBox();
        human.mulSpriteSurface = Surface(16, 16);
        human.mulOutlineSurface = Surface(24, 16);
        human.mauwOutlineColors[colour] = kOutlineBlue;
        human.mOutlineColor = colour;
        mpManager->Fill(0, nullptr, 0, 0);
    }
    // Screen row y from x 16 to 33: "." black, "#" the outline, "+" a blend of it, "R" the body,
    // "?" else.
    std::string Row(uint16_t y) {
        const std::vector<uint16_t> pixels = Read(0);
        const uint16_t red = GetParam() == 16 ? kManRed : 0x7C00;
        std::string line;
        for (uint16_t x = 16; x < 34; ++x) {
            const uint16_t pixel = pixels[y * 96 + x];
            line += pixel == 0                     ? '.'
                    : pixel == kOutlineBlue        ? '#'
                    : pixel == red                 ? 'R'
                    : (pixel & ~kOutlineBlue) == 0 ? '+'
                                                   : '?';
        }
        return line;
    }
};

}  // namespace humantest
