// The frame decoders on the vector unit against the pixel-by-pixel walks they stand for, byte for
// byte: every rule of VLVectorColorRules over random packed frames (empty rows, spans of every
// length from every column, the colours the rules pick out taken often), targets that clip the
// frame or leave room around it; on every vector unit this machine has and on none (the dispatch
// forced through Highway's target mask).
#include <gtest/gtest.h>
#include <hwy/targets.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "orrinvale/mapview/VLFrameColorRules.h"
#include "orrinvale/mapview/VLFrameDecoders.h"

namespace {

class Random {
public:
    explicit Random(uint32_t seed) : mEngine(seed) {}
    uint32_t Below(uint32_t limit) { return static_cast<uint32_t>(mEngine() % limit); }
    // Any pixel, the ones the rules test for often.
    uint16_t Pixel() {
        static constexpr uint16_t kPicked[] = {vlcolor::kMarker, vlcolor::kKey565, vlcolor::kKey555, vlcolor::kPureGreen,
                                               0x2964, 0x2965, 0x0003, 0xFFFF, 0x0000};
        return Below(3) == 0 ? kPicked[Below(9)] : static_cast<uint16_t>(mEngine());
    }

private:
    std::mt19937 mEngine;
};

template <class T>
struct Tag {};

vlcolor::Unchanged MakeRule(Tag<vlcolor::Unchanged>, Random&) { return {}; }
vlcolor::Law MakeRule(Tag<vlcolor::Law>, Random& random) { return {random.Pixel()}; }
vlcolor::WipeShadow MakeRule(Tag<vlcolor::WipeShadow>, Random& random) { return {random.Pixel()}; }
vlcolor::IntoTheShadow MakeRule(Tag<vlcolor::IntoTheShadow>, Random& random) {
    return {random.Pixel(), random.Pixel(), random.Pixel(), random.Pixel()};
}
vlcolor::Fifteen MakeRule(Tag<vlcolor::Fifteen>, Random& random) { return {random.Pixel()}; }
// The night's and fog's strengths, and any other up to 100.
vlcolor::Blend565 MakeRule(Tag<vlcolor::Blend565>, Random& random) {
    static constexpr uint16_t kStrengths[] = {50, 60, 0, 100};
    const uint16_t strength = random.Below(2) == 0 ? kStrengths[random.Below(4)] : random.Below(101);
    return vlcolor::Blend565(strength, random.Pixel());
}
template <class Rule>
vlcolor::Sparing<Rule> MakeRule(Tag<vlcolor::Sparing<Rule>>, Random& random) {
    return vlcolor::Spare(MakeRule(Tag<Rule>{}, random), random.Pixel(), random.Pixel());
}
template <class First, class Second>
vlcolor::Then<First, Second> MakeRule(Tag<vlcolor::Then<First, Second>>, Random& random) {
    return vlcolor::Chain(MakeRule(Tag<First>{}, random), MakeRule(Tag<Second>{}, random));
}

// A packed plain frame of the size: some rows empty, the others a span anywhere in the row.
std::vector<uint16_t> PackedFrame(Random& random, uint16_t width, uint16_t height) {
    std::vector<uint16_t> packed;
    for (uint16_t y = 0; y < height; ++y) {
        if (random.Below(5) == 0) {
            packed.insert(packed.end(), {0xFFFF, 0xFFFF});
            continue;
        }
        const uint16_t first = static_cast<uint16_t>(random.Below(width));
        const uint16_t last = static_cast<uint16_t>(first + random.Below(width - first));
        packed.insert(packed.end(), {first, last});
        for (uint32_t x = first; x <= last; ++x) packed.push_back(random.Pixel());
    }
    return packed;
}

// A target of the size or clipping the frame, rows apart by its stride, inside a buffer with
// pixels of its own around it.
struct Canvas {
    std::vector<uint16_t> pixels;
    VLFrameTarget target;

    Canvas(Random& random, uint16_t width, uint16_t height) {
        const uint16_t shownWidth = static_cast<uint16_t>(random.Below(3) == 0 ? 1 + random.Below(width) : width);
        const uint16_t shownHeight = static_cast<uint16_t>(random.Below(3) == 0 ? 1 + random.Below(height) : height);
        const uint32_t stride = shownWidth + random.Below(9);
        pixels.resize(stride * (shownHeight + 2) + 16);
        for (uint16_t& pixel : pixels) pixel = random.Pixel();
        target = VLFrameTarget{pixels.data() + stride + 3, stride, shownWidth, shownHeight};
    }
    Canvas(const Canvas& other) : pixels(other.pixels), target(other.target) {
        target.mpPixels = pixels.data() + (other.target.mpPixels - other.pixels.data());
    }
    Canvas& operator=(const Canvas&) = delete;
};

// Rounds of random frames through one rule; false after the first difference, which it reports.
template <class Rule>
bool RuleAgrees(Random& random, bool bVectorUnit) {
    constexpr int kIndex = VLColorRuleIndex<Rule, VLVectorColorRules>::value;
    static_assert(kIndex >= 0, "a rule of the list");
    for (int round = 0; round < 300; ++round) {
        const Rule rule = MakeRule(Tag<Rule>{}, random);
        const uint16_t width = static_cast<uint16_t>(1 + random.Below(round < 150 ? 40 : 200));
        const uint16_t height = static_cast<uint16_t>(1 + random.Below(12));
        const uint16_t key = random.Pixel();
        const std::vector<uint16_t> packed = PackedFrame(random, width, height);
        Canvas scalar(random, width, height);
        Canvas vector(scalar);
        VLDecodePlainRows(packed.data(), width, height, scalar.target, key, rule);
        const bool bDrawn = VLVectorDecodePlainRows(kIndex, &rule, packed.data(), width, height, vector.target, key);
        if (bDrawn != bVectorUnit || (bDrawn && vector.pixels != scalar.pixels)) {
            ADD_FAILURE() << __PRETTY_FUNCTION__ << ": round " << round << ", " << width << " x " << height
                          << (bDrawn ? " drawn" : " not drawn");
            return false;
        }
    }
    return true;
}

template <class... Rules>
void EveryRuleAgrees(VLColorRuleList<Rules...>, Random& random, bool bVectorUnit) {
    (RuleAgrees<Rules>(random, bVectorUnit), ...);
}

TEST(VLFrameVectorDecodersTest, EveryUnitWritesThePixelByPixelWalksBytes) {
    std::vector<int64_t> units;
    for (const int64_t unit : {HWY_AVX3, HWY_AVX2, HWY_SSE4})
        if (hwy::SupportedTargets() & unit) units.push_back(unit);
    units.push_back(HWY_SCALAR);
    for (const int64_t unit : units) {
        SCOPED_TRACE(hwy::TargetName(unit));
        hwy::SetSupportedTargetsForTest(unit);
        hwy::GetChosenTarget().Update(hwy::SupportedTargets());
        Random random(static_cast<uint32_t>(unit >> 4));
        EveryRuleAgrees(VLVectorColorRules{}, random, unit != HWY_SCALAR);
    }
    hwy::SetSupportedTargetsForTest(0);
    hwy::GetChosenTarget().Update(hwy::SupportedTargets());
}

TEST(VLFrameVectorDecodersTest, ABlendStrongerThanAHundredIsLeftToThePixelByPixelWalk) {
    // Its tint share is negative and truncates towards zero, which the vector form does not hold.
    Random random(7);
    const auto rule = vlcolor::Spare(vlcolor::Blend565(130, 0x7BEF), vlcolor::kKey565, 0x2964);
    const std::vector<uint16_t> packed = PackedFrame(random, 40, 6);
    Canvas scalar(random, 40, 6);
    Canvas vector(scalar);
    constexpr int kIndex = VLColorRuleIndex<VLSparedBlend, VLVectorColorRules>::value;
    EXPECT_FALSE(VLVectorDecodePlainRows(kIndex, &rule, packed.data(), 40, 6, vector.target, 0x07C0));
    EXPECT_EQ(vector.pixels, scalar.pixels);
    VLDecodePlainRows(packed.data(), 40, 6, scalar.target, 0x07C0, rule);
    VLDecodePlain(packed.data(), 40, 6, vector.target, 0x07C0, rule);
    EXPECT_EQ(vector.pixels, scalar.pixels);
}

}  // namespace
