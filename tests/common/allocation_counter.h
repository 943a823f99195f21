// Counts the heap allocations of a test program, to prove that a hot path allocates
// nothing. Linking allocation_counter.cpp replaces every form of the global operator
// new; ICU's allocator is counted too once CountIcuAllocations() ran before ICU's first use.
#pragma once

namespace lodgera::test {

// Allocations made since the program started (counting never stops).
long AllocationCount();

// Routes ICU's allocations through the counter. Must run before ICU allocates anything
// (first thing in main); false when ICU refuses.
bool CountIcuAllocations();

}  // namespace lodgera::test
