#pragma once
// JSON text read from files (templates, scenes, locales, the notification schedule, the
// analytics outbox, the data files), parsed with a limit on how deeply it nests. A tree nested
// thousands of levels deep is no file of ours, and every recursive walk over it (a copy, a
// comparison, a print) would run the stack out; it is refused before it is parsed.

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Arrays and objects within one another, counted from the outermost; the deepest shipped
// file nests 18 levels.
inline constexpr int kMaxJsonDepth = 64;

// Whether the arrays and objects of `text` nest deeper than `maxDepth` (brackets inside
// strings do not count). Reads the text once, without parsing it.
bool NestsDeeperThan(std::string_view text, int maxDepth);

// The same for CBOR (the object files): whether its arrays, maps and tags nest deeper than
// `maxDepth`. Reads the item heads only; a malformed or cut-short text is left to the parser.
bool CborNestsDeeperThan(std::string_view bytes, int maxDepth);

// The value that `text` holds, or nothing when it is not valid JSON or nests too deeply;
// `error` (when given) then says why. The reason may quote the text where parsing stopped:
// log it through Escaped().
std::optional<nlohmann::json> ParseJsonText(std::string_view text, std::string* error = nullptr,
                                            int maxDepth = kMaxJsonDepth);

}  // namespace engine
