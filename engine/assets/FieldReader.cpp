/*
 * Turns the JSON fields of a component into typed values, with one lookup behind the reads that
 * treats an absent field and an explicit null alike. A read checks the JSON type, then the range,
 * and writes to the caller's variable only once the whole value is accepted, so a default set
 * beforehand survives bad input. Wrong types are logged as errors, numbers the target cannot hold
 * as warnings. References go a step further: the path in the value is resolved to an object, and
 * the handle reads build on that.
 */
#include "engine/assets/FieldReader.h"

#include <fmt/format.h>

#include <cctype>
#include <cmath>
#include <limits>

#include "engine/platform/Log.h"
#include "engine/scene/Scene.h"

namespace engine {

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

}  // namespace

// `color` is written only on success. A lone "#" has no digits to fail the check below and is
// refused by its length instead.
bool ParseHtmlColor(std::string_view text, glm::vec4& color) {
    if (text.empty() || text.front() != '#')
        return false;
    text.remove_prefix(1);
    // Every character is checked before any is converted, so the lambdas below never meet
    // HexDigit's -1.
    for (char c : text) {
        if (HexDigit(c) < 0)
            return false;
    }
    // Two digits make one byte: "80" gives 8 * 16 + 0 = 128, about 0.502.
    auto pair = [&](std::size_t at) {
        return static_cast<float>(HexDigit(text[at]) * 16 + HexDigit(text[at + 1])) / 255.0f;
    };
    // A short digit counts as itself written twice, as d * 17 is d * 16 + d: "8" gives 136, the
    // same as "88".
    auto single = [&](std::size_t at) {
        return static_cast<float>(HexDigit(text[at]) * 17) / 255.0f;
    };
    switch (text.size()) {
        case 3:
            color = {single(0), single(1), single(2), 1.0f};
            return true;
        case 4:
            color = {single(0), single(1), single(2), single(3)};
            return true;
        case 6:
            color = {pair(0), pair(2), pair(4), 1.0f};
            return true;
        case 8:
            color = {pair(0), pair(2), pair(4), pair(6)};
            return true;
        default:
            return false;
    }
}

bool FieldReader::Has(std::string_view name) const {
    return Raw(name) != nullptr;
}

// The pointer leads into the JSON this reader refers to, so it is good only while that JSON lives
// unchanged.
const nlohmann::json* FieldReader::Raw(std::string_view name) const {
    if (!fields_.is_object())
        return nullptr;
    auto found = fields_.find(name);
    if (found == fields_.end() || found->is_null())
        return nullptr;
    return &*found;
}

// `problem` is logged as it stands, so a caller that puts text from the file into it escapes that
// text first, as ResolveValue does.
void FieldReader::ReportBadField(std::string_view name, std::string_view problem) const {
    LogError(fmt::format("{}: field \"{}\" {}", Escaped(fileName_), Escaped(name), problem));
}

void FieldReader::WarnAboutField(std::string_view name, std::string_view problem) const {
    LogWarning(fmt::format("{}: field \"{}\" {}", Escaped(fileName_), Escaped(name), problem));
}

// False is silent for a non-number but already logged for one out of range. The callers test
// is_number themselves, so they add no second report.
bool FieldReader::ToFloat(std::string_view name, const nlohmann::json& number, float& value) const {
    if (!number.is_number())
        return false;
    const double wide = number.get<double>();
    // The negated comparison also refuses NaN. It comes before the cast because converting a
    // double beyond a float's range is undefined.
    if (!(std::fabs(wide) <= std::numeric_limits<float>::max())) {
        WarnAboutField(name, "holds a number beyond the range of a float; it is left as it was");
        return false;
    }
    value = static_cast<float>(wide);
    return true;
}

void FieldReader::Read(std::string_view name, bool& value) const {
    if (const auto* raw = Raw(name)) {
        if (raw->is_boolean()) {
            value = raw->get<bool>();
        } else if (raw->is_number_unsigned()) {
            value = raw->get<std::uint64_t>() != 0;
        } else if (raw->is_number_integer()) {
            value = raw->get<std::int64_t>() != 0;
        } else {
            ReportBadField(name, "is not a boolean");
        }
    }
}

void FieldReader::Read(std::string_view name, int& value) const {
    const auto* raw = Raw(name);
    if (raw == nullptr)
        return;
    if (!raw->is_number()) {
        ReportBadField(name, "is not a number");
        return;
    }
    constexpr auto kLowest = std::numeric_limits<int>::min();
    constexpr auto kHighest = std::numeric_limits<int>::max();
    bool fits = false;
    // Unsigned is tested first because is_number_integer holds for unsigned values too:
    // 18446744073709551615 read as a signed 64-bit number would turn into -1 and pass.
    if (raw->is_number_unsigned()) {
        fits = raw->get<std::uint64_t>() <= static_cast<std::uint64_t>(kHighest);
    } else if (raw->is_number_integer()) {
        const auto whole = raw->get<std::int64_t>();
        fits = whole >= kLowest && whole <= kHighest;
    } else {
        // Converting a double that an int cannot hold is undefined: check first.
        const double number = raw->get<double>();
        // A float without a fraction is accepted, so 3.0 reads as 3, while 2.5 differs from its
        // floor and is refused.
        fits = std::isfinite(number) && number == std::floor(number) && number >= kLowest &&
               number <= kHighest;
    }
    if (!fits) {
        WarnAboutField(name, fmt::format("is not a whole number in the range of an integer; it "
                                         "is left at {}",
                                         value));
        return;
    }
    // The range check makes both casts exact, and lets an unsigned value be read as signed.
    value = raw->is_number_float() ? static_cast<int>(raw->get<double>())
                                   : static_cast<int>(raw->get<std::int64_t>());
}

void FieldReader::Read(std::string_view name, float& value) const {
    if (const auto* raw = Raw(name)) {
        if (raw->is_number()) {
            ToFloat(name, *raw, value);
        } else {
            ReportBadField(name, "is not a number");
        }
    }
}

void FieldReader::Read(std::string_view name, std::string& value) const {
    if (const auto* raw = Raw(name)) {
        if (raw->is_string()) {
            value = raw->get<std::string>();
        } else {
            ReportBadField(name, "is not a string");
        }
    }
}

void FieldReader::Read(std::string_view name, glm::vec2& value) const {
    if (const auto* raw = Raw(name)) {
        if (raw->is_array() && raw->size() == 2 && (*raw)[0].is_number() && (*raw)[1].is_number()) {
            // Read into a temporary, so that [1, 1e300] leaves `value` whole instead of changing x
            // alone.
            glm::vec2 read;
            if (ToFloat(name, (*raw)[0], read.x) && ToFloat(name, (*raw)[1], read.y))
                value = read;
        } else {
            ReportBadField(name, "is not an array of two numbers");
        }
    }
}

void FieldReader::Read(std::string_view name, glm::vec3& value) const {
    if (const auto* raw = Raw(name)) {
        if (raw->is_array() && raw->size() == 3 && (*raw)[0].is_number() && (*raw)[1].is_number() &&
            (*raw)[2].is_number()) {
            glm::vec3 read;
            if (ToFloat(name, (*raw)[0], read.x) && ToFloat(name, (*raw)[1], read.y) &&
                ToFloat(name, (*raw)[2], read.z))
                value = read;
        } else {
            ReportBadField(name, "is not an array of three numbers");
        }
    }
}

void FieldReader::ReadColor(std::string_view name, glm::vec4& value) const {
    const auto* raw = Raw(name);
    if (raw == nullptr)
        return;
    if (raw->is_string()) {
        glm::vec4 parsed;
        // A string that does not parse falls through to the report at the end.
        if (ParseHtmlColor(raw->get<std::string>(), parsed)) {
            value = parsed;
            return;
        }
    } else if (raw->is_array() && (raw->size() == 3 || raw->size() == 4)) {
        // Alpha starts at 1 for arrays of three: [1, 0.5, 0] gives (1, 0.5, 0, 1). Components are
        // not clamped to 0..1.
        glm::vec4 parsed(1.0f);
        bool numbers = true;
        for (std::size_t i = 0; i < raw->size(); ++i) {
            if (!(*raw)[i].is_number())
                numbers = false;
            else if (!ToFloat(name, (*raw)[i], parsed[static_cast<int>(i)]))
                return;  // reported
        }
        if (numbers) {
            value = parsed;
            return;
        }
    }
    ReportBadField(name, "is not a colour (\"#RRGGBB\", \"#RRGGBBAA\" or [r, g, b, a])");
}

// Without a root, or with a leading '/', the scene searches the path; otherwise it is relative to
// the root, and "" or "." means the root itself.
GameObject* FieldReader::ResolvePath(std::string_view path) const {
    if (root_ == nullptr || (!path.empty() && path.front() == '/'))
        return scene_.Find(path);
    if (path.empty() || path == ".")
        return root_;
    return root_->Find(path);
}

GameObject* FieldReader::ResolveValue(std::string_view name, const nlohmann::json& value) const {
    // The order matters: operator[] on a const JSON object requires the key to exist, so contains
    // comes first. Other keys, such as "component", are not looked at here.
    if (!value.is_object() || !value.contains("ref") || !value["ref"].is_string()) {
        ReportBadField(name, "is not a reference ({\"ref\": \"path\"})");
        return nullptr;
    }
    std::string path = value["ref"].get<std::string>();
    GameObject* target = ResolvePath(path);
    if (target == nullptr) {
        ReportBadField(name, fmt::format("refers to \"{}\", which does not exist", Escaped(path)));
    }
    return target;
}

GameObject* FieldReader::ResolveRef(std::string_view name) const {
    const auto* raw = Raw(name);
    return raw ? ResolveValue(name, *raw) : nullptr;
}

// Entries that do not resolve are logged and dropped, so the result can be shorter than the array
// and its indexes need not match the file's.
std::vector<GameObject*> FieldReader::ResolveRefList(std::string_view name) const {
    std::vector<GameObject*> targets;
    const auto* raw = Raw(name);
    if (raw == nullptr)
        return targets;
    if (!raw->is_array()) {
        ReportBadField(name, "is not an array of references");
        return targets;
    }
    for (const auto& item : *raw) {
        if (GameObject* target = ResolveValue(name, item))
            targets.push_back(target);
    }
    return targets;
}

void FieldReader::Read(std::string_view name, ObjectHandle& value) const {
    if (GameObject* target = ResolveRef(name))
        value = target;
}

// Appends to `values`; entries already there stay, and reading the same field twice adds its
// targets twice.
void FieldReader::Read(std::string_view name, std::vector<ObjectHandle>& values) const {
    for (GameObject* target : ResolveRefList(name))
        values.emplace_back(target);
}

}  // namespace engine
