#pragma once

#include <cstdint>

namespace quenby::bench {

// Counts the bytes the C allocator hands out while a measurement runs, for the memory
// benchmarks: malloc and its kin are replaced in this program by thin wrappers over the C
// library's own allocator. Qt's containers and operator new both end up there, so a count
// covers every container a reading builds. Under the sanitizers, which replace the allocator
// themselves, nothing is counted and `available()` is false.
class CountingAllocator
{
public:
    [[nodiscard]] static bool available();
    // Starts counting from zero on every thread.
    static void start();
    // Stops counting; the figures stay as they were.
    static void stop();
    // The bytes in use now, and at most, above what was in use at `start()`.
    [[nodiscard]] static std::int64_t current();
    [[nodiscard]] static std::int64_t peak();
};

} // namespace quenby::bench
