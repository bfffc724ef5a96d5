#include "core/platform/MemoryHints.h"

#include <cstdint>
#include <sys/mman.h>

void AdviseHugePages(void* Data, std::size_t Bytes) {
    constexpr std::uintptr_t Huge = std::uintptr_t(2) << 20;
    const std::uintptr_t Start = (std::uintptr_t(Data) + Huge - 1) & ~(Huge - 1);
    const std::uintptr_t End = (std::uintptr_t(Data) + Bytes) & ~(Huge - 1);
    // Addresses rounded to whole huge pages: integers are how to round them.
    if (End > Start)
        ::madvise(reinterpret_cast<void*>(Start), End - Start, // NOLINT(performance-no-int-to-ptr)
                  MADV_HUGEPAGE);
}
