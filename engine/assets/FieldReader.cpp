#include "engine/assets/FieldReader.h"

#include <fmt/format.h>

#include <cctype>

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

bool ParseHtmlColor(std::string_view text, glm::vec4& color) {
    if (text.empty() || text.front() != '#')
        return false;
    text.remove_prefix(1);
    for (char c : text) {
        if (HexDigit(c) < 0)
            return false;
    }
    auto pair = [&](std::size_t at) {
        return static_cast<float>(HexDigit(text[at]) * 16 + HexDigit(text[at + 1])) / 255.0f;
    };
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

const nlohmann::json* FieldReader::Raw(std::string_view name) const {
    if (!fields_.is_object())
        return nullptr;
    auto found = fields_.find(name);
    if (found == fields_.end() || found->is_null())
        return nullptr;
    return &*found;
}

void FieldReader::ReportBadField(std::string_view name, std::string_view problem) const {
    LogError(fmt::format("{}: field \"{}\" {}", fileName_, name, problem));
}

void FieldReader::Read(std::string_view name, bool& value) const {
    if (const auto* raw = Raw(name)) {
        if (raw->is_boolean()) {
            value = raw->get<bool>();
        } else if (raw->is_number_integer()) {
            value = raw->get<int>() != 0;
        } else {
            ReportBadField(name, "is not a boolean");
        }
    }
}

void FieldReader::Read(std::string_view name, int& value) const {
    if (const auto* raw = Raw(name)) {
        if (raw->is_number()) {
            value = raw->get<int>();
        } else {
            ReportBadField(name, "is not a number");
        }
    }
}

void FieldReader::Read(std::string_view name, float& value) const {
    if (const auto* raw = Raw(name)) {
        if (raw->is_number()) {
            value = raw->get<float>();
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
            value = {(*raw)[0].get<float>(), (*raw)[1].get<float>()};
        } else {
            ReportBadField(name, "is not an array of two numbers");
        }
    }
}

void FieldReader::Read(std::string_view name, glm::vec3& value) const {
    if (const auto* raw = Raw(name)) {
        if (raw->is_array() && raw->size() == 3 && (*raw)[0].is_number() && (*raw)[1].is_number() &&
            (*raw)[2].is_number()) {
            value = {(*raw)[0].get<float>(), (*raw)[1].get<float>(), (*raw)[2].get<float>()};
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
        if (ParseHtmlColor(raw->get<std::string>(), parsed)) {
            value = parsed;
            return;
        }
    } else if (raw->is_array() && (raw->size() == 3 || raw->size() == 4)) {
        glm::vec4 parsed(1.0f);
        bool numbers = true;
        for (std::size_t i = 0; i < raw->size(); ++i) {
            if (!(*raw)[i].is_number())
                numbers = false;
            else
                parsed[static_cast<int>(i)] = (*raw)[i].get<float>();
        }
        if (numbers) {
            value = parsed;
            return;
        }
    }
    ReportBadField(name, "is not a colour (\"#RRGGBB\", \"#RRGGBBAA\" or [r, g, b, a])");
}

GameObject* FieldReader::ResolvePath(std::string_view path) const {
    if (root_ == nullptr || (!path.empty() && path.front() == '/'))
        return scene_.Find(path);
    if (path.empty() || path == ".")
        return root_;
    return root_->Find(path);
}

GameObject* FieldReader::ResolveValue(std::string_view name, const nlohmann::json& value) const {
    if (!value.is_object() || !value.contains("ref") || !value["ref"].is_string()) {
        ReportBadField(name, "is not a reference ({\"ref\": \"path\"})");
        return nullptr;
    }
    std::string path = value["ref"].get<std::string>();
    GameObject* target = ResolvePath(path);
    if (target == nullptr) {
        ReportBadField(name, fmt::format("refers to \"{}\", which does not exist", path));
    }
    return target;
}

GameObject* FieldReader::ResolveRef(std::string_view name) const {
    const auto* raw = Raw(name);
    return raw ? ResolveValue(name, *raw) : nullptr;
}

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

void FieldReader::Read(std::string_view name, std::vector<ObjectHandle>& values) const {
    for (GameObject* target : ResolveRefList(name))
        values.emplace_back(target);
}

}  // namespace engine
