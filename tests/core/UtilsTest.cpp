/*
 * Pins the exact results of helpers for number texts, colours, angles, percentages, random draws,
 * touches, child objects and installed days. Pure helpers run through tables of inputs and
 * expected values, while those that need input, scene or preferences use the engine fixture. Some
 * results depend on outside state, namely the culture in the environment, the global random
 * generator and the clock service, so tests set that state before they call. Rounding differs from
 * helper to helper, and many of the chosen numbers exist to tell the ways apart.
 */
#include "core/Utils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "engine/platform/Clock.h"
#include "engine/platform/Random.h"
#include "engine/platform/ScopedEnvironment.h"
#include "support/EngineFixture.h"

namespace {

using tavi::Utils;

// Number texts read the current culture from the environment; these run in English unless
// a test says otherwise.
class UtilsText : public ::testing::Test {
protected:
    testsupport::ScopedEnvironment environment;
};

TEST_F(UtilsText, CounterTextUsesWholeUnitsThatNeverRoundUp) {
    struct Case {
        float number;
        int decimals;
        const char* expected;
    };
    // Without decimals a unit is cut, not rounded: 1999 gives "1 K" and 999999 gives "999 K". With
    // decimals the fraction stays, so 1500 gives "1.5 K". Negative numbers get no unit, as -4000
    // shows, and 1000000000 still counts in millions.
    for (const Case& c : {
             Case{0, 0, "0"},
             Case{999, 0, "999"},
             Case{12.5f, 0, "12.5"},
             Case{-4000, 0, "-4000"},
             Case{1000, 0, "1 K"},
             Case{1500, 0, "1 K"},
             Case{1999, 0, "1 K"},
             Case{999999, 0, "999 K"},
             Case{1000000, 0, "1 M"},
             Case{2500000, 0, "2 M"},
             Case{1000000000, 0, "1000 M"},
             Case{3500000000.0f, 0, "3 G"},
             Case{4398046511104.0f, 0, "4398 G"},
             Case{1500, 1, "1.5 K"},
             Case{999, 2, "999.00"},
             Case{-1234.5f, 1, "-1,234.5"},
             Case{2500000, 1, "2.5 M"},
             Case{2500000000.0f, 1, "2.5 G"},
             Case{1234567890123.0f, 2, "1,234.57 G"},
         }) {
        EXPECT_EQ(Utils::StringTextWithGroups(c.number, c.decimals), c.expected)
            << c.number << " " << c.decimals;
    }
    EXPECT_EQ(Utils::StringTextWithGroups(std::numeric_limits<float>::quiet_NaN(), 0), "NaN");
}

TEST_F(UtilsText, DecimalSeparatorFollowsTheCulture) {
    environment.Set("LANG", "es_ES.UTF-8");
    EXPECT_EQ(Utils::StringTextWithGroups(1500, 1), "1,5 K");
    // Spanish swaps both marks: a point between groups and a comma before the decimals.
    EXPECT_EQ(Utils::StringDecimalWithPositions(1234.5678f, 2), "1.234,57");
    EXPECT_EQ(Utils::StringTextWithGroups(12.5f, 0), "12,5");
}

TEST_F(UtilsText, GroupedFixedPoint) {
    EXPECT_EQ(Utils::StringDecimalWithPositions(1234.5678f, 2), "1,234.57");
    EXPECT_EQ(Utils::StringDecimalWithPositions(5, 0), "5");
    // 0.125 is exact in binary, so this is a true half. It goes up to 0.13, where rounding to even
    // would give 0.12.
    EXPECT_EQ(Utils::StringDecimalWithPositions(0.125f, 2), "0.13");
}

TEST_F(UtilsText, WholeNumberPaddingRoundsHalvesToEven) {
    struct Case {
        float number;
        int positions;
        const char* expected;
    };
    // 7.5 and 6.5 lie halfway and go to the even neighbours 8 and 6. The positions are a minimum,
    // so 1234 is not cut to two digits, and a negative count adds no padding. -0.4 rounds to zero
    // and must not show a sign. 1e20f prints the exact value of the nearest float.
    for (const Case& c : {
             Case{7.5f, 3, "008"},
             Case{6.5f, 3, "006"},
             Case{1234, 2, "1234"},
             Case{2.5f, 0, "2"},
             Case{3.5f, 1, "4"},
             Case{-2.5f, 0, "-2"},
             Case{-5, 3, "0-5"},  // padding goes in front of the sign
             Case{-0.4f, 1, "0"},
             Case{2.6f, -1, "3"},
             Case{1e20f, 0, "100000002004087734272"},
         }) {
        EXPECT_EQ(Utils::StringIntWithPositions(c.number, c.positions), c.expected) << c.number;
    }
}

TEST(Utils, ParsesHtmlColours) {
    struct Case {
        const char* text;
        glm::vec4 colour;
    };
    // In the short forms each digit is doubled, so the alpha 8 in "#0F08" becomes 88 in hex, which
    // is 136 of 255. Without alpha digits the colour is opaque. Upper and lower case both work.
    for (const Case& c : {
             Case{"#FF0000", {1, 0, 0, 1}},
             Case{"#6c8ebf", {108 / 255.0f, 142 / 255.0f, 191 / 255.0f, 1}},
             Case{"#0F08", {0, 1, 0, 136 / 255.0f}},
             Case{"#FFF", {1, 1, 1, 1}},
             Case{"#11223344", {17 / 255.0f, 34 / 255.0f, 51 / 255.0f, 68 / 255.0f}},
         }) {
        glm::vec4 parsed = Utils::StringParseColor(c.text);
        for (int i = 0; i < 4; ++i)
            EXPECT_FLOAT_EQ(parsed[i], c.colour[i]) << c.text;
    }
}

TEST(Utils, RejectsWhatIsNotAnHtmlColour) {
    testsupport::LogCapture log;
    for (const char* text : {"", "#", "red", "FF0000", "#12345", "#GG0000", "#FF00001"}) {
        // Zero in all four channels, alpha included, is the result for text that cannot be read.
        EXPECT_EQ(Utils::StringParseColor(text), glm::vec4(0.0f)) << text;
    }
    EXPECT_EQ(log.Count("[error] [TaviCore]: Utils: not an HTML colour"), 7);
}

TEST(Utils, VectorsAndAngles) {
    // Moves 2 units from (1, 2) at 90 degrees: x stays 1 + 2 * cos 90 = 1 and y becomes 2 + 2 *
    // sin 90 = 4. The z of 3 is not carried over.
    glm::vec3 moved = Utils::Vector3NewPosition({1, 2, 3}, 90, 2);
    EXPECT_NEAR(moved.x, 1.0f, 1e-5f);
    EXPECT_NEAR(moved.y, 4.0f, 1e-5f);
    EXPECT_EQ(moved.z, 0.0f);

    // Positive angles turn counterclockwise, from the x axis towards the y axis.
    glm::vec2 turned = Utils::Vector2Rotate({1, 0}, 90);
    EXPECT_NEAR(turned.x, 0.0f, 1e-5f);
    EXPECT_NEAR(turned.y, 1.0f, 1e-5f);

    EXPECT_NEAR(Utils::MathConvert180AngleTo360(Utils::Vector2Get360Angle({0, 0}, {0, -1})), 270.0f,
                1e-4f);
    EXPECT_NEAR(Utils::Vector2Get360Angle({0, 0}, {-1, 0}), 180.0f, 1e-4f);
    // Two equal points have no direction; the result is 0 rather than not a number.
    EXPECT_EQ(Utils::Vector2Get360Angle({2, 3}, {2, 3}), 0.0f);
    EXPECT_EQ(Utils::MathConvert180AngleTo360(45.0f), 45.0f);

    // The corners may come in either order: the smaller coordinates (1, 1) give the position and
    // the differences 4 - 1 and 3 - 1 the size.
    EXPECT_EQ(Utils::Vector2ToRect({4, 1}, {1, 3}), (tavi::Rect{1, 1, 3, 2}));
    EXPECT_EQ(Utils::Vector2ToRect({1, 3}, {4, 1}), (tavi::Rect{1, 1, 3, 2}));
}

TEST(Utils, PercentagesTruncateTowardZero) {
    EXPECT_EQ(Utils::PercentCalculateRound(10, 25), 2);
    // 10 percent of 29 is 2.9, so the negative result tells truncation, -2, from rounding down,
    // -3.
    EXPECT_EQ(Utils::PercentCalculateRound(-10, 29), -2);
    EXPECT_FLOAT_EQ(Utils::PercentGetPercent(25, 50), 50.0f);
    EXPECT_EQ(Utils::PercentGetPercentRound(2, 3), 66);
    EXPECT_FLOAT_EQ(Utils::PercentSumPercent(200, 10), 220.0f);
    // 15 plus 10 percent is 16.5, cut to 16.
    EXPECT_EQ(Utils::PercentSumPercentRound(15, 10), 16);
    // A zero maximum: not a number gives 0, infinity the end of the range.
    EXPECT_EQ(Utils::PercentGetPercentRound(0, 0), 0);
    // Converting infinity to an integer is undefined in C++, so the range has to be checked before
    // the conversion.
    EXPECT_EQ(Utils::PercentGetPercentRound(5, 0), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(Utils::PercentGetPercentRound(-5, 0), std::numeric_limits<std::int32_t>::min());
}

TEST(Utils, RandomDrawsComeFromTheGlobalGeneratorInOrder) {
    // The upper bound is excluded for integers, which leaves 3 as the only possible draw.
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(Utils::GetRandom(3, 4), 3);
    // An empty list gives zero, as there is no element to pick.
    EXPECT_EQ(Utils::GetRandom(std::vector<std::int32_t>{}), 0);
    EXPECT_EQ(Utils::GetRandom(std::vector<float>{}), 0.0f);
    EXPECT_EQ(Utils::GetRandom(std::vector<std::int32_t>{7}), 7);
    EXPECT_EQ(Utils::GetRandom(glm::vec2(2.5f, 2.5f)), 2.5f);

    engine::Random& random = engine::Random::Global();
    random.Seed(99);
    // Drawn in separate statements to fix the order x, y, z. Inside one argument list C++ leaves
    // the order open, so a helper written that way could mix the values up.
    float x = random.Range(0.0f, 10.0f);
    float y = random.Range(20.0f, 30.0f);
    float z = random.Range(-5.0f, -1.0f);
    random.Seed(99);
    glm::vec3 drawn = Utils::GetRandomVector2(0, 10, 20, 30, -5, -1);
    EXPECT_EQ(drawn, glm::vec3(x, y, z));
    random.Seed(99);
    // Without a z range only two numbers are drawn, and they match the first two of the same seed.
    EXPECT_EQ(Utils::GetRandomVector2(0, 10, 20, 30), glm::vec2(x, y));

    for (int i = 0; i < 200; ++i) {
        float value = Utils::GetRandom(1.0f, 2.0f);
        EXPECT_GE(value, 1.0f);
        EXPECT_LE(value, 2.0f);
        std::int32_t pick = Utils::GetRandom(std::vector<std::int32_t>{4, 5, 6});
        EXPECT_TRUE(pick >= 4 && pick <= 6);
    }
}

class UtilsEngine : public testsupport::EngineFixture {};

// Answers "over the GUI" for every point and counts the questions.
class AlwaysOverGui final : public engine::PointerHitTester {
public:
    bool IsOverBlockingElement(glm::vec2) const override {
        ++questions;
        return true;
    }
    // Mutable because the question is asked through a const method.
    mutable int questions = 0;
};

TEST_F(UtilsEngine, TouchQueries) {
    AlwaysOverGui gui;
    Eng().input().SetHitTester(&gui);
    EXPECT_EQ(Utils::InputGetFinderId(), -1);
    EXPECT_FALSE(Utils::InputIsScreenTouched());
    EXPECT_FALSE(Utils::InputIsScreenTouchedWithoutUI());
    EXPECT_EQ(gui.questions, 0);  // no touch: the GUI is not asked

    Eng().input().TouchDown(3, {100, 100});
    EXPECT_EQ(Utils::InputGetFinderId(), 3);
    EXPECT_TRUE(Utils::InputIsScreenTouched());
    EXPECT_FALSE(Utils::InputIsScreenTouchedWithoutUI());
    // Without a hit tester nothing counts as covered, so the same touch now passes. It also leaves
    // the input with no pointer to the local gui when the test ends.
    Eng().input().SetHitTester(nullptr);
    EXPECT_TRUE(Utils::InputIsScreenTouchedWithoutUI());

    EXPECT_FALSE(Utils::InputIsBackButtonPressed());
    Eng().input().KeyDown("Escape");
    EXPECT_TRUE(Utils::InputIsBackButtonPressed());
}

TEST_F(UtilsEngine, DeleteChildsDestroysEveryChildAtOnce) {
    // A null parent is accepted and nothing happens.
    Utils::ObjectDeleteChilds(nullptr);
    engine::GameObject* parent = SceneRef().CreateObject("Parent");
    Utils::ObjectDeleteChilds(&parent->transform());
    EXPECT_EQ(parent->ChildCount(), 0);

    std::vector<engine::ObjectHandle> children;
    // Three siblings, so a loop that steps forward over a shrinking list would leave one behind
    // and fail.
    for (const char* name : {"a", "b", "c"}) {
        children.emplace_back(SceneRef().CreateObject(name, &parent->transform()));
    }
    SceneRef().CreateObject("grandchild", &children[1]->transform());
    Utils::ObjectDeleteChilds(&parent->transform());
    // No frame has run since the call, so the children must be gone at once and not at the end of
    // the frame.
    EXPECT_EQ(parent->ChildCount(), 0);
    for (const auto& child : children)
        EXPECT_FALSE(child);
}

TEST_F(UtilsEngine, InstalledDaysCountFromTheFirstStartToTheStartOfToday) {
    constexpr std::int64_t kDay = 86'400'000;
    const std::int64_t noonDec25 = 1798200000000;  // 2026-12-25 12:00 UTC
    struct Case {
        std::int64_t stored;
        std::int32_t utcOffsetSeconds;
        std::int32_t expected;
    };
    // Days run from the stored time to midnight at the start of today, cut toward zero: noon two
    // days ago is 1.5 days back and gives 1. At UTC+14 today is the 26th, and its midnight less
    // the stored noon of the 23rd is 2.5 days, giving 2. Noon tomorrow is -1.5 and gives -1.
    for (const Case& c : {
             Case{noonDec25 - 3'600'000, 0, 0},          // earlier today
             Case{noonDec25 - 2 * kDay, 0, 1},           // 12:00 two days ago
             Case{(noonDec25 - 2 * kDay) / 1000, 0, 1},  // the same, stored in seconds
             Case{noonDec25 - 10 * kDay, 0, 9},
             Case{noonDec25 - 2 * kDay, 14 * 3600, 2},  // local date is already the 26th
             Case{noonDec25 + 3'600'000, 0, 0},         // later today: truncates to 0
             Case{noonDec25 + kDay, 0, -1},
         }) {
        Restart();
        auto clock = std::make_unique<engine::ManualClock>(noonDec25, c.utcOffsetSeconds);
        // Set after Restart(), so the clock goes to the engine that the call below uses.
        Eng().services().Set<engine::Clock>(std::move(clock));
        Eng().prefs().SetString("SettingsInstalledDay", std::to_string(c.stored));
        EXPECT_EQ(Utils::SettingGetInstalledDays(), c.expected) << c.stored;
    }
}

TEST_F(UtilsEngine, InstalledDaysRecordsAMissingFirstStartInMilliseconds) {
    const std::int64_t noonDec25 = 1798200000000;
    Eng().services().Set<engine::Clock>(std::make_unique<engine::ManualClock>(noonDec25));
    // With no stored start, the current time is recorded and the count begins at 0.
    EXPECT_EQ(Utils::SettingGetInstalledDays(), 0);
    EXPECT_EQ(Eng().prefs().GetString("SettingsInstalledDay"), std::to_string(noonDec25));
}

}  // namespace
