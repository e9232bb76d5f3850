/*
 * Turns the program's arguments into a CommandLine, or into nothing plus a message for the user.
 * One pass from left to right handles both plain switches and options that consume the argument
 * after them, and the first mistake ends it. A repeated option keeps its last value, and what
 * concerns two options together is checked only after the pass. Asking for help merely sets a
 * flag, which the caller has to act on.
 */
#include "app/CommandLine.h"

#include <charconv>
#include <cstdlib>

namespace rooftops {

namespace {

// The whole text must be the number: "12x" stops at the x and is refused, as are empty text, a
// leading space or plus sign, and a value too large for the type. On "12x" the 12 has already been
// stored, so callers parse into a local and copy it only on success.
template <class Integer>
bool ParseInteger(const std::string& text, Integer& value) {
    const char* end = text.data() + text.size();
    auto result = std::from_chars(text.data(), end, value);
    return result.ec == std::errc() && result.ptr == end;
}

bool ParseProbability(const std::string& text, float& value) {
    char* end = nullptr;
    double parsed = std::strtod(text.c_str(), &end);
    // The first test catches text with no number in it, including empty text, where the end mark
    // alone would look right. The range is written as a negated "inside" test so that "nan", which
    // fails every comparison, is refused too.
    if (end == text.c_str() || *end != '\0' || !(parsed >= 0.0 && parsed <= 1.0))
        return false;
    value = static_cast<float>(parsed);
    return true;
}

}  // namespace

const char* UsageText() {
    // Written by hand and not derived from the parser, so a new option has to be added in both
    // places.
    return "usage: rooftops [options]\n"
           "  --headless                   no window, fixed 1/60 s steps\n"
           "  --frames N                   quit after N frames\n"
           "  --seed N                     seed the random source\n"
           "  --data-dir DIR               the data folder (default $XDG_DATA_HOME/rooftops)\n"
           "  --resources DIR              the resources folder\n"
           "  --autoplay                   a bot plays\n"
           "  --autoplay-miss P            the bot misses a crossing with probability P\n"
           "  --stages N                   quit after N stages have ended\n"
           "  --script FILE                replay input from FILE\n"
           "  --opened-from-notification ID  start as if notification ID opened the app\n"
           "  --screenshot FILE --at-frame N  write frame N as a PNG (windowed)\n"
           "  --show-fps                   show the frame-rate label\n"
           "  --audio                      open the audio device in a headless run too\n"
           "  --benchmark NAME             run a built-in measurement\n"
           "  --log-file FILE              also write the log there\n"
           "  --dump-scene FILE            on quit, write the live scene as JSON\n";
}

// The error text should arrive empty: the branches below add their own message only when none is
// there, so an older one would be kept.
std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& arguments,
                                            std::string& error) {
    CommandLine options;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& option = arguments[i];
        // Moves i on to the value, so the loop's own step then goes past it: for "--frames 600" at
        // index 0, i becomes 1 and the next option is read at 2. The next argument is taken
        // whatever it looks like, so "--data-dir --headless" names a folder "--headless".
        auto value = [&](std::string& out) {
            if (i + 1 >= arguments.size()) {
                error = option + " needs a value";
                return false;
            }
            out = arguments[++i];
            return true;
        };
        std::string text;
        if (option == "--headless") {
            options.headless = true;
        } else if (option == "--autoplay") {
            options.autoplay = true;
        } else if (option == "--show-fps") {
            options.showFps = true;
        } else if (option == "--audio") {
            options.audio = true;
        } else if (option == "--help" || option == "-h") {
            options.help = true;
        } else if (option == "--frames") {
            std::int64_t frames = 0;
            if (!value(text) || !ParseInteger(text, frames) || frames < 0) {
                // A missing value has already left its own message, which says more than this one;
                // only a value that is there but unfit gets the text below. The other numeric
                // options work the same way.
                if (error.empty())
                    error = "--frames needs a whole number of frames";
                return std::nullopt;
            }
            options.frames = frames;
        } else if (option == "--seed") {
            std::uint64_t seed = 0;
            // Parsed as unsigned, so a minus sign fails in the parser and no range test is needed.
            if (!value(text) || !ParseInteger(text, seed)) {
                if (error.empty())
                    error = "--seed needs a non-negative whole number";
                return std::nullopt;
            }
            options.seed = seed;
        } else if (option == "--stages") {
            int stages = 0;
            if (!value(text) || !ParseInteger(text, stages) || stages < 1) {
                if (error.empty())
                    error = "--stages needs a number of stages (1 or more)";
                return std::nullopt;
            }
            options.stages = stages;
        } else if (option == "--autoplay-miss") {
            // Written straight into the options, since ParseProbability stores nothing unless the
            // value is accepted.
            if (!value(text) || !ParseProbability(text, options.autoplayMiss)) {
                if (error.empty())
                    error = "--autoplay-miss needs a probability from 0 to 1";
                return std::nullopt;
            }
        } else if (option == "--opened-from-notification") {
            std::int32_t id = 0;
            // Any value that fits 32 bits is accepted, negative ones included.
            if (!value(text) || !ParseInteger(text, id)) {
                if (error.empty())
                    error = "--opened-from-notification needs a notification id";
                return std::nullopt;
            }
            options.openedFromNotification = id;
        } else if (option == "--at-frame") {
            std::int64_t frame = 0;
            if (!value(text) || !ParseInteger(text, frame) || frame < 1) {
                if (error.empty())
                    error = "--at-frame needs a frame number (1 or more)";
                return std::nullopt;
            }
            options.screenshotFrame = frame;
        } else if (option == "--data-dir" || option == "--resources" || option == "--script" ||
                   option == "--screenshot" || option == "--log-file" || option == "--dump-scene" ||
                   option == "--benchmark") {
            // Text is taken as it stands, so a missing value is the only failure here and its
            // message is already set.
            if (!value(text))
                return std::nullopt;
            // An option needs its name in the condition above and a line of its own here; with
            // only the first, its value would be consumed and dropped.
            if (option == "--data-dir")
                options.dataDir = text;
            if (option == "--resources")
                options.resources = text;
            if (option == "--script")
                options.script = text;
            if (option == "--screenshot")
                options.screenshot = text;
            if (option == "--log-file")
                options.logFile = text;
            if (option == "--dump-scene")
                options.dumpScene = text;
            if (option == "--benchmark")
                options.benchmark = text;
        } else {
            // Arguments without dashes end up here too, as the program takes no bare file names.
            error = "unknown option " + option;
            return std::nullopt;
        }
    }
    // Checked after the loop so that the two may come in either order; one without the other is an
    // error, and neither is fine.
    if (options.screenshot.has_value() != options.screenshotFrame.has_value()) {
        error = "--screenshot FILE and --at-frame N go together";
        return std::nullopt;
    }
    return options;
}

}  // namespace rooftops
