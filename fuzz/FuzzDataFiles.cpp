// Files of any content in the data folder through the JSON helpers and the object files:
// reading never crashes, a failure says so, and whatever was read back is written and read
// again unchanged.

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/JsonUtils.h"
#include "core/Settings.h"
#include "fuzz/FuzzSupport.h"

namespace {

// A typical saved record: numbers, text, lists and a map.
struct SavedProgress {
    std::int32_t coins = 0;
    float volume = 1.0f;
    std::string name;
    std::vector<std::int32_t> stages;
    std::map<std::string, bool> flags;
};
// Written as the macro would; read with the numbers checked, as JsonUtils asks of a type
// with integer or float fields.
void to_json(nlohmann::json& json, const SavedProgress& progress) {
    json = {{"coins", progress.coins},
            {"volume", progress.volume},
            {"name", progress.name},
            {"stages", progress.stages},
            {"flags", progress.flags}};
}
void from_json(const nlohmann::json& json, SavedProgress& progress) {
    tavi::ReadNumber(json, "coins", progress.coins);
    tavi::ReadNumber(json, "volume", progress.volume);
    json.at("name").get_to(progress.name);
    progress.stages.clear();
    for (const nlohmann::json& stage : json.at("stages")) {
        tavi::ReadWholeNumber(stage, "stages", progress.stages.emplace_back());
    }
    json.at("flags").get_to(progress.flags);
}

void CheckJsonFile(const std::uint8_t* data, std::size_t size) {
    const auto folder = fuzzsupport::Engine().DataDir();
    fuzzsupport::WriteBytes(folder / "progress.json", data, size);
    SavedProgress progress;
    if (tavi::JsonUtils<SavedProgress>::Load("progress.json", progress) &&
        !tavi::JsonUtils<SavedProgress>::Save("progress.json", progress))
        fuzzsupport::Fail("a record that was read could not be written");

    fuzzsupport::WriteBytes(folder / "tree.json", data, size);
    nlohmann::json tree;
    fuzzsupport::TakeErrorCount();
    if (!tavi::JsonUtils<nlohmann::json>::Load("tree.json", tree)) {
        if (fuzzsupport::TakeErrorCount() == 0)
            fuzzsupport::Fail("a JSON file failed to load without an error line");
        return;
    }
    if (!tavi::JsonUtils<nlohmann::json>::Save("tree.json", tree))
        fuzzsupport::Fail("a JSON value that was read could not be written");
    nlohmann::json again;
    if (!tavi::JsonUtils<nlohmann::json>::Load("tree.json", again) || again != tree)
        fuzzsupport::Fail("a JSON value did not read back as written");
}

void CheckObjectFile(const std::uint8_t* data, std::size_t size) {
    const auto folder = fuzzsupport::Engine().DataDir();
    fuzzsupport::WriteBytes(folder / "object.bin", data, size);
    fuzzsupport::TakeErrorCount();
    std::optional<nlohmann::json> object = tavi::Settings::LoadObjectFromFile("object.bin");
    if (!object) {
        if (fuzzsupport::TakeErrorCount() == 0)
            fuzzsupport::Fail("an object file failed to load without an error line");
        return;
    }
    if (!tavi::Settings::SaveObjectToFile(*object, "object.bin"))
        fuzzsupport::Fail("an object that was read could not be written");
    std::optional<nlohmann::json> again = tavi::Settings::LoadObjectFromFile("object.bin");
    // Compared as text: NaN never equals itself, but prints the same. Object files may hold
    // strings that are not UTF-8, which only the printing has to put up with.
    const auto text = [](const nlohmann::json& value) {
        return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    };
    if (!again || text(*again) != text(*object))
        fuzzsupport::Fail("an object did not read back as written");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzsupport::EmptyFolder(fuzzsupport::Engine().DataDir());
    CheckJsonFile(data, size);
    CheckObjectFile(data, size);
    fuzzsupport::TakeErrorCount();
    return 0;
}
