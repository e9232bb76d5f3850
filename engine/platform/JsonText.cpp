/*
 * Measures how deeply JSON text or CBOR bytes nest, and parses JSON text only once it has passed
 * that check. Both measurements are single forward loops without recursion, so deep input cannot
 * exhaust the stack while it is being measured. ParseJsonText parses without exceptions first and
 * repeats the parse only when it fails and the caller wants a reason.
 */
#include "engine/platform/JsonText.h"

#include <fmt/format.h>

#include <vector>

namespace engine {

bool NestsDeeperThan(std::string_view text, int maxDepth) {
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (char c : text) {
        if (inString) {
            // The character after a backslash is skipped whatever it is, so an escaped quote does
            // not end the string and expose the brackets behind it.
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // With maxDepth 2, "[[1]]" reaches depth 2 and passes, while the third bracket of
            // "[[[" ends the scan at once.
            if (++depth > maxDepth)
                return true;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return false;
}

bool CborNestsDeeperThan(std::string_view bytes, int maxDepth) {
    constexpr std::uint64_t kIndefinite = ~std::uint64_t{0};
    // Items still to come in each open container, innermost last.
    std::vector<std::uint64_t> open;
    // One item of the innermost container is complete; a definite container that this fills
    // is itself a complete item of the one around it.
    const auto itemDone = [&open] {
        // Completion travels outwards: in the bytes 81 81 01 (an array in an array) the number
        // fills the inner array, which is popped and thereby fills the outer one. An indefinite
        // container stops the loop, because only its end byte closes it.
        while (!open.empty() && open.back() != kIndefinite) {
            if (--open.back() > 0)
                return;
            open.pop_back();
        }
    };
    std::size_t at = 0;
    while (at < bytes.size()) {
        const auto head = static_cast<unsigned char>(bytes[at++]);
        // The top three bits give the kind of item and the low five its argument: 0x82 is kind 4
        // with argument 2, an array of two items.
        const int major = head >> 5;
        const int info = head & 31;
        std::uint64_t argument = static_cast<std::uint64_t>(info);
        const bool indefinite = info == 31;
        if (info >= 24 && info <= 27) {
            // Values 24 to 27 mean that the argument follows in 1, 2, 4 or 8 bytes, highest byte
            // first.
            const std::size_t length = std::size_t{1} << (info - 24);
            if (bytes.size() - at < length)
                return false;
            argument = 0;
            for (std::size_t i = 0; i < length; ++i)
                argument = (argument << 8) | static_cast<unsigned char>(bytes[at++]);
        } else if (info > 27 && !indefinite) {
            return false;
        }
        if (major == 7 && indefinite) {  // the end of an indefinite container
            if (open.empty() || open.back() != kIndefinite)
                return false;
            open.pop_back();
            itemDone();
            continue;
        }
        std::uint64_t items = 0;  // items the container holds
        switch (major) {
            case 2:
            case 3:
                if (!indefinite) {
                    // Compared with the bytes left instead of added to the position, so that a
                    // huge length cannot wrap round.
                    if (bytes.size() - at < argument)
                        return false;
                    at += static_cast<std::size_t>(argument);
                    itemDone();
                    continue;
                }
                // An indefinite string is a run of chunks up to an end byte, so it is tracked, and
                // counted, like an open container.
                items = kIndefinite;
                break;
            case 4:
                items = indefinite ? kIndefinite : argument;
                break;
            case 5:
                // The bound keeps the doubling below from overflowing or landing on kIndefinite; a
                // map of 3 pairs holds 6 items.
                if (!indefinite && argument > kIndefinite / 4)
                    return false;
                items = indefinite ? kIndefinite : 2 * argument;
                break;
            case 6:
                items = 1;  // a tag wraps the item that follows
                break;
            default:  // numbers and simple values
                itemDone();
                continue;
        }
        // An empty container is complete as soon as its head is read; pushing a 0 would make the
        // countdown in itemDone wrap.
        if (items == 0) {
            itemDone();
            continue;
        }
        open.push_back(items);
        if (open.size() > static_cast<std::size_t>(maxDepth))
            return true;
    }
    return false;
}

std::optional<nlohmann::json> ParseJsonText(std::string_view text, std::string* error,
                                            int maxDepth) {
    if (NestsDeeperThan(text, maxDepth)) {
        if (error != nullptr)
            *error = fmt::format("it nests deeper than {} levels", maxDepth);
        return std::nullopt;
    }
    // With exceptions off, a failed parse comes back as a discarded value.
    nlohmann::json value = nlohmann::json::parse(text, nullptr, false);
    if (!value.is_discarded())
        return value;
    if (error != nullptr) {
        // Parse again with exceptions on to learn where it breaks.
        try {
            nlohmann::json again = nlohmann::json::parse(text);
            (void)again;
            *error = "not valid JSON";
        } catch (const nlohmann::json::exception& failure) {  // number overflow is out_of_range
            *error = failure.what();
        }
    }
    return std::nullopt;
}

}  // namespace engine
