/*
 * Tallies heap requests by replacing the global operator new and, once asked, ICU's memory
 * functions. These routes raise one shared atomic counter before they call malloc or realloc. A
 * caller reads the count before and after the code it measures and compares the two. Releases are
 * not counted, so the difference is requests made, not memory still held.
 */
#include "tests/common/allocation_counter.h"

#include <atomic>
#include <cstdlib>
#include <new>

#include <unicode/uclean.h>

namespace {

std::atomic<long> gAllocations{0};

void* Allocate(std::size_t size) {
    ++gAllocations;
    // malloc(0) may return null, which would look like exhaustion here, so a zero size asks for
    // one byte.
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}

void* AllocateNoThrow(std::size_t size) noexcept {
    ++gAllocations;
    return std::malloc(size ? size : 1);
}

void* CountIcuAlloc(const void*, size_t size) {
    ++gAllocations;
    return std::malloc(size);
}
void* CountIcuRealloc(const void*, void* block, size_t size) {
    // A resize counts as one request even if the block stays in place.
    ++gAllocations;
    return std::realloc(block, size);
}
void IcuFree(const void*, void* block) { std::free(block); }

}  // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return AllocateNoThrow(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return AllocateNoThrow(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace lodgera::test {

long AllocationCount() { return gAllocations.load(); }

bool CountIcuAllocations() {
    UErrorCode status = U_ZERO_ERROR;
    u_setMemoryFunctions(nullptr, &CountIcuAlloc, &CountIcuRealloc, &IcuFree, &status);
    return U_SUCCESS(status);
}

}  // namespace lodgera::test
