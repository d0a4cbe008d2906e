/*
 * Puts wrappers in place of the process's C allocation functions; each calls the C library's own
 * and, between start() and stop(), keeps a running byte total. Blocks handed out go through
 * countAllocation, which also lifts the peak; free uses countRelease, and realloc takes off the
 * old size itself. The atomics are shared by all threads, so the figures are for the whole
 * process.
 */
#include "CountingAllocator.h"

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdlib>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define LARKWELL_COUNTING_ALLOCATOR 0
#else
#define LARKWELL_COUNTING_ALLOCATOR 1
#include <malloc.h>
#endif

namespace quenby::bench {

namespace {

// Constant-initialized, so malloc can read them even before static constructors have run.
std::atomic<bool> allocationCounting { false };
std::atomic<std::int64_t> allocationCurrent { 0 };
std::atomic<std::int64_t> allocationPeak { 0 };

} // namespace

bool CountingAllocator::available()
{
    return LARKWELL_COUNTING_ALLOCATOR != 0;
}

void CountingAllocator::start()
{
    allocationCurrent.store(0);
    allocationPeak.store(0);
    // The flag goes up last: raised earlier, another thread's block could be counted and then
    // wiped by the zeroing.
    allocationCounting.store(true);
}

void CountingAllocator::stop()
{
    allocationCounting.store(false);
}

// Can go below zero: freeing an older block of 24 usable bytes right after start() gives -24,
// while the peak stays 0.
std::int64_t CountingAllocator::current()
{
    return allocationCurrent.load();
}

std::int64_t CountingAllocator::peak()
{
    return allocationPeak.load();
}

} // namespace quenby::bench

#if LARKWELL_COUNTING_ALLOCATOR

// The C library's own allocator under its exported second names.
extern "C" {
void *__libc_malloc(size_t size);
void __libc_free(void *pointer);
void *__libc_calloc(size_t count, size_t size);
void *__libc_realloc(void *pointer, size_t size);
void *__libc_memalign(size_t alignment, size_t size);
}

namespace {

// The usable size, not the asked size: that is what a block really holds on to.
void countAllocation(void *pointer)
{
    using namespace quenby::bench;
    if (pointer == nullptr || !allocationCounting.load(std::memory_order_relaxed))
        return;
    const auto size = std::int64_t(malloc_usable_size(pointer));
    const std::int64_t now = allocationCurrent.fetch_add(size, std::memory_order_relaxed) + size;
    std::int64_t peak = allocationPeak.load(std::memory_order_relaxed);
    // A failed exchange reloads `peak`, so the loop ends once this total is stored or another
    // thread's is at least as high.
    while (now > peak && !allocationPeak.compare_exchange_weak(peak, now, std::memory_order_relaxed)) { }
}

void countRelease(void *pointer)
{
    using namespace quenby::bench;
    if (pointer == nullptr || !allocationCounting.load(std::memory_order_relaxed))
        return;
    allocationCurrent.fetch_sub(std::int64_t(malloc_usable_size(pointer)), std::memory_order_relaxed);
}

} // namespace

extern "C" {

void *malloc(size_t size) noexcept
{
    void *pointer = __libc_malloc(size);
    countAllocation(pointer);
    return pointer;
}

void free(void *pointer) noexcept
{
    // Counted first, since the block's size can't be read once it is freed.
    countRelease(pointer);
    __libc_free(pointer);
}

void *calloc(size_t count, size_t size) noexcept
{
    void *pointer = __libc_calloc(count, size);
    countAllocation(pointer);
    return pointer;
}

void *realloc(void *pointer, size_t size) noexcept
{
    // Read up front, as the old block may be gone after the call.
    const auto before = pointer != nullptr ? std::int64_t(malloc_usable_size(pointer)) : 0;
    void *moved = __libc_realloc(pointer, size);
    if (moved == nullptr && size != 0)
        return nullptr; // the old block is still there, still counted
    // The old size comes off before the new one goes on: growing 40 usable bytes to 104 moves the
    // total by 64, and the peak never sees both.
    if (pointer != nullptr && quenby::bench::allocationCounting.load(std::memory_order_relaxed))
        quenby::bench::allocationCurrent.fetch_sub(before, std::memory_order_relaxed);
    countAllocation(moved);
    return moved;
}

void *memalign(size_t alignment, size_t size) noexcept
{
    void *pointer = __libc_memalign(alignment, size);
    countAllocation(pointer);
    return pointer;
}

void *aligned_alloc(size_t alignment, size_t size) noexcept
{
    return memalign(alignment, size);
}

int posix_memalign(void **result, size_t alignment, size_t size) noexcept
{
    // 24 & 23 is 16, so 24 is refused; 32 & 31 is 0 and passes. Zero already fails the size test.
    if (alignment < sizeof(void *) || (alignment & (alignment - 1)) != 0)
        return EINVAL;
    void *pointer = memalign(alignment, size);
    if (pointer == nullptr)
        return ENOMEM;
    *result = pointer;
    return 0;
}

} // extern "C"

#endif
