/*
 * Gives back the memory of a loaded library's code pages. ReleaseCodePages walks the loaded
 * objects, collects the ranges that CodeSegments allows for matching file names, then advises the
 * kernel to drop them. The mappings stay in place, so code that runs again is read back from its
 * file. That works only for pages identical to the file, which is why writable segments and
 * objects with text relocations are left out.
 */
#include "engine/backend/sdl/CodePages.h"

#include <sys/mman.h>
#include <unistd.h>

namespace engine {
namespace {

// Looks for either form of the mark, the older DT_TEXTREL entry or the DF_TEXTREL flag. Such code
// was patched in memory by the loader, and dropping its pages would lose the patches.
bool HasTextRelocations(const dl_phdr_info& object) {
    for (ElfW(Half) i = 0; i < object.dlpi_phnum; ++i) {
        const ElfW(Phdr)& header = object.dlpi_phdr[i];
        if (header.p_type != PT_DYNAMIC)
            continue;
        // Addresses in the headers are relative to where the object was loaded, so the load base
        // is added.
        const auto* entry = reinterpret_cast<const ElfW(Dyn)*>(object.dlpi_addr + header.p_vaddr);
        for (; entry->d_tag != DT_NULL; ++entry) {
            if (entry->d_tag == DT_TEXTREL ||
                (entry->d_tag == DT_FLAGS && (entry->d_un.d_val & DF_TEXTREL) != 0)) {
                return true;
            }
        }
    }
    return false;
}

std::string_view FileName(const char* path) {
    const std::string_view name(path != nullptr ? path : "");
    const std::size_t slash = name.rfind('/');
    return slash == std::string_view::npos ? name : name.substr(slash + 1);
}

struct Search {
    std::string_view library;
    std::size_t pageSize;
    std::vector<CodeRange> found;
};

}  // namespace

std::vector<CodeRange> CodeSegments(const dl_phdr_info& object, std::size_t pageSize) {
    std::vector<CodeRange> segments;
    if (pageSize == 0 || HasTextRelocations(object))
        return segments;
    for (ElfW(Half) i = 0; i < object.dlpi_phnum; ++i) {
        const ElfW(Phdr)& header = object.dlpi_phdr[i];
        if (header.p_type != PT_LOAD || (header.p_flags & PF_X) == 0 ||
            (header.p_flags & PF_W) != 0) {
            continue;
        }
        // Only the pages the segment fills whole: a page it shares with its neighbour may hold
        // that neighbour's data.
        const std::uintptr_t begin = object.dlpi_addr + header.p_vaddr;
        // Rounds the start up and the end down: with 0x1000-byte pages, a segment from 0x1800 to
        // 0x4800 yields 0x2000 to 0x4000. One that fills no whole page yields nothing.
        const std::uintptr_t start = (begin + pageSize - 1) / pageSize * pageSize;
        const std::uintptr_t end = (begin + header.p_memsz) / pageSize * pageSize;
        if (end > start)
            segments.push_back({start, end});
    }
    return segments;
}

std::size_t ReleaseCodePages(std::string_view library) {
    if (library.empty())
        return 0;
    Search search{library, static_cast<std::size_t>(sysconf(_SC_PAGESIZE)), {}};
    dl_iterate_phdr(
        [](dl_phdr_info* object, std::size_t, void* data) {
            auto& wanted = *static_cast<Search*>(data);
            // A partial match on the file name is enough, so several objects may match;
            // directories do not count.
            if (FileName(object->dlpi_name).find(wanted.library) != std::string_view::npos) {
                for (const CodeRange& range : CodeSegments(*object, wanted.pageSize))
                    wanted.found.push_back(range);
            }
            // Zero tells dl_iterate_phdr to go on to the next object.
            return 0;
        },
        &search);
    std::size_t released = 0;
    for (const CodeRange& range : search.found) {
        if (madvise(reinterpret_cast<void*>(range.start), range.end - range.start, MADV_DONTNEED) ==
            0) {
            // Counts address space the kernel accepted, not pages that were resident; a refused
            // range is skipped.
            released += range.end - range.start;
        }
    }
    return released;
}

}  // namespace engine
