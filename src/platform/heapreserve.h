#pragma once
// Room on the heap for a burst of many small objects: a page of thousands of elements being read and
// built. While it lasts, the heap grows in one step of the given size and that room is backed by large
// memory pages where the system offers them; on machines where each first touch of a small page is
// expensive (virtual machines above all), this takes a large part of the time of such a burst. Ends
// with the object: the heap then grows and shrinks in its usual small steps again.
//
// For the main thread only (the heap the others allocate from is not the one grown). Does nothing
// below a few megabytes or where the C library or a sanitizer owns the heap in another way; never
// asks for more than 256 MB.
#include <cstddef>

class HeapReserve {
public:
    explicit HeapReserve(std::size_t bytes);
    ~HeapReserve();
    HeapReserve(const HeapReserve&) = delete;
    HeapReserve& operator=(const HeapReserve&) = delete;

private:
    bool m_set = false;
};

// Gives the memory that is free on the heap back to the system, the part every thread of the process
// freed included, also the free top of each arena the threads share: after work that took much memory
// for a while on several threads (a print job's pictures), since the C library keeps what each thread
// freed for that thread's next turn, and the process would otherwise grow with every such job up to
// the most its threads ever held. Does nothing where the C library or a sanitizer owns the heap in
// another way.
void HeapGiveBack();

// The threads of the process share a few arenas of the heap instead of one each: memory a thread frees
// stays in its arena for later use, and with an arena for every thread that ever ran (the readers of
// each print job are new threads) the process keeps growing by what each held. For the whole process,
// from the time it is called; call it before the program starts its threads.
void HeapShareArenas();

// Picture work frees buffers of tens of kilobytes to megabytes on several threads at once (the
// strip's thumbnails, drops, printing). With the C library's starting settings the top of each
// thread's heap goes back to the system as soon as more than 128 KB of it is free, and comes back
// page by page, all under that heap's lock: the threads then mostly wait for each other. The
// library raises these limits by itself once it has freed a large block, up to 32 MB for blocks
// mapped on their own and twice that kept at the top of a heap; those settings are taken at once.
// A heap that must grow grows by a few megabytes at a time instead of 128 KB beyond the request:
// each growth changes the process's memory map, which every thread of the program that touches a
// new page then waits for (the thumbnail workers, whose decodes grew their heaps time after time).
// Pages grown into and not yet used take no memory; what stays free at the tops of the heaps after
// a print job goes back with HeapGiveBack.
void HeapKeepFreedForReuse();
