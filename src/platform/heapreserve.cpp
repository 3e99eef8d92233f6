#include "platform/heapreserve.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define VELMORA_SANITIZED_HEAP 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define VELMORA_SANITIZED_HEAP 1
#endif
#if defined(__GLIBC__) && !defined(VELMORA_SANITIZED_HEAP)
#define VELMORA_HEAP_RESERVE 1
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#endif

namespace {
#if defined(VELMORA_HEAP_RESERVE)
constexpr std::size_t kLargePage = std::size_t(2) << 20;
// The C library's own padding of each growth of the heap.
constexpr int kUsualPad = 128 * 1024;
// Blocks taken to make the heap grow: small enough never to be mapped apart from the heap.
constexpr std::size_t kProbe = 64 * 1024;
constexpr std::size_t kMostRoom = std::size_t(256) << 20;
bool g_active = false;
#endif
} // namespace

HeapReserve::HeapReserve(std::size_t bytes)
{
#if defined(VELMORA_HEAP_RESERVE)
    if (g_active || bytes < 4 * kLargePage || gettid() != getpid())
        return;
    // More room than any page takes would only ask the system for address space it may refuse.
    bytes = std::min(bytes, kMostRoom);
    // Each growth of the heap from now on adds the whole room.
    if (!mallopt(M_TOP_PAD, static_cast<int>(bytes)))
        return;
    m_set = g_active = true;
    // Make it grow now: the free end of the heap is taken block by block until the heap has grown.
    const auto before = reinterpret_cast<std::uintptr_t>(sbrk(0));
    std::array<void*, 64> taken{};
    std::size_t n = 0;
    std::uintptr_t after = before;
    while (after == before && n < taken.size()) {
        void* p = std::malloc(kProbe);
        if (!p)
            break;
        taken[n++] = p;
        after = reinterpret_cast<std::uintptr_t>(sbrk(0));
    }
    if (after == before) {
        // The heap did not grow here (the system refused, or the heap is not the one grown by
        // sbrk): no padding is left to ask for again at every later growth.
        mallopt(M_TOP_PAD, kUsualPad);
        m_set = g_active = false;
    }
    // Large pages for the new room (whole ones only); untouched parts cost no memory.
    const std::uintptr_t lo = (before + kLargePage - 1) & ~(kLargePage - 1);
    const std::uintptr_t hi = after & ~(kLargePage - 1);
    if (hi > lo)
        madvise(reinterpret_cast<void*>(lo), hi - lo, MADV_HUGEPAGE);
    // The blocks go back to the free end, which the padding keeps in the heap.
    for (std::size_t i = 0; i < n; ++i)
        std::free(taken[i]);
#else
    (void)bytes;
#endif
}

HeapReserve::~HeapReserve()
{
#if defined(VELMORA_HEAP_RESERVE)
    if (!m_set)
        return;
    mallopt(M_TOP_PAD, kUsualPad);
    g_active = false;
#endif
}

void HeapGiveBack()
{
#if defined(VELMORA_HEAP_RESERVE)
    malloc_trim(0);
#endif
}

void HeapShareArenas()
{
#if defined(VELMORA_HEAP_RESERVE)
    // Enough for the readers of a print job to seldom wait for each other.
    mallopt(M_ARENA_MAX, 4);
#endif
}
