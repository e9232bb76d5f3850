#pragma once
// The framework's small helpers: clearing the children of an object, the days since the
// first start, counter and number texts, 2D/3D vector and angle helpers, percentages, random
// draws from the one global generator, and touch queries on the current frame's input.
// Angles are degrees at every interface.

#include <cstdint>
#include <glm/glm.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Transform;
}

namespace tavi {

// A rectangle by its corner with the smallest coordinates and its size.
struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    bool operator==(const Rect&) const = default;
};

class Utils final {
public:
    Utils() = delete;

    static constexpr float DegreesToRadians = 0.017453292f;
    static constexpr float RadiansToDegrees = 57.29578f;

    // Destroys every child of `transformParent` at once, from the last to the first.
    static void ObjectDeleteChilds(engine::Transform* transformParent);

    // Whole days between the first start ("SettingsInstalledDay", created now when missing)
    // and the start of today. The stored time counts milliseconds since the epoch; an older
    // value below 100000000000 counts seconds.
    static std::int32_t SettingGetInstalledDays();

    // "#RGB", "#RGBA", "#RRGGBB" or "#RRGGBBAA"; a missing alpha is opaque. Anything else is
    // logged and gives transparent black.
    static glm::vec4 StringParseColor(std::string_view color);

    // `number` rounded to a whole number (halves to even), padded on the left with "0" to
    // `positions` characters.
    static std::string StringIntWithPositions(float number, std::int32_t positions);
    // Grouped fixed-point text in the current culture ("1,234.57"), halves away from zero.
    static std::string StringDecimalWithPositions(float number, std::int32_t decimals);
    // Short counter text: "999", "1 K", "2 M", "3 G"; with decimals, "1.5 K".
    static std::string StringTextWithGroups(float number, std::int32_t decimals);

    static glm::vec3 Vector3NewPosition(glm::vec3 currentPosition, float angle, float distance);
    static glm::vec2 Vector2Rotate(glm::vec2 vector, float grades);
    static Rect Vector2ToRect(glm::vec2 vector1, glm::vec2 vector2);
    // Degrees from -180 to 180 of the line from start to end; 0 for equal points.
    static float Vector2Get360Angle(glm::vec2 startVector, glm::vec2 endVector);
    static float MathConvert180AngleTo360(float angle);

    // The integer forms truncate toward zero; not-a-number gives 0 and values beyond the
    // 32-bit range give its nearest end.
    static float PercentCalculate(float value, float percent);
    static std::int32_t PercentCalculateRound(float value, float percent);
    static float PercentGetPercent(float current, float maxValue);
    static std::int32_t PercentGetPercentRound(float current, float maxValue);
    static float PercentSumPercent(float currentValue, float percent);
    static std::int32_t PercentSumPercentRound(float currentValue, float percent);

    static glm::vec2 GetRandomVector2(float minX, float maxX, float minY, float maxY);
    static glm::vec3 GetRandomVector2(float minX, float maxX, float minY, float maxY, float minZ,
                                      float maxZ);
    static bool GetRandomBool();
    // Uniform from minInclusive to maxExclusive - 1.
    static std::int32_t GetRandom(std::int32_t minInclusive, std::int32_t maxExclusive);
    // Uniform between the bounds; both can come out.
    static float GetRandom(float minInclusive, float maxExclusive);
    static float GetRandom(glm::vec2 range);
    // A random element; 0 for an empty list.
    static std::int32_t GetRandom(const std::vector<std::int32_t>& values);
    static float GetRandom(const std::vector<float>& values);

    // The finger id of the first touch, or -1 with no touch.
    static std::int32_t InputGetFinderId();
    static bool InputIsScreenTouchedWithoutUI();
    static bool InputIsScreenTouched();
    // The phone's back button, reported as the Escape key going down this frame.
    static bool InputIsBackButtonPressed();
};

}  // namespace tavi
