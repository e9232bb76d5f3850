/*
 * Turns numbers, colour strings, vectors and input state into the small results that game code
 * asks for. It keeps nothing between calls: settings, clock, number culture, random generator and
 * input are reached through their global accessors each time, so the touch and key queries need a
 * running engine. Counter texts combine the rounding helpers of the unnamed namespace with the
 * engine's culture-aware formatting, and the integer percentages narrow through one saturating
 * cast.
 */
#include "core/Utils.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "core/Constants.h"
#include "core/Settings.h"
#include "engine/Engine.h"
#include "engine/platform/Clock.h"
#include "engine/platform/Log.h"
#include "engine/platform/NumberCulture.h"
#include "engine/platform/Random.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"

namespace tavi {

namespace {

constexpr std::int64_t kMillisecondsPerDay = 86'400'000;
// Stored first-start times above this count milliseconds (it is 1973 in milliseconds and
// year 5138 in seconds).
constexpr std::int64_t kMillisecondsThreshold = 100'000'000'000;
// Keeps day arithmetic on a damaged stored value far from 64-bit overflow.
constexpr std::int64_t kMillisecondsLimit = std::int64_t{1} << 62;

// Casting a float outside the 32-bit range is undefined in C++, so both ends are caught before the
// cast. The upper test uses 2147483648 because the largest int, 2147483647, has no exact float.
std::int32_t TruncateToInt(float value) {
    if (std::isnan(value))
        return 0;
    if (value >= 2147483648.0f)
        return std::numeric_limits<std::int32_t>::max();
    if (value <= -2147483648.0f)
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);
}

// Nearest whole number, an exact half going to the even neighbour.
double RoundHalfEven(double value) {
    double below = std::floor(value);
    double fraction = value - below;
    if (fraction > 0.5)
        return below + 1.0;
    if (fraction < 0.5)
        return below;
    // Only an exact half gets here, or a value that is not finite. 2.5 has below 2, which is even,
    // and gives 2; 3.5 has below 3 and gives 4; -2.5 has below -3 and gives -2.
    return std::fmod(below, 2.0) == 0.0 ? below : below + 1.0;
}

// `value` rounded to `decimals` digits, halves to even, by scaling as the platform's
// rounding does (so values that are not exact in binary round as their scaled value does).
double RoundHalfEven(double value, std::int32_t decimals) {
    // With no decimals asked for, the value comes back unrounded, not as a whole number. From 1e16
    // on a double has no fractional digits left to round.
    if (decimals <= 0 || decimals > 15 || std::fabs(value) >= 1e16)
        return value;
    double scale = std::pow(10.0, decimals);
    return RoundHalfEven(value * scale) / scale;
}

// Decimal text of a whole-valued double, without exponent or separators.
std::string WholeText(double whole) {
    if (!std::isfinite(whole))
        return engine::FormatGeneralFloat(static_cast<float>(whole),
                                          engine::NumberCulture::Current());
    if (whole == 0.0)
        whole = 0.0;  // no "-0"
    char buffer[400];
    std::snprintf(buffer, sizeof buffer, "%.0f", whole);
    return buffer;
}

// The integer part of `number`, integer-divided by `unit` (truncating both times).
std::string WholeUnits(float number, std::int64_t unit) {
    double whole = std::trunc(static_cast<double>(number));
    // Below 9.0e18 the value fits a 64-bit integer, whose division drops the remainder: 1999 in
    // units of 1000 gives 1. Larger values are divided as doubles and truncated.
    if (std::fabs(whole) < 9.0e18) {
        return std::to_string(static_cast<std::int64_t>(whole) / unit);
    }
    return WholeText(std::trunc(whole / static_cast<double>(unit)));
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

engine::Input& CurrentInput() {
    return engine::Engine::Get().input();
}

}  // namespace

void Utils::ObjectDeleteChilds(engine::Transform* transformParent) {
    if (transformParent == nullptr)
        return;
    engine::Scene& scene = transformParent->gameObject().GetScene();
    // Counting down keeps the indexes still to visit valid while children drop out of the list.
    for (int i = transformParent->ChildCount() - 1; i >= 0; --i) {
        // A destroyed child's hooks may have removed siblings too.
        if (i >= transformParent->ChildCount())
            continue;
        if (engine::Transform* child = transformParent->GetChild(i)) {
            scene.DestroyImmediate(child->gameObject());
        }
    }
}

std::int32_t Utils::SettingGetInstalledDays() {
    const engine::Clock& clock = engine::Clock::Current();
    std::int64_t stored =
        Settings::LoadLong(Constants::SettingsInstalledDay, clock.UnixMilliseconds());
    std::int64_t installedMs = stored;
    // Seconds are clamped before the multiplication, so the product cannot overflow: 1700000000
    // becomes 1700000000000. The second clamp covers values already in milliseconds and keeps the
    // later subtraction in range.
    if (stored <= kMillisecondsThreshold) {
        installedMs =
            std::clamp(stored, -kMillisecondsLimit / 1000, kMillisecondsLimit / 1000) * 1000;
    }
    installedMs = std::clamp(installedMs, -kMillisecondsLimit, kMillisecondsLimit);

    // The stored instant counts from the epoch in UTC but is compared with the local date as
    // if both were the same clock, as the first start recorded it.
    engine::LocalDateTime today = clock.LocalNow();
    today.hour = today.minute = today.second = today.millisecond = 0;
    // The division truncates toward zero. A first start at 10:00 today lies after today's midnight
    // and gives 0; 10:00 yesterday is 14 hours before it and also gives 0; 10:00 two days ago is
    // 38 hours before it and gives 1.
    std::int64_t days = (engine::NaiveMilliseconds(today) - installedMs) / kMillisecondsPerDay;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(
        days, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

glm::vec4 Utils::StringParseColor(std::string_view color) {
    // An empty view starts at 0 because substr(1) on it would throw.
    std::string_view digits = color.substr(color.empty() ? 0 : 1);
    std::size_t count = digits.size();
    bool wellFormed =
        !color.empty() && color.front() == '#' &&
        (count == 3 || count == 4 || count == 6 || count == 8) &&
        std::all_of(digits.begin(), digits.end(), [](char c) { return HexDigit(c) >= 0; });
    if (!wellFormed) {
        engine::LogError(std::string(Constants::CoreNameLog) + "Utils: not an HTML colour: \"" +
                         std::string(color) + "\"");
        return glm::vec4(0.0f);
    }
    bool shortForm = count <= 4;
    auto channel = [&](std::size_t index) {
        // Multiplying one digit by 17 equals writing it twice: 8 gives 136, the same as "88". In
        // the long form channel 1 reads digits 2 and 3, so the green of "#FF8000" is 8 * 16 + 0 =
        // 128.
        int value = shortForm ? HexDigit(digits[index]) * 17
                              : HexDigit(digits[2 * index]) * 16 + HexDigit(digits[2 * index + 1]);
        return static_cast<float>(value) / 255.0f;
    };
    bool hasAlpha = count == 4 || count == 8;
    return {channel(0), channel(1), channel(2), hasAlpha ? channel(3) : 1.0f};
}

std::string Utils::StringIntWithPositions(float number, std::int32_t positions) {
    std::string text = WholeText(RoundHalfEven(static_cast<double>(number)));
    // The width is a minimum: 7.5 with 3 positions rounds to 8 and gives "008", while 1234 keeps
    // its four characters.
    if (positions > 0 && text.size() < static_cast<std::size_t>(positions)) {
        text.insert(0, static_cast<std::size_t>(positions) - text.size(), '0');
    }
    return text;
}

std::string Utils::StringDecimalWithPositions(float number, std::int32_t decimals) {
    if (decimals < 0) {
        engine::LogError(std::string(Constants::CoreNameLog) + "Utils: negative decimals " +
                         std::to_string(decimals) + "; 0 used");
        decimals = 0;
    }
    return engine::FormatGroupedFixed(static_cast<double>(number), decimals,
                                      engine::NumberCulture::Current());
}

std::string Utils::StringTextWithGroups(float number, std::int32_t decimals) {
    const engine::NumberCulture& culture = engine::NumberCulture::Current();
    bool whole = decimals <= 0;
    // Not-a-number fails each comparison below, so without this test it would come out as
    // billions.
    if (std::isnan(number))
        return engine::FormatGeneralFloat(number, culture);
    if (number <= 999.0f) {
        return whole ? engine::FormatGeneralFloat(number, culture)
                     : StringDecimalWithPositions(number, decimals);
    }
    if (number <= 999999.0f) {
        // Without decimals the rest is cut, not rounded: 1999 gives "1 K".
        return (whole ? WholeUnits(number, 1000)
                      : StringDecimalWithPositions(number / 1000.0f, decimals)) +
               " K";
    }
    if (number <= 1000000000.0f) {
        return (whole ? WholeUnits(number, 1000000)
                      : StringDecimalWithPositions(number / 1000000.0f, decimals)) +
               " M";
    }
    if (std::isinf(number))
        return engine::FormatGeneralFloat(number, culture);
    if (whole)
        return WholeUnits(number, 1000000000) + " G";
    // Rounding to even comes before the formatter, which takes halves away from zero: 1250000000
    // with one decimal becomes 1.2 here, while 1250000 in the millions branch stays 1.25 until the
    // formatter makes it 1.3.
    double billions = RoundHalfEven(static_cast<double>(number / 1000000000.0f), decimals);
    return engine::FormatGroupedFixed(billions, decimals, culture) + " G";
}

glm::vec3 Utils::Vector3NewPosition(glm::vec3 currentPosition, float angle, float distance) {
    float radians = angle * DegreesToRadians;
    // Angle 0 points along +x and 90 along +y. The z of the current position is not carried over;
    // the result lies at z 0.
    return {currentPosition.x + std::cos(radians) * distance,
            currentPosition.y + std::sin(radians) * distance, 0.0f};
}

glm::vec2 Utils::Vector2Rotate(glm::vec2 vector, float grades) {
    float radians = grades * DegreesToRadians;
    float cosine = std::cos(radians);
    float sine = std::sin(radians);
    return {cosine * vector.x - sine * vector.y, cosine * vector.y + sine * vector.x};
}

Rect Utils::Vector2ToRect(glm::vec2 vector1, glm::vec2 vector2) {
    return {vector1.x - vector2.x < 0.0f ? vector1.x : vector2.x,
            vector1.y - vector2.y < 0.0f ? vector1.y : vector2.y, std::fabs(vector1.x - vector2.x),
            std::fabs(vector1.y - vector2.y)};
}

float Utils::Vector2Get360Angle(glm::vec2 startVector, glm::vec2 endVector) {
    return std::atan2(endVector.y - startVector.y, endVector.x - startVector.x) * RadiansToDegrees;
}

// Adds one turn at most: -90 becomes 270, but -450 becomes -90 and 400 stays 400. The signed
// result of Vector2Get360Angle is within the range this handles.
float Utils::MathConvert180AngleTo360(float angle) {
    return angle < 0.0f ? angle + 360.0f : angle;
}

float Utils::PercentCalculate(float value, float percent) {
    return value * percent / 100.0f;
}

std::int32_t Utils::PercentCalculateRound(float value, float percent) {
    return TruncateToInt(PercentCalculate(value, percent));
}

float Utils::PercentGetPercent(float current, float maxValue) {
    // With maxValue 0 the float division gives infinity or not-a-number, which the integer form
    // turns into an end of the 32-bit range or 0.
    return current / maxValue * 100.0f;
}

std::int32_t Utils::PercentGetPercentRound(float current, float maxValue) {
    return TruncateToInt(PercentGetPercent(current, maxValue));
}

float Utils::PercentSumPercent(float currentValue, float percent) {
    return currentValue * percent / 100.0f + currentValue;
}

std::int32_t Utils::PercentSumPercentRound(float currentValue, float percent) {
    return TruncateToInt(PercentSumPercent(currentValue, percent));
}

glm::vec2 Utils::GetRandomVector2(float minX, float maxX, float minY, float maxY) {
    // The order of the draws is part of the result: the same generator state gives the same point
    // only while x is drawn before y.
    float x = GetRandom(minX, maxX);
    float y = GetRandom(minY, maxY);
    return {x, y};
}

glm::vec3 Utils::GetRandomVector2(float minX, float maxX, float minY, float maxY, float minZ,
                                  float maxZ) {
    float x = GetRandom(minX, maxX);
    float y = GetRandom(minY, maxY);
    float z = GetRandom(minZ, maxZ);
    return {x, y, z};
}

bool Utils::GetRandomBool() {
    return engine::Random::Global().Value() > 0.5f;
}

std::int32_t Utils::GetRandom(std::int32_t minInclusive, std::int32_t maxExclusive) {
    return engine::Random::Global().Range(minInclusive, maxExclusive);
}

float Utils::GetRandom(float minInclusive, float maxExclusive) {
    return engine::Random::Global().Range(minInclusive, maxExclusive);
}

float Utils::GetRandom(glm::vec2 range) {
    return GetRandom(range.x, range.y);
}

std::int32_t Utils::GetRandom(const std::vector<std::int32_t>& values) {
    if (values.empty())
        return 0;
    // Both bounds are 32-bit integers, which selects the overload with the exclusive upper end:
    // three elements give an index from 0 to 2. The float overload can return its upper bound and
    // would run past the list.
    return values[static_cast<std::size_t>(GetRandom(0, static_cast<std::int32_t>(values.size())))];
}

float Utils::GetRandom(const std::vector<float>& values) {
    if (values.empty())
        return 0.0f;
    return values[static_cast<std::size_t>(GetRandom(0, static_cast<std::int32_t>(values.size())))];
}

std::int32_t Utils::InputGetFinderId() {
    const engine::Input& input = CurrentInput();
    return input.TouchCount() == 0 ? -1 : input.GetTouch(0).fingerId;
}

bool Utils::InputIsScreenTouchedWithoutUI() {
    if (CurrentInput().TouchCount() == 0)
        return false;
    // Only the first touch is tested, so a second finger on the GUI does not change the answer.
    return !CurrentInput().IsPointerOverGui(InputGetFinderId());
}

bool Utils::InputIsScreenTouched() {
    return CurrentInput().TouchCount() > 0;
}

bool Utils::InputIsBackButtonPressed() {
    return CurrentInput().KeyWentDown("Escape");
}

}  // namespace tavi
