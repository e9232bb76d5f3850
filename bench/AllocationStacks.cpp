#include "bench/AllocationStacks.h"

#include <dlfcn.h>
#include <execinfo.h>

#include <fmt/format.h>
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace bench {

namespace {

constexpr int kDepth = 24;
constexpr std::size_t kStacks = 512;
// The frame of KeepAllocationStack itself; the counter's other frames are left off when
// printed (they may be inlined into operator new).
constexpr int kSkipped = 1;

struct Stack {
    const char* phase = nullptr;
    int depth = 0;
    std::array<void*, kDepth> frames{};
    std::uint64_t count = 0;
};

// Fixed storage: keeping a stack must not allocate.
std::array<Stack, kStacks> stacks;
std::size_t stacksKept = 0;
std::uint64_t stacksDropped = 0;
thread_local bool keeping = false;

bool SameStack(const Stack& stack, const char* phase, void* const* frames, int depth) {
    return stack.phase == phase && stack.depth == depth &&
           std::equal(frames, frames + depth, stack.frames.begin());
}

// "function at file:line" for each return address, through one addr2line per module (with
// inlined frames); the module and offset where addr2line cannot say.
std::map<void*, std::string> Describe(const std::vector<void*>& frames) {
    std::map<void*, std::string> names;
    std::map<std::string, std::vector<std::pair<std::uintptr_t, void*>>> byModule;
    for (void* frame : frames) {
        Dl_info info{};
        if (dladdr(frame, &info) == 0 || info.dli_fname == nullptr) {
            names[frame] = "??\n";
            continue;
        }
        // A return address points past its call: look one byte back.
        const std::uintptr_t offset = reinterpret_cast<std::uintptr_t>(frame) -
                                      reinterpret_cast<std::uintptr_t>(info.dli_fbase) - 1;
        byModule[info.dli_fname].emplace_back(offset, frame);
        names[frame] = fmt::format("{}+0x{:x}\n", info.dli_fname, offset);
    }
    for (const auto& moduleOffsets : byModule) {
        // Named, not a structured binding: clang 14 cannot capture a binding in a lambda.
        const std::string& module = moduleOffsets.first;
        const auto& offsets = moduleOffsets.second;
        std::string command = fmt::format("addr2line -a -C -f -p -i -e '{}'", module);
        for (const auto& entry : offsets)
            command += fmt::format(" 0x{:x}", entry.first);
        command += " 2>/dev/null";
        std::FILE* pipe = ::popen(command.c_str(), "r");
        if (pipe == nullptr)
            continue;
        // Each address's answer starts with the address itself ("0x...: "), in the order asked.
        std::size_t index = 0;
        std::string answer;
        auto keep = [&] {
            if (index > 0 && answer.find("??") == std::string::npos)
                names[offsets[index - 1].second] = answer;
        };
        char line[2048];
        while (std::fgets(line, sizeof line, pipe) != nullptr) {
            std::string text = line;
            if (text.rfind("0x", 0) == 0 && index < offsets.size()) {
                keep();
                ++index;
                const std::size_t colon = text.find(": ");
                answer = colon == std::string::npos ? text : text.substr(colon + 2);
            } else {
                answer += "      " + text;
            }
        }
        keep();
        ::pclose(pipe);
    }
    return names;
}

}  // namespace

bool AllocationStacksWanted() {
    static const bool wanted = [] {
        const char* value = std::getenv("ROOFTOPS_BENCH_ALLOC_STACKS");
        if (value == nullptr || *value == '\0' || std::strcmp(value, "0") == 0)
            return false;
        // The unwinder loads itself on the first use; do that now, outside any phase.
        void* frames[2];
        ::backtrace(frames, 2);
        return true;
    }();
    return wanted;
}

void KeepAllocationStack(const char* phase) {
    if (keeping)
        return;
    keeping = true;
    std::array<void*, kDepth + kSkipped> frames{};
    const int taken = ::backtrace(frames.data(), static_cast<int>(frames.size()));
    void* const* first = frames.data() + std::min(taken, kSkipped);
    const int depth = std::max(taken - kSkipped, 0);
    Stack* found = nullptr;
    for (std::size_t i = 0; i < stacksKept && found == nullptr; ++i) {
        if (SameStack(stacks[i], phase, first, depth))
            found = &stacks[i];
    }
    if (found == nullptr && stacksKept < kStacks) {
        found = &stacks[stacksKept++];
        found->phase = phase;
        found->depth = depth;
        std::copy(first, first + depth, found->frames.begin());
    }
    if (found != nullptr) {
        ++found->count;
    } else {
        ++stacksDropped;
    }
    keeping = false;
}

void PrintAllocationStacks(std::FILE* out) {
    if (stacksKept == 0)
        return;
    std::vector<const Stack*> order;
    for (std::size_t i = 0; i < stacksKept; ++i)
        order.push_back(&stacks[i]);
    std::stable_sort(order.begin(), order.end(), [](const Stack* a, const Stack* b) {
        const int byPhase = std::strcmp(a->phase, b->phase);
        return byPhase != 0 ? byPhase < 0 : a->count > b->count;
    });
    std::vector<void*> frames;
    for (const Stack* stack : order)
        frames.insert(frames.end(), stack->frames.begin(), stack->frames.begin() + stack->depth);
    std::sort(frames.begin(), frames.end());
    frames.erase(std::unique(frames.begin(), frames.end()), frames.end());
    const std::map<void*, std::string> names = Describe(frames);
    std::fprintf(out, "allocation stacks (%zu distinct):\n", stacksKept);
    for (const Stack* stack : order) {
        std::fprintf(out, "-- %s: %llu allocation(s)\n", stack->phase,
                     static_cast<unsigned long long>(stack->count));
        // From the caller of operator new up to the benchmark library's frames.
        bool inCounter = true;
        for (int i = 0; i < stack->depth; ++i) {
            const std::string& name = names.at(stack->frames[static_cast<std::size_t>(i)]);
            if (name.find("libbenchmark") != std::string::npos)
                break;
            inCounter = inCounter && name.find("bench/Allocation") != std::string::npos;
            if (!inCounter)
                std::fprintf(out, "   %s", name.c_str());
        }
    }
    if (stacksDropped > 0) {
        std::fprintf(out, "(%llu allocation(s) on further stacks not kept)\n",
                     static_cast<unsigned long long>(stacksDropped));
    }
}

}  // namespace bench
