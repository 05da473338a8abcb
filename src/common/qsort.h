// Sorting of any array the caller can compare and swap by element position.
#pragma once
#include <cstdint>

// -1, 0 or +1 for element i before, equal to, or after element j.
typedef int16_t (*QSORT_COMPARE)(void* array, int16_t i, int16_t j);
typedef void (*QSORT_SWAP)(void* array, int16_t i, int16_t j);

// Sorts count elements in place (not stable). 1 on success; 0 when count <= 0, the array is
// null or the work stacks cannot be had.
int16_t QSORT_sort(int16_t count, void* array, QSORT_COMPARE compare, QSORT_SWAP swap);
