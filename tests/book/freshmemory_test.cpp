#include "book/freshmemory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

namespace {

// Which pages of a mapping are in memory.
std::vector<bool> resident(const char* map, size_t pages, size_t page) {
    std::vector<unsigned char> in(pages);
    EXPECT_EQ(mincore(const_cast<char*>(map), pages * page, in.data()), 0);
    std::vector<bool> out;
    for (const unsigned char c : in)
        out.push_back(c & 1);
    return out;
}

} // namespace

// Only the pages wholly inside the buffer are mapped, and what the buffer
// already held stays.
TEST(FreshMemory, MapsThePagesInsideTheBufferAndKeepsWhatItHeld) {
    const auto page = size_t(sysconf(_SC_PAGESIZE));
    constexpr size_t pages = 160;
    char* map = static_cast<char*>(
        mmap(nullptr, pages * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    ASSERT_NE(map, MAP_FAILED);
    if (madvise(map + page, page, MADV_POPULATE_WRITE) != 0) {
        munmap(map, pages * page);
        GTEST_SKIP() << "this kernel cannot map pages ahead";
    }
    madvise(map + page, page, MADV_DONTNEED);
    // Something written already in the buffer's second page.
    std::memcpy(map + 5 * page + 10, "kept", 4);

    // From halfway through page 3 to halfway through page 150.
    mapAhead(map + 3 * page + page / 2, 147 * page);
    const std::vector<bool> in = resident(map, pages, page);
    for (size_t p = 0; p < pages; ++p) {
        SCOPED_TRACE(p);
        EXPECT_EQ(in[p], p >= 4 && p < 150);
    }
    EXPECT_EQ(std::memcmp(map + 5 * page + 10, "kept", 4), 0);

    // A buffer too small to be worth the call is left to its faults.
    mapAhead(map + 152 * page, 4 * page);
    EXPECT_FALSE(resident(map, pages, page)[153]);
    munmap(map, pages * page);
}
