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
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>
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
// The heap's settings as the program set them (the C library's own until then): how much free memory
// at the top of a heap is kept, how much each growth adds, and how many arenas the threads share
// (0: as many as the C library makes).
int g_trimThreshold = 128 * 1024;
int g_topPad = kUsualPad;
int g_arenas = 0;
// Where the blocks of giveBackArenaTops are noted, so that taking and freeing them is not left out.
void* volatile g_noted = nullptr;

// What malloc_trim gives back of an arena other than the main one is only the free memory between
// the blocks in use: the free top of its heap stays resident as long as the process runs, up to the
// most its threads ever used at once (the workers of each print job, more or less as they happen to
// be scheduled), since only a free in that arena gives it back, and only while more than the trim
// threshold is free there. So, with the threshold and the padding at nothing for a moment, twice as
// many threads as there are arenas each take a block, which puts one in every arena (first those the
// ended threads left, then the others by turns), and free it once all hold theirs: each free gives
// its arena's top back to the system.
void giveBackArenaTops()
{
    if (g_arenas <= 0 || g_active)
        return;
    mallopt(M_TRIM_THRESHOLD, 0);
    mallopt(M_TOP_PAD, 0);
    std::mutex m;
    std::condition_variable cv;
    int holding = 0;
    int threads = 2 * g_arenas;
    std::vector<std::thread> started;
    for (int i = 0; i < 2 * g_arenas; ++i) {
        try {
            started.emplace_back([&] {
                void* block = std::malloc(kProbe);
                g_noted = block;
                std::unique_lock lock(m);
                ++holding;
                cv.notify_all();
                cv.wait(lock, [&] { return holding >= threads; });
                lock.unlock();
                std::free(block);
            });
        } catch (const std::system_error&) {
            // No more threads now: those started free theirs.
            std::lock_guard lock(m);
            threads = int(started.size());
            cv.notify_all();
            break;
        }
    }
    for (std::thread& t : started)
        t.join();
    g_noted = nullptr;
    mallopt(M_TRIM_THRESHOLD, g_trimThreshold);
    mallopt(M_TOP_PAD, g_topPad);
}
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
        mallopt(M_TOP_PAD, g_topPad);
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
    mallopt(M_TOP_PAD, g_topPad);
    g_active = false;
#endif
}

void HeapGiveBack()
{
#if defined(VELMORA_HEAP_RESERVE)
    giveBackArenaTops();
    malloc_trim(0);
#endif
}

void HeapShareArenas()
{
#if defined(VELMORA_HEAP_RESERVE)
    // Enough for the readers of a print job to seldom wait for each other.
    constexpr int kArenas = 4;
    if (mallopt(M_ARENA_MAX, kArenas))
        g_arenas = kArenas;
#endif
}

void HeapKeepFreedForReuse()
{
#if defined(VELMORA_HEAP_RESERVE)
    constexpr int kMapFrom = 32 << 20;
    mallopt(M_MMAP_THRESHOLD, kMapFrom);
    if (mallopt(M_TRIM_THRESHOLD, 2 * kMapFrom))
        g_trimThreshold = 2 * kMapFrom;
    // While a burst's room is asked for, its padding stays until the burst ends.
    g_topPad = 4 << 20;
    if (!g_active)
        mallopt(M_TOP_PAD, g_topPad);
#endif
}
