/*
 * Saves and loads typed records as JSON files in the test's data folder, and checks the returned
 * result, the log and the bytes on disk together. A load parses the text and then converts it to
 * the type, and the two stages fail differently: text that does not parse is moved aside under a
 * damaged name, while a value that does not convert leaves the file in place. Helpers read and
 * write files directly, so damage can be planted and results seen without going through JsonUtils.
 */
#include "core/JsonUtils.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/platform/DataFiles.h"
#include "support/EngineFixture.h"

namespace rooftops_test {

struct Progress {
    std::string name;
    int stage = 0;
    std::vector<float> times;
    bool operator==(const Progress&) const = default;
};
// Generates to_json and from_json beside the type, where argument-dependent lookup finds them. The
// generated reader needs all three members, so a missing one makes the conversion fail.
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(Progress, name, stage, times)

// The same record read with its numbers checked, as a type with integer or float fields must.
struct CheckedProgress {
    std::int32_t stage = 0;
    float time = 0.0f;
};
inline void to_json(nlohmann::json& json, const CheckedProgress& progress) {
    json = {{"stage", progress.stage}, {"time", progress.time}};
}
// ReadNumber checks that the value fits the field before storing it; a plain conversion would not.
inline void from_json(const nlohmann::json& json, CheckedProgress& progress) {
    tavi::ReadNumber(json, "stage", progress.stage);
    tavi::ReadNumber(json, "time", progress.time);
}

}  // namespace rooftops_test

namespace {

using rooftops_test::Progress;
using Files = tavi::JsonUtils<Progress>;
namespace fs = std::filesystem;

class JsonUtilsTest : public testsupport::EngineFixture {
protected:
    std::string Full(const std::string& name) const { return DataDir().string() + "/" + name; }
    // The temporary stream closes at the end of the statement, so the file is complete before a
    // load opens it.
    void WriteRaw(const std::string& name, const std::string& text) const {
        std::ofstream(DataDir() / name, std::ios::binary) << text;
    }
    // The placeholder makes a missing file show up as a failed comparison with readable text.
    std::string ReadRaw(const std::string& name) const {
        return engine::ReadWholeFile(DataDir() / name).value_or("<missing>");
    }
    // Counts by prefix, since the rest of a damaged copy's name is not fixed here; rfind at
    // position 0 matches just the start of the name.
    int DamagedCopies(const std::string& name) const {
        int count = 0;
        for (const auto& entry : fs::directory_iterator(DataDir())) {
            if (entry.path().filename().string().rfind(name + ".damaged-", 0) == 0)
                ++count;
        }
        return count;
    }
};

TEST_F(JsonUtilsTest, SaveWritesCompactJsonAndWarnsWhenItReplacesAFile) {
    Progress first{"Ana", 3, {1.5f}};
    EXPECT_TRUE(Files::Save("progress.json", first));
    EXPECT_FALSE(log_.Contains("[warning]"));
    // The bytes are compared, so added whitespace would fail; 1.5 is exact in binary and prints
    // without extra digits.
    EXPECT_EQ(ReadRaw("progress.json"), R"({"name":"Ana","stage":3,"times":[1.5]})");

    EXPECT_TRUE(Files::Save("progress.json", Progress{"Bo", 4, {}}));
    EXPECT_TRUE(log_.Contains("[warning] [TaviCore]: JsonUtils: Warning, file exist, rewriting: " +
                              Full("progress.json")));
    Progress loaded;
    EXPECT_TRUE(Files::Load("progress.json", loaded));
    EXPECT_EQ(loaded, (Progress{"Bo", 4, {}}));
}

TEST_F(JsonUtilsTest, LoadOfAMissingFileNamesTheFullPath) {
    // Starts with stale values to show that a failed load resets the record to its defaults
    // instead of leaving it untouched.
    Progress data{"stale", 9, {2.0f}};
    EXPECT_FALSE(Files::Load("nothing.json", data));
    EXPECT_EQ(data, Progress{});
    EXPECT_TRUE(log_.Contains("[error] [TaviCore]: JsonUtils: Error reading file: " +
                              Full("nothing.json")));
}

TEST_F(JsonUtilsTest, UnreadableContentIsReportedWithTheFileName) {
    // Not JSON at all: the file is kept aside so that no later save replaces it unseen.
    WriteRaw("broken.json", "{\"name\": \"Ana\", ");
    Progress data{"stale", 9, {}};
    EXPECT_FALSE(Files::Load("broken.json", data));
    EXPECT_EQ(data, Progress{});
    EXPECT_TRUE(
        log_.Contains("[error] [TaviCore]: JsonUtils: Error Reading Json Format from file: "
                      "broken.json. Error: "));
    EXPECT_FALSE(fs::exists(DataDir() / "broken.json"));
    EXPECT_EQ(DamagedCopies("broken.json"), 1);

    // Good JSON of the wrong shape: reported, the file stays where it is.
    log_.Clear();
    // This text parses, but name is a number where a string is needed, so the failure comes from
    // the conversion.
    WriteRaw("other.json", R"({"name": 5})");
    EXPECT_FALSE(Files::Load("other.json", data));
    EXPECT_TRUE(log_.Contains(
        "[error] [TaviCore]: JsonUtils: Error Reading Json Format from file: other.json. Error: "));
    EXPECT_EQ(ReadRaw("other.json"), R"({"name": 5})");
}

TEST_F(JsonUtilsTest, ANumberBeyondADoubleIsADamagedFileNotACrash) {
    // Progress has no coins member, so the failure comes from parsing the number itself. That is
    // why the file is set aside like broken JSON.
    WriteRaw("huge.json", R"({"name": "Ana", "coins": 1e999})");
    Progress data{"stale", 9, {}};
    EXPECT_FALSE(Files::Load("huge.json", data));
    EXPECT_EQ(data, Progress{});
    EXPECT_TRUE(log_.Contains("JsonUtils: Error Reading Json Format from file: huge.json"));
    EXPECT_EQ(DamagedCopies("huge.json"), 1);
}

// A number that the field cannot hold (1e300 for an int32 or a float; 2.5 for an int32) was
// undefined behaviour in the conversion: it is a file that does not decode.
TEST_F(JsonUtilsTest, NumbersTheFieldsCannotHoldAreRefused) {
    struct Case {
        const char* text;
        bool loads;
    };
    // 4.0 loads as an integer because it has no fraction, and -3e38 is within a float's range of
    // about 3.4e38. 2147483648 and -2147483649 lie one past either end of int32. A number given as
    // a string is refused too.
    const std::vector<Case> cases = {{R"({"stage": 12, "time": 1.5})", true},
                                     {R"({"stage": 4.0, "time": -3e38})", true},
                                     {R"({"stage": 1e300, "time": 1})", false},
                                     {R"({"stage": 2147483648, "time": 1})", false},
                                     {R"({"stage": -2147483649, "time": 1})", false},
                                     {R"({"stage": 2.5, "time": 1})", false},
                                     {R"({"stage": 1, "time": 1e300})", false},
                                     {R"({"stage": "3", "time": 1})", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        WriteRaw("checked.json", c.text);
        // Cleared per case, so that the count below belongs to this load alone.
        log_.Clear();
        rooftops_test::CheckedProgress read;
        EXPECT_EQ(tavi::JsonUtils<rooftops_test::CheckedProgress>::Load("checked.json", read),
                  c.loads);
        EXPECT_EQ(log_.Count("Error Reading Json Format from file: checked.json"), c.loads ? 0 : 1);
    }
}

TEST_F(JsonUtilsTest, SaveIntoAMissingFolderFailsAndLeavesNothing) {
    EXPECT_FALSE(Files::Save("no/such/progress.json", Progress{}));
    EXPECT_TRUE(log_.Contains(
        "[error] [TaviCore]: JsonUtils: Error Saving Json Format to file: no/such/progress.json. "
        "Error: "));
    // Saving does not create missing parent folders.
    EXPECT_FALSE(fs::exists(DataDir() / "no"));
}

TEST_F(JsonUtilsTest, SaveThatCannotEncodeKeepsTheEarlierFile) {
    EXPECT_TRUE(Files::Save("progress.json", Progress{"Ana", 1, {}}));
    // Invalid UTF-8 cannot be written as JSON text.
    EXPECT_FALSE(Files::Save("progress.json", Progress{"\xff\xfe", 2, {}}));
    EXPECT_TRUE(log_.Contains("Error Saving Json Format to file: progress.json. Error: "));
    // The failed save must leave the earlier bytes whole, so the file cannot be truncated before
    // encoding has succeeded.
    EXPECT_EQ(ReadRaw("progress.json"), R"({"name":"Ana","stage":1,"times":[]})");
}

TEST_F(JsonUtilsTest, LoadFromResourceReadsTextResources) {
    nlohmann::json scene;
    // The resource is named without a file extension. With json itself as the type, the parsed
    // document is handed over without conversion to a record.
    EXPECT_TRUE(tavi::JsonUtils<nlohmann::json>::LoadFromResource("Scenes/Game", scene));
    EXPECT_TRUE(scene.is_object());

    Progress data{"stale", 1, {}};
    EXPECT_FALSE(Files::LoadFromResource("Nowhere/Nothing", data));
    EXPECT_EQ(data, Progress{});
    EXPECT_TRUE(log_.Contains(
        "[error] [TaviCore]: JsonUtils: Error Reading Json Format from resource: Nowhere/Nothing. "
        "Error: "));
}

}  // namespace
