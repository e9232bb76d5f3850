#pragma once
// Gives back the resident code pages of a loaded library whose code ran mostly to get started.
//
// Mesa's shader compiler runs LLVM: loading it and building the renderer's programs touches
// some 45 MB of its code, which then stays in the process's resident set although a frame
// needs only the little that compiles a new pipeline now and then. Released pages are still in
// the system's page cache; the next call into them maps them back in.

#include <link.h>

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace engine {

struct CodeRange {
    std::uintptr_t start = 0;
    std::uintptr_t end = 0;
};

// The whole pages of a loaded object's executable, unwritable segments, as the loader mapped
// them: nothing ever writes them, so dropping them loses nothing. None for an object with text
// relocations (the loader writes its code while relocating it) or with a page size of 0.
std::vector<CodeRange> CodeSegments(const dl_phdr_info& object, std::size_t pageSize);

// Drops this process's resident pages of the code segments (see CodeSegments) of the loaded
// objects whose file name contains `library`; the bytes released.
std::size_t ReleaseCodePages(std::string_view library);

}  // namespace engine
