// Heap allocations made in this benchmark binary so far: its global operator new counts them
// (alloc_bench.cpp replaces it), so any benchmark can take the difference around the work it
// watches.
#pragma once

namespace bench {
long AllocationCount();
}
