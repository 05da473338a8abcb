// Binary search in any sorted array the caller can compare with a key by element position.
#pragma once
#include <cstdint>

// Sign of the comparison: element before, equal to, or after the key.
typedef int16_t (*QSEARCH_COMPARE)(void* array, int16_t element, const void* key);

// 1 when an element equal to the key exists, with its position. 0 otherwise, with the
// position of the last element that sorts before the key (-1 when none), after which the
// key belongs; -2 when no search could be made (negative count, null array, or a compare
// that contradicts the order).
int16_t QSEARCH_find(int16_t count, void* array, const void* key, int16_t* position, QSEARCH_COMPARE compare);
