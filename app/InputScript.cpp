/*
 * Turns script text into a list of events sorted by frame, then feeds them to the engine as the
 * frames come. Parsing checks each event's arguments up front, so running an event can index and
 * convert them without checking again. A cursor into the sorted list only moves forward, so frames
 * must be passed in rising order and a script plays once. A click spans two calls of Apply: the
 * press in one, the lift at the start of the next.
 */
#include "app/InputScript.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <set>
#include <sstream>

#include "engine/Engine.h"
#include "engine/platform/DataFiles.h"
#include "engine/platform/Log.h"

namespace rooftops {

namespace {

constexpr glm::vec2 kCanvasSize{1080.0f, 1920.0f};
// The finger that clicks press with. A script's own touches default to finger 0, so the two stay
// apart unless a script names this id itself.
constexpr int kClickFinger = 10;

// Succeeds only when the whole text is a number that fits: "12" and "-3" pass, "12x", "+3" and ""
// do not. A caller must test the result, since "12x" still leaves 12 in `value`.
bool ToInt(const std::string& text, std::int64_t& value) {
    const char* end = text.data() + text.size();
    auto result = std::from_chars(text.data(), end, value);
    return result.ec == std::errc() && result.ptr == end;
}

// strtof stops at the first character it cannot use, so the text is a number only if that is the
// terminator: "1e3" gives 1000, "10px" fails. Empty text fails because `end` has not moved.
bool ToFloat(const std::string& text, float& value) {
    char* end = nullptr;
    value = std::strtof(text.c_str(), &end);
    return end != text.c_str() && *end == '\0';
}

// Checks an event's arguments; empty when they are fine, else what is wrong.
std::string Validate(const ScriptEvent& event) {
    static const std::set<std::string> kBare = {"app-pause", "app-resume", "focus-lost",
                                                "focus-gained", "quit"};
    const auto& args = event.arguments;
    // Scratch targets: only whether a conversion succeeds matters here, and Run converts the texts
    // again.
    std::int64_t integer = 0;
    float number = 0.0f;
    if (kBare.count(event.action))
        return args.empty() ? "" : "takes no arguments";
    if (event.action == "down") {
        if (args.size() == 0)
            return "";
        // A lone argument is a finger, not a coordinate: "down 3" presses finger 3 at the centre.
        if (args.size() == 1)
            return ToInt(args[0], integer) ? "" : "needs X Y, FINGER or both";
        if (args.size() == 2 || args.size() == 3) {
            if (!ToFloat(args[0], number) || !ToFloat(args[1], number))
                return "needs numbers X Y";
            if (args.size() == 3 && !ToInt(args[2], integer))
                return "needs a whole finger id";
            return "";
        }
        return "takes at most X Y FINGER";
    }
    if (event.action == "move") {
        if (args.size() < 2 || args.size() > 3)
            return "needs X Y [FINGER]";
        if (!ToFloat(args[0], number) || !ToFloat(args[1], number))
            return "needs numbers X Y";
        if (args.size() == 3 && !ToInt(args[2], integer))
            return "needs a whole finger id";
        return "";
    }
    if (event.action == "up") {
        if (args.empty())
            return "";
        return args.size() == 1 && ToInt(args[0], integer) ? "" : "takes at most a finger id";
    }
    // Arguments are split at white space, so an object path or file name with a space in it counts
    // as two and is refused. Whether a click's object exists is only found out when the event
    // runs.
    if (event.action == "key" || event.action == "click" || event.action == "screenshot") {
        return args.size() == 1 ? "" : "needs exactly one argument";
    }
    return "unknown action \"" + engine::Escaped(event.action) + "\"";
}

}  // namespace

InputScript InputScript::FromText(const std::string& text, const std::string& name) {
    InputScript script;
    script.name_ = name;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        // Counted before anything is skipped, so blank and comment lines keep the logged numbers
        // in step with the file.
        ++number;
        // A comment starts at the first "#" anywhere in the line, so no argument can contain one.
        if (auto hash = line.find('#'); hash != std::string::npos)
            line.erase(hash);
        std::istringstream words(line);
        std::string frameText;
        if (!(words >> frameText))
            continue;
        ScriptEvent event;
        event.line = number;
        std::string word;
        if (!ToInt(frameText, event.frame) || event.frame < 1) {
            engine::LogError(
                fmt::format("{}:{}: \"{}\" is not a frame number (1 or more); line "
                            "skipped",
                            name, number, engine::Escaped(frameText)));
            continue;
        }
        if (!(words >> event.action)) {
            engine::LogError(
                fmt::format("{}:{}: an action is missing; line skipped", name, number));
            continue;
        }
        while (words >> word)
            event.arguments.push_back(word);
        if (std::string problem = Validate(event); !problem.empty()) {
            engine::LogError(fmt::format("{}:{}: {} {}; line skipped", name, number,
                                         engine::Escaped(event.action), problem));
            continue;
        }
        script.events_.push_back(std::move(event));
    }
    // Stable, so events of one frame keep their order in the script: a "down" written before an
    // "up" of the same frame still comes first. Apply needs the order by frame to stop at the
    // first event that is not due.
    std::stable_sort(script.events_.begin(), script.events_.end(),
                     [](const ScriptEvent& a, const ScriptEvent& b) { return a.frame < b.frame; });
    return script;
}

// Only a file that cannot be read gives nothing; one whose lines are all refused still gives a
// script, without events.
std::optional<InputScript> InputScript::Load(const std::filesystem::path& file) {
    std::string error;
    auto text = engine::ReadWholeFile(file, &error);
    if (!text) {
        engine::LogError(fmt::format("Input script {} cannot be read: {}", file.string(), error));
        return std::nullopt;
    }
    return FromText(*text, file.string());
}

// Each axis is scaled on its own and neither is flipped. On a 540 x 960 screen both factors are
// 0.5, so canvas (200, 400) becomes screen (100, 200).
glm::vec2 InputScript::CanvasToScreen(glm::vec2 canvas, engine::Engine& engine) const {
    return canvas * (engine.backend().ScreenSize() / kCanvasSize);
}

void InputScript::Apply(std::int64_t frame, engine::Engine& engine) {
    // Lifts go before this frame's events, so clicks in frames 5 and 6 give press, lift, press
    // instead of two presses in a row.
    for (int finger : clickFingersToLift_)
        engine.input().TouchUp(finger);
    clickFingersToLift_.clear();
    // Events of frames that were passed over are caught up, in order: if the first call is for
    // frame 3, those of frames 1 and 2 run as well.
    while (next_ < events_.size() && events_[next_].frame <= frame) {
        Run(events_[next_], engine);
        ++next_;
    }
}

void InputScript::Run(const ScriptEvent& event, engine::Engine& engine) {
    engine::Input& input = engine.input();
    const auto& args = event.arguments;
    // A missing argument leaves the id at 0, the default finger.
    auto finger = [&](std::size_t index) {
        std::int64_t id = 0;
        if (index < args.size())
            ToInt(args[index], id);
        return static_cast<int>(id);
    };
    // Reads two arguments unconditionally, so it may be called only where Validate has made sure
    // of both.
    auto point = [&]() {
        float x = 0.0f;
        float y = 0.0f;
        ToFloat(args[0], x);
        ToFloat(args[1], y);
        return CanvasToScreen({x, y}, engine);
    };
    const std::string& action = event.action;
    if (action == "down") {
        glm::vec2 at = args.size() >= 2 ? point() : CanvasToScreen(kCanvasSize * 0.5f, engine);
        // One argument is the finger itself. Otherwise the finger comes third, after X and Y, and
        // is 0 when left out.
        input.TouchDown(args.size() == 1 ? finger(0) : finger(2), at);
    } else if (action == "move") {
        input.TouchMove(finger(2), point());
    } else if (action == "up") {
        input.TouchUp(finger(0));
    } else if (action == "key") {
        input.KeyDown(args[0]);
    } else if (action == "click") {
        engine::GameObject* target = engine.scene().Find(args[0]);
        std::optional<glm::vec2> centre;
        if (target != nullptr && target->ActiveInHierarchy() && locator_)
            centre = locator_(*target);
        // Empty when the object is not found or is inactive, when no locator was set, or when the
        // locator finds no GUI object there.
        if (!centre) {
            engine::LogWarning(fmt::format("{}:{}: click: \"{}\" names no active GUI object", name_,
                                           event.line, engine::Escaped(args[0])));
            return;
        }
        // The finger stays down until the next Apply, so this frame's updates see the press.
        input.TouchDown(kClickFinger, *centre);
        clickFingersToLift_.push_back(kClickFinger);
    } else if (action == "app-pause") {
        engine.SendApplicationPause(true);
    } else if (action == "app-resume") {
        engine.SendApplicationPause(false);
    } else if (action == "focus-lost") {
        engine.SendApplicationFocus(false);
    } else if (action == "focus-gained") {
        engine.SendApplicationFocus(true);
    } else if (action == "quit") {
        engine.RequestQuit();
    } else if (action == "screenshot") {
        if (!engine.backend().RequestScreenshot(args[0])) {
            engine::LogWarning(fmt::format("{}:{}: screenshot: this run draws nothing (headless)",
                                           name_, event.line));
        }
    }
}

}  // namespace rooftops
