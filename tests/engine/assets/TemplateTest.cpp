// Templates and scenes: placement, components by type with their fields, references resolved
// after the whole file exists, nested templates, and bad files reported without crashing.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/assets/FieldReader.h"
#include "engine/assets/Resources.h"
#include "engine/scene/Scene.h"
#include "support/EngineFixture.h"

namespace {

// A component that records what the loader did to it. The defaults are chosen to show a field that
// was left alone, and the two handles cover a reference to an object and a reference to a
// component on an object.
class Pointer : public engine::Component {
public:
    engine::ObjectHandle target;
    engine::Handle<Pointer> partner;
    float speed = 0.0f;
    // Starts at 7 and not at zero, so a refused value that left the field alone can be told from
    // one that was turned into 0.
    int count = 7;
    std::string label;
    // Stays false both when Awake has not run and when it ran with an empty target, so true proves
    // that Awake ran after the reference was resolved.
    bool awakeSawTarget = false;
    // The names here are the JSON keys the templates below use. A key that differs from its name
    // here would leave the member at its default.
    void ReadFields(const engine::FieldReader& fields) override {
        fields.Read("target", target);
        fields.Read("partner", partner);
        fields.Read("speed", speed);
        fields.Read("count", count);
        fields.Read("label", label);
    }
    void Awake() override { awakeSawTarget = static_cast<bool>(target); }
};

// Runs templates from a temporary folder through a Resources of its own, which shares the engine's
// component registry. folder_ is declared before resources_, so it is destroyed after it and the
// directory outlives its reader.
class TemplateTest : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        // The base goes first because the next lines use the engine. Pointer has to be registered
        // before a template names it, since an unregistered type is skipped with a log line.
        EngineFixture::SetUp();
        Eng().registry().Register<Pointer>("Pointer");
        resources_ = std::make_unique<engine::Resources>(folder_.Path(), Eng().registry());
    }
    // Takes the path as Instantiate does, without the extension. The stream is a temporary that
    // closes at the end of its statement, so the text is on disk before anything reads it. Writing
    // the same path again replaces the old text.
    void Write(const std::string& path, const std::string& text) {
        auto file = folder_.Path() / (path + ".json");
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << text;
    }
    testsupport::TempDir folder_;
    std::unique_ptr<engine::Resources> resources_;
};

TEST_F(TemplateTest, InstanceTakesTheFileNamePlacementAndResolvedReferences) {
    Write("Prefabs/Build2", R"({"name": "Whatever", "position": [1, 2, 3], "rotation": [0, 90, 0],
        "components": [{"type": "Pointer", "target": {"ref": "Roof/Edge"}, "speed": 2.5,
                        "partner": {"ref": "Roof", "component": "Pointer"}, "label": "hi"}],
        "children": [{"name": "Roof", "active": false, "scale": [2, 2, 2],
                      "components": [{"type": "Pointer", "target": {"ref": "."}}],
                      "children": [{"name": "Edge", "position": [0, 0, 4]}]}]})");
    auto* instance = resources_->Instantiate("Prefabs/Build2", SceneRef());
    ASSERT_NE(instance, nullptr);
    // The name comes from the last part of the template's path; the "Whatever" inside the file is
    // not used.
    EXPECT_EQ(instance->Name(), "Build2");
    EXPECT_NEAR(instance->transform().LocalEulerAngles().y, 90.0f, 1e-3f);
    auto* pointer = instance->GetComponent<Pointer>();
    ASSERT_NE(pointer, nullptr);
    EXPECT_EQ(pointer->target.Get(), instance->Find("Roof/Edge"));
    EXPECT_TRUE(pointer->awakeSawTarget) << "fields are read before Awake";
    EXPECT_EQ(pointer->partner.Get(), instance->Find("Roof")->GetComponent<Pointer>());
    EXPECT_FLOAT_EQ(pointer->speed, 2.5f);
    EXPECT_EQ(pointer->label, "hi");
    EXPECT_FALSE(instance->Find("Roof")->ActiveSelf());
    EXPECT_FALSE(instance->Find("Roof")->GetComponent<Pointer>()->awakeSawTarget)
        << "an inactive object is not created yet";
    // Roof's scale turns (0,0,4) into (0,0,8), the root's quarter turn about y carries that to
    // (8,0,0), and the root's position (1,2,3) brings it to (9,2,3).
    glm::vec3 edge = instance->Find("Roof/Edge")->transform().Position();
    EXPECT_NEAR(edge.x, 1.0f + 8.0f, 1e-4f);  // (0,0,4) scaled by 2, turned 90 degrees
}

// Game names "UI/Inner" although UI is its sibling, so the path starts at the scene root. UI also
// comes later in the file and Inner comes from a nested template, so the reference can only be
// resolved once everything is built. "/Game" goes the other way, out of the nested template into
// the scene around it.
TEST_F(TemplateTest, ScenesResolveFromTheSceneRootAndNestTemplates) {
    Write("Prefabs/Part", R"({"components": [{"type": "Pointer", "target": {"ref": "/Game"}}],
                              "children": [{"name": "Inner"}]})");
    Write("Scenes/Test", R"({"name": "Test", "children": [
        {"name": "Game", "components": [{"type": "Pointer", "target": {"ref": "UI/Inner"}}]},
        {"name": "UI", "template": "Prefabs/Part", "position": [0, 5, 0]}]})");
    auto scene = resources_->LoadTemplate("Scenes/Test");
    ASSERT_TRUE(scene);
    // The scene file's own name, "Test", is no part of any path: Game and UI are found directly
    // from the root.
    resources_->InstantiateScene(*scene, SceneRef());
    auto* game = SceneRef().Find("Game");
    auto* ui = SceneRef().Find("UI");
    ASSERT_NE(game, nullptr);
    ASSERT_NE(ui, nullptr);
    EXPECT_EQ(game->GetComponent<Pointer>()->target.Get(), SceneRef().Find("UI/Inner"));
    EXPECT_EQ(ui->GetComponent<Pointer>()->target.Get(), game);
    EXPECT_FLOAT_EQ(ui->transform().Position().y, 5.0f);
}

// The files fail at different stages: Broken is cut off and does not parse, Shape parses but its
// children are no array, Missing does not exist, and Unknown fails for one component only. Broken
// is asked for twice and still logged once.
TEST_F(TemplateTest, BadFilesAreReportedOnceByNameAndGiveNothing) {
    Write("Prefabs/Broken", R"({"name": "Broken", "children": [)");
    Write("Prefabs/Shape", R"({"children": {"name": "not an array"}})");
    Write("Prefabs/Unknown", R"({"components": [{"type": "NoSuchThing"}, {"type": "Pointer"}]})");
    testsupport::LogCapture log;
    EXPECT_EQ(resources_->Instantiate("Prefabs/Broken", SceneRef()), nullptr);
    EXPECT_EQ(resources_->Instantiate("Prefabs/Broken", SceneRef()), nullptr);
    EXPECT_EQ(resources_->Instantiate("Prefabs/Missing", SceneRef()), nullptr);
    EXPECT_EQ(resources_->Instantiate("Prefabs/Shape", SceneRef()), nullptr);
    auto* unknown = resources_->Instantiate("Prefabs/Unknown", SceneRef());
    ASSERT_NE(unknown, nullptr) << "an unknown component is skipped, the rest loads";
    EXPECT_NE(unknown->GetComponent<Pointer>(), nullptr);
    EXPECT_EQ(log.Count("Broken.json"), 1);
    EXPECT_EQ(log.Count("Prefabs/Missing"), 1);
    EXPECT_EQ(log.Count("Shape.json"), 1);
    EXPECT_EQ(log.Count("NoSuchThing"), 1);
    EXPECT_EQ(resources_->LoadText("../outside"), std::nullopt);
}

// A bad field or reference does not stop the instance from being made: speed keeps its 0 and
// target stays empty, with a log line for each.
TEST_F(TemplateTest, BadFieldsAndDanglingReferencesAreLoggedAndLeftAlone) {
    Write("Prefabs/Odd", R"({"components": [{"type": "Pointer", "speed": "fast",
                                             "target": {"ref": "Nowhere"}}]})");
    testsupport::LogCapture log;
    auto* odd = resources_->Instantiate("Prefabs/Odd", SceneRef());
    ASSERT_NE(odd, nullptr);
    EXPECT_FLOAT_EQ(odd->GetComponent<Pointer>()->speed, 0.0f);
    EXPECT_FALSE(odd->GetComponent<Pointer>()->target);
    EXPECT_TRUE(log.Contains("\"speed\""));
    EXPECT_TRUE(log.Contains("Nowhere"));
}

// Objects in the subtree of `object`, itself included.
std::size_t CountObjects(const engine::GameObject& object) {
    std::size_t count = 1;
    for (int i = 0; i < object.ChildCount(); ++i)
        count += CountObjects(*object.GetChild(i));
    return count;
}

std::string Repeat(const std::string& piece, int times) {
    std::string text;
    for (int i = 0; i < times; ++i)
        text += piece;
    return text;
}

// Templates that nest down to their depth limit in `levels` files, each holding three
// instances of the next: 3^levels objects unless an instantiation is capped.
std::vector<std::pair<std::string, std::string>> FanOut(int levels) {
    std::vector<std::pair<std::string, std::string>> files;
    for (int level = 0; level < levels; ++level) {
        const std::string next = "Prefabs/Fan" + std::to_string(level + 1);
        // The pieces join to {"template": "Prefabs/Fan1"} for level 0.
        const std::string child = R"({"template": ")" + next + R"("})";
        files.emplace_back("Prefabs/Fan" + std::to_string(level),
                           R"({"children": [)" + child + "," + child + "," + child + "]}");
    }
    // The last file is an empty object, which ends the chain. FanOut(2) describes 1 + 3 + 9 = 13
    // objects; FanOut(15) has over fourteen million in its last level alone.
    files.emplace_back("Prefabs/Fan" + std::to_string(levels), "{}");
    return files;
}

// One case of the table below, filled by position, so the member order matters. expectedLine may
// be just a part of the line, and maxObjects is 0 where nothing is made.
struct HostileTemplate {
    const char* name;
    std::vector<std::pair<std::string, std::string>> files;
    const char* entry;
    // The one error or warning line it gives.
    std::string expectedLine;
    bool instantiates;
    std::size_t maxObjects;
};

// Hostile template files: each is refused with one line saying what is wrong, and none of
// them hangs, overflows the stack or takes the memory.
TEST_F(TemplateTest, HostileTemplatesAreRefusedWithOneLine) {
    // The brackets balance, so depth is the only thing wrong with the text. Each repeat opens an
    // object and an array, about 20000 levels against a limit of 64.
    const std::string deepChildren =
        Repeat(R"({"children": [)", 10000) + "{}" + Repeat("]}", 10000);
    const std::string deepField = R"({"components": [{"type": "Pointer", "label": )" +
                                  Repeat("[", 100000) + Repeat("]", 100000) + "}]}";
    // Files that nest too deep give no object at all; the other cases keep what can be made. In
    // the cycle of three, A holds 3 B, those hold 9 C, and those hold 27 A that are left empty: 40
    // objects at most.
    const std::vector<HostileTemplate> cases = {
        {"includes itself",
         {{"Prefabs/Self", R"({"children": [{"name": "Again", "template": "Prefabs/Self"}]})"}},
         "Prefabs/Self",
         "[error] Resources: templates include themselves: Prefabs/Self -> Prefabs/Self",
         true,
         2},
        {"a cycle of three with three children each",
         {{"Prefabs/A", R"({"children": [{"template": "Prefabs/B"}, {"template": "Prefabs/B"},
                                         {"template": "Prefabs/B"}]})"},
          {"Prefabs/B", R"({"children": [{"template": "Prefabs/C"}, {"template": "Prefabs/C"},
                                         {"template": "Prefabs/C"}]})"},
          {"Prefabs/C", R"({"children": [{"template": "Prefabs/A"}, {"template": "Prefabs/A"},
                                         {"template": "Prefabs/A"}]})"}},
         "Prefabs/A",
         "[error] Resources: templates include themselves: Prefabs/A -> Prefabs/B -> "
         "Prefabs/C -> Prefabs/A",
         true,
         1 + 3 + 9 + 27},
        {"fans out to three to the fifteenth", FanOut(15), "Prefabs/Fan0",
         "[error] Resources: Prefabs/Fan0 makes more than 10000 objects; the rest is left out",
         true, 10000},
        {"children nested ten thousand deep",
         {{"Prefabs/Deep", deepChildren}},
         "Prefabs/Deep",
         "Prefabs/Deep.json does not parse: it nests deeper than 64 levels",
         false,
         0},
        {"a field nested a hundred thousand deep",
         {{"Prefabs/DeepField", deepField}},
         "Prefabs/DeepField",
         "Prefabs/DeepField.json does not parse: it nests deeper than 64 levels",
         false,
         0},
        {"an integer field given 1e300",
         {{"Prefabs/Huge", R"({"components": [{"type": "Pointer", "count": 1e300}]})"}},
         "Prefabs/Huge",
         "[warning] Prefabs/Huge: field \"count\" is not a whole number in the range of an "
         "integer; it is left at 7",
         true,
         1},
        {"an integer field given a fraction",
         {{"Prefabs/Half", R"({"components": [{"type": "Pointer", "count": 2.5}]})"}},
         "Prefabs/Half",
         "[warning] Prefabs/Half: field \"count\" is not a whole number in the range of an "
         "integer; it is left at 7",
         true,
         1},
        {"a name with a line break and an escape",
         {{"Prefabs/Forged", R"({"components": [{"type": "No\n[error] forged\u001b[2J"}]})"}},
         "Prefabs/Forged",
         "names an unknown component type \"No\\n[error] forged\\x1b[2J\"",
         true,
         1},
    };
    for (const HostileTemplate& hostile : cases) {
        SCOPED_TRACE(hostile.name);
        testsupport::TempDir folder;
        for (const auto& [path, text] : hostile.files) {
            auto file = folder.Path() / (path + ".json");
            std::filesystem::create_directories(file.parent_path());
            std::ofstream(file) << text;
        }
        // A new folder, Resources and log for each case keep files, loaded templates and counted
        // lines from carrying over into the next.
        engine::Resources resources(folder.Path(), Eng().registry());
        testsupport::LogCapture log;
        engine::GameObject* made = resources.Instantiate(hostile.entry, SceneRef());
        EXPECT_EQ(made != nullptr, hostile.instantiates);
        if (made != nullptr) {
            EXPECT_LE(CountObjects(*made), hostile.maxObjects);
            if (auto* pointer = made->GetComponent<Pointer>()) {
                // Among the cases that make an object, only the two with a bad count have a
                // Pointer on the root, and both must keep the default.
                EXPECT_EQ(pointer->count, 7);
            }
        }
        int problems = 0;
        for (const std::string& line : log.Lines()) {
            // Matches the prefix only at the start of a line, so the "[error]" inside the forged
            // type name does not count as a problem of its own.
            if (line.rfind("[error]", 0) == 0 || line.rfind("[warning]", 0) == 0)
                ++problems;
            // The forged name holds a real line break once its JSON is parsed; it has to reach the
            // log escaped, or it could start a line that looks like an error.
            EXPECT_EQ(line.find('\n'), std::string::npos);
            // Keeps a message from echoing its input, which runs to 200000 brackets in one case.
            EXPECT_LT(line.size(), 1000u);
        }
        EXPECT_EQ(problems, 1) << (log.Lines().empty() ? "" : log.Lines().front());
        EXPECT_EQ(log.Count(hostile.expectedLine), 1) << hostile.expectedLine;
        // The scene is shared by all cases, and one of them can leave up to 10000 objects in it.
        SceneRef().ClearForLoad();
    }
}

// Integer fields take whole numbers within their range and refuse the rest, keeping the value
// they had.
TEST_F(TemplateTest, IntegerFieldsTakeOnlyWholeNumbersInTheirRange) {
    struct Case {
        // Kept as JSON text so that the notation itself reaches the parser: "4.0" and "1e300" are
        // not the same input as an int.
        const char* value;
        int expected;
        bool warns;
    };
    // 4.0 is accepted because its value is whole. 2147483647 is the largest 32-bit int and the
    // next number up is refused; -1e10 is whole but out of range, and 0.5 is in range but not
    // whole. No accepted value is 7, so a skipped read cannot pass for a good one.
    const std::vector<Case> cases = {{"12", 12, false},       {"-3", -3, false},
                                     {"4.0", 4, false},       {"2147483647", 2147483647, false},
                                     {"2147483648", 7, true}, {"-1e10", 7, true},
                                     {"1e300", 7, true},      {"0.5", 7, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        Write("Prefabs/Count",
              std::string(R"({"components": [{"type": "Pointer", "count": )") + c.value + "}]}");
        // Each pass overwrites the same file, so it needs a new Resources that cannot hold the
        // template of the pass before.
        engine::Resources resources(folder_.Path(), Eng().registry());
        testsupport::LogCapture log;
        auto* made = resources.Instantiate("Prefabs/Count", SceneRef());
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->GetComponent<Pointer>()->count, c.expected);
        EXPECT_EQ(log.Count("[warning] Prefabs/Count: field \"count\""), c.warns ? 1 : 0);
        SceneRef().ClearForLoad();
    }
}

}  // namespace
