// Translated texts with arguments through the composite formatting: any text, as a plain
// entry and as every plural form, filled with arguments of every kind a caller may pass.

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "core/TranslationService.h"
#include "fuzz/FuzzSupport.h"

namespace {

// Input layout: one byte with the number of arguments (up to 4), then per argument one kind
// byte and eight payload bytes, then the text.
class Reader {
public:
    Reader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    // The subtraction cannot wrap: offset_ moves only after this check has passed, so it stays at
    // or below size_.
    bool Has(std::size_t count) const { return size_ - offset_ >= count; }
    // Past the end this reads as 0, so a short or empty input is still valid: an empty one means
    // no arguments and an empty text.
    std::uint8_t Byte() { return Has(1) ? data_[offset_++] : 0; }
    std::uint64_t Word() {
        std::uint64_t word = 0;
        // With fewer than eight bytes left nothing is consumed, and they fall to Rest. For a
        // seven-byte input starting with 1, the kind takes the second byte, the payload is 0 and
        // the last five bytes become the text.
        if (Has(8)) {
            std::memcpy(&word, data_ + offset_, 8);
            offset_ += 8;
        }
        return word;
    }
    std::string Rest() const {
        return std::string(reinterpret_cast<const char*>(data_ + offset_), size_ - offset_);
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t offset_ = 0;
};

// Reinterprets the first sizeof(T) bytes of the word, so T must be trivially copyable and at most
// eight bytes. Unlike a cast, this reaches NaN, infinities and denormals.
template <class T>
T Bits(std::uint64_t word) {
    T value;
    std::memcpy(&value, &word, sizeof value);
    return value;
}

tavi::TranslationArg MakeArgument(std::uint8_t kind, std::uint64_t word) {
    // Kinds 0 to 12 have their own case and 13 goes to the default, so a new kind needs the
    // modulus raised as well.
    switch (kind % 14) {
        case 0:
            return tavi::TranslationArg();
        case 1:
            return static_cast<std::int16_t>(word);
        case 2:
            return static_cast<std::int32_t>(word);
        case 3:
            return static_cast<std::int64_t>(word);
        case 4:
            return Bits<float>(word);
        case 5:
            return Bits<double>(word);
        case 6:
            return tavi::Decimal{static_cast<long double>(Bits<double>(word))};
        case 7:
            return (word & 1) != 0;
        case 8:
            // The eight raw bytes may hold NULs or invalid UTF-8; the explicit length keeps them
            // all.
            return std::string(reinterpret_cast<const char*>(&word), 8);
        case 9:
            return static_cast<char>(word);
        case 10:
            return static_cast<std::uint8_t>(word);
        case 11:
            return static_cast<std::uint32_t>(word);
        case 12:
            return static_cast<std::uint64_t>(word);
        default: {
            engine::LocalDateTime time{};
            time.year = static_cast<std::int32_t>(word % 10000);
            // Month runs from 0 to 12 and day from 0 to 31, so dates that do not exist, such as
            // month 0 or 31 February, are produced too.
            time.month = static_cast<std::int32_t>((word >> 16) % 13);
            time.day = static_cast<std::int32_t>((word >> 24) % 32);
            return time;
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::Engine& running = fuzzsupport::Engine();
    Reader input(data, size);
    std::vector<tavi::TranslationArg> args;
    // Gives 0 to 4 arguments; a first byte of 7 gives 2.
    const int count = input.Byte() % 5;
    for (int i = 0; i < count; ++i) {
        // Read in a statement of its own because the order in which function arguments are
        // evaluated is unspecified, and the kind must come before its payload.
        std::uint8_t kind = input.Byte();
        args.push_back(MakeArgument(kind, input.Word()));
    }
    const std::string text = input.Rest();

    // The text is stored as a JSON value, not spliced into source, so quotes and braces are
    // escaped on writing and come back intact when the file is parsed.
    nlohmann::json locale = {{"plain", text},
                             {"plural", {{"zero", text}, {"one", text}, {"other", text}}}};
    const auto locales = running.resources().Root() / "Locales";
    std::filesystem::create_directories(locales);
    // The replace handler turns invalid UTF-8 into U+FFFD; the default strict one would throw on
    // such input.
    fuzzsupport::WriteText(locales / "en.json",
                           locale.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));

    using tavi::TranslationService;
    TranslationService::ResetState();
    TranslationService::SetLocale("en");
    const TranslationService& service = TranslationService::Instance();
    (void)service.GetText("plain", args);
    (void)service.GetText("plural", args);
    fuzzsupport::TakeErrorCount();
    return 0;
}
