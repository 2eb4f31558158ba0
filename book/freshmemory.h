#pragma once

#include <cstddef>
#include <cstdint>
#include <sys/mman.h>
#include <unistd.h>

// Fresh memory costs a fault on the first touch of each page, and in a
// virtual machine a fault can cost ten microseconds or more: filling ten
// megabytes page by page then takes tens of milliseconds. Asked for before
// the buffer is filled, the kernel maps all of its pages in one call, for a
// fraction of that. Pages already mapped stay as they are, contents and
// all, so the buffer may be one that is being reused. Small buffers are
// left to the faults, which cost less than the call.
inline void mapAhead(const void* begin, size_t bytes) {
#if defined(MADV_POPULATE_WRITE)
    constexpr size_t kWorthIt = size_t(256) << 10;
    if (!begin || bytes < kWorthIt) return;
    static const auto page = uintptr_t(sysconf(_SC_PAGESIZE));
    const uintptr_t from = (reinterpret_cast<uintptr_t>(begin) + page - 1) & ~(page - 1);
    const uintptr_t to = (reinterpret_cast<uintptr_t>(begin) + bytes) & ~(page - 1);
    // Kernels before 5.14 refuse the advice; the pages then come one fault
    // at a time, as without it.
    if (to > from) (void)madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE);
#else
    (void)begin;
    (void)bytes;
#endif
}
