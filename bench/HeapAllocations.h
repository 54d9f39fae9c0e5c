#pragma once
// Every heap allocation of the benchmark program is counted (HeapAllocations.cpp replaces the
// program's operator new), so a benchmark can say how many allocations its work made: the fixed
// step's budget is none once a battle is in its rhythm.
#include <cstdint>

namespace th {

// Allocations made through operator new (every form) since the program started.
uint64_t HeapAllocations();

}  // namespace th
