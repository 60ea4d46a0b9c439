// The cap on the vector unit: each unit's name caps the kernels at the widest unit at or below it
// that this processor has (the scalar rules below them all), a name that is no unit is refused and
// changes nothing, and ORRIN_SIMD is read as the programs read it. The test program itself may run
// under ORRIN_SIMD: every test puts back the cap the environment set.
#include <gtest/gtest.h>
#include <hwy/targets.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "zozorev/render/KXVectorBlend.h"
#include "zozorev/render/KXVectorUnit.h"

namespace {

class KXVectorUnitTest : public testing::Test {
protected:
    void SetUp() override {
        const char* set = std::getenv(KXVectorUnit::kVariable);
        mbSet = set != nullptr;
        if (mbSet) mstrSet = set;
        KXVectorUnit::Uncap();
    }
    void TearDown() override {
        if (mbSet)
            setenv(KXVectorUnit::kVariable, mstrSet.c_str(), 1);
        else
            unsetenv(KXVectorUnit::kVariable);
        KXVectorUnit::Uncap();
        std::string error;
        KXVectorUnit::CapFromEnvironment(error);
    }

    // The units the kernels are built for that the processor has, widest first.
    static std::vector<int64_t> UnitsHere() {
        std::vector<int64_t> units;
        for (const int64_t unit : {HWY_AVX3, HWY_AVX2, HWY_SSE4})
            if (hwy::SupportedTargets() & unit) units.push_back(unit);
        return units;
    }

    bool mbSet = false;
    std::string mstrSet;
};

TEST_F(KXVectorUnitTest, EachNameCapsTheKernelsAtTheWidestUnitAtOrBelowIt) {
    const std::vector<int64_t> here = UnitsHere();
    ASSERT_EQ(std::string(KXVectorUnit::InUse()), here.empty() ? KXVectorUnit::InUse() : hwy::TargetName(here[0]));
    const std::vector<std::string>& names = KXVectorUnit::Names();
    for (const char* name : {"AVX3_DL", "AVX3", "AVX2", "SSE4", "SSSE3", "EMU128", "SCALAR"})
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(KXVectorUnit::Cap(name));
        // The widest unit here that is not wider than the one named, else the scalar rules.
        int64_t named = 0;
        for (int bit = 0; bit < 63 && named == 0; ++bit)
            if (name == hwy::TargetName(int64_t{1} << bit)) named = int64_t{1} << bit;
        std::string expected;
        for (const int64_t unit : here)
            if (expected.empty() && unit >= named) expected = hwy::TargetName(unit);
        const std::string inUse = KXVectorUnit::InUse();
        if (expected.empty())
            EXPECT_TRUE(inUse == "SCALAR" || inUse == "EMU128") << inUse;
        else
            EXPECT_EQ(inUse, expected);
        // Every kernel goes the same way: the blends name the unit they run on.
        EXPECT_EQ(std::string(KXVectorBlendTarget()), inUse);
    }
    KXVectorUnit::Uncap();
    EXPECT_EQ(std::string(KXVectorUnit::InUse()), here.empty() ? KXVectorUnit::InUse() : hwy::TargetName(here[0]));
}

TEST_F(KXVectorUnitTest, ANameThatIsNoUnitIsRefusedAndLeavesTheCapAsItWas) {
    ASSERT_TRUE(KXVectorUnit::Cap("SSE4"));
    const std::string capped = KXVectorUnit::InUse();
    for (const char* name : {"", "AVX9", "avx2", "AVX2 ", "Unknown", "NEON", "SSE4\n"}) {
        EXPECT_FALSE(KXVectorUnit::Cap(name)) << name;
        EXPECT_EQ(std::string(KXVectorUnit::InUse()), capped) << name;
    }
}

TEST_F(KXVectorUnitTest, TheEnvironmentIsReadAsTheProgramsReadIt) {
    const struct {
        const char* value;  // null: unset
        KXVectorUnit::Setting setting;
        const char* error;
    } cases[] = {
        {nullptr, KXVectorUnit::Setting::kUnset, ""},
        {"SSE4", KXVectorUnit::Setting::kCapped, ""},
        {"SCALAR", KXVectorUnit::Setting::kCapped, ""},
        {"", KXVectorUnit::Setting::kBad, "ORRIN_SIMD is set empty: no vector unit"},
        {"AVX9", KXVectorUnit::Setting::kBad, "ORRIN_SIMD 'AVX9' is no vector unit"},
        {"sse4", KXVectorUnit::Setting::kBad, "ORRIN_SIMD 'sse4' is no vector unit"},
        {"SSE4 ", KXVectorUnit::Setting::kBad, "ORRIN_SIMD 'SSE4 ' is no vector unit"},
        {" AVX2", KXVectorUnit::Setting::kBad, "ORRIN_SIMD ' AVX2' is no vector unit"},
        {"AVX2\n\x1b", KXVectorUnit::Setting::kBad, "ORRIN_SIMD 'AVX2\\x0a\\x1b' is no vector unit"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value != nullptr ? c.value : "(unset)");
        KXVectorUnit::Uncap();
        const std::string widest = KXVectorUnit::InUse();
        if (c.value != nullptr)
            setenv(KXVectorUnit::kVariable, c.value, 1);
        else
            unsetenv(KXVectorUnit::kVariable);
        std::string error = "left over";
        EXPECT_EQ(KXVectorUnit::CapFromEnvironment(error), c.setting);
        EXPECT_EQ(error, c.error);
        if (c.setting == KXVectorUnit::Setting::kCapped) {
            // The cap the name gives, whether read from the environment or given.
            const std::string fromEnvironment = KXVectorUnit::InUse();
            KXVectorUnit::Uncap();
            ASSERT_TRUE(KXVectorUnit::Cap(c.value));
            EXPECT_EQ(std::string(KXVectorUnit::InUse()), fromEnvironment);
        } else {
            EXPECT_EQ(std::string(KXVectorUnit::InUse()), widest);
        }
    }
}

// The test programs read ORRIN_SIMD as the game does: a name that is no unit is told in one line
// and the program ends with exit code 2, running no test.
TEST(KXVectorUnitMainTest, ATestProgramRefusesANameThatIsNoUnit) {
    char self[4096];
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    ASSERT_GT(length, 0);
    self[length] = '\0';
    const std::string command = std::string("ORRIN_SIMD=AVX9 '") + self +
                                "' --gtest_filter=KXVectorUnitMainTest.* >out.txt 2>err.txt";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2);
    std::ifstream err("err.txt"), out("out.txt");
    std::stringstream told, printed;
    told << err.rdbuf();
    printed << out.rdbuf();
    EXPECT_EQ(told.str(), "ORRIN_SIMD 'AVX9' is no vector unit\n");
    EXPECT_EQ(printed.str(), "");
}

}  // namespace
