#include "engine/backend/sdl/CodePages.h"

#include <gtest/gtest.h>

#include <array>
#include <sstream>
#include <string>

namespace engine {
namespace {

ElfW(Phdr) Segment(ElfW(Word) type, ElfW(Word) flags, ElfW(Addr) address, ElfW(Xword) size) {
    ElfW(Phdr) header{};
    header.p_type = type;
    header.p_flags = flags;
    header.p_vaddr = address;
    header.p_memsz = size;
    return header;
}

// Only executable, unwritable loaded segments qualify, trimmed to the whole pages they fill;
// an object whose code the loader relocates in place gives none.
TEST(CodePagesTest, OnlyTheWholePagesOfUnwritableCodeSegmentsQualify) {
    std::array<ElfW(Dyn), 2> dynamic{};
    dynamic[0].d_tag = DT_NULL;
    const auto dynamicAddress = reinterpret_cast<ElfW(Addr)>(dynamic.data());
    const std::array<ElfW(Phdr), 5> headers{
        Segment(PT_LOAD, PF_R, 0x0, 0x1000),                   // read-only data
        Segment(PT_LOAD, PF_R | PF_X, 0x1800, 0x5000),         // code: pages 0x2000-0x6000
        Segment(PT_LOAD, PF_R | PF_W, 0x7000, 0x2000),         // writable data
        Segment(PT_LOAD, PF_R | PF_W | PF_X, 0x9000, 0x2000),  // writable code
        Segment(PT_DYNAMIC, PF_R, dynamicAddress, sizeof(dynamic)),
    };
    dl_phdr_info object{};
    object.dlpi_addr = 0;
    object.dlpi_phdr = headers.data();
    object.dlpi_phnum = static_cast<ElfW(Half)>(headers.size());

    const std::vector<CodeRange> code = CodeSegments(object, 0x1000);
    ASSERT_EQ(code.size(), 1u);
    EXPECT_EQ(code[0].start, 0x2000u);
    EXPECT_EQ(code[0].end, 0x6000u);
    EXPECT_TRUE(CodeSegments(object, 0).empty());

    for (const ElfW(Sxword) tag : {ElfW(Sxword){DT_TEXTREL}, ElfW(Sxword){DT_FLAGS}}) {
        dynamic[0].d_tag = tag;
        dynamic[0].d_un.d_val = tag == DT_FLAGS ? DF_TEXTREL : 0;
        dynamic[1].d_tag = DT_NULL;
        EXPECT_TRUE(CodeSegments(object, 0x1000).empty()) << "tag " << tag;
    }
}

// Released code is read back from the file when it runs again: the C++ library, which this
// very test goes on using, keeps working.
TEST(CodePagesTest, CodeStillRunsAfterItsPagesAreReleased) {
    EXPECT_GT(ReleaseCodePages("libstdc++"), 0u);
    std::ostringstream text;
    text << "still " << 42 << ' ' << std::string(3, 'x');
    EXPECT_EQ(text.str(), "still 42 xxx");
    EXPECT_EQ(ReleaseCodePages("no-such-library-here"), 0u);
    EXPECT_EQ(ReleaseCodePages(""), 0u);
}

}  // namespace
}  // namespace engine
