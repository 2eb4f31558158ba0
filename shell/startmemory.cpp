#include "shell/startmemory.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

void reserveHeapInHugePages() {
    if (std::FILE* mode = std::fopen("/sys/kernel/mm/transparent_hugepage/enabled", "r")) {
        char text[128] = {};
        const size_t n = std::fread(text, 1, sizeof text - 1, mode);
        std::fclose(mode);
        if (n == 0 || std::strstr(text, "[never]")) return;
    } else {
        return;
    }
    constexpr size_t kHugePage = size_t(2) << 20;
    constexpr size_t kReserve = size_t(256) << 20;
    // Blocks up to 32 MiB come from the heap too, and a free at its top
    // keeps the reserve rather than handing it back to be faulted in again.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, int(kReserve));
    mallopt(M_TOP_PAD, int(kReserve));
    const auto before = reinterpret_cast<uintptr_t>(sbrk(0));
    // More than the heap has free: it grows by this and the reserve. The
    // compiler may drop a malloc whose block is only freed, and the heap
    // growth with it: the volatile keeps the call.
    void* volatile grow = std::malloc(kHugePage);
    const auto after = reinterpret_cast<uintptr_t>(sbrk(0));
    std::free(grow);
    mallopt(M_TOP_PAD, 128 << 10); // the default again for any later growth
    const uintptr_t from = (before + kHugePage - 1) & ~(kHugePage - 1);
    const uintptr_t to = after & ~(kHugePage - 1);
    if (to > from) madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
}
