/*
 * Bisects an array that only the caller's compare can read, narrowing lo and hi to neighbours and
 * then deciding from one comparison with each. Every verdict passes through sign, so compare may
 * return numbers of any size. Among duplicates, any one of the equal elements may be reported.
 */
#include "common/qsearch.h"

#include "win/we.h"

static const char SRC[] = "..\\COMMON\\QSEARCH";

static int sign(int16_t c) {
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

int16_t QSEARCH_find(int16_t count, void* array, const void* key, int16_t* position, QSEARCH_COMPARE compare) {
    if (!position || !compare) {
        WE_internal_error(SRC, __LINE__);
        if (position) *position = -2;
        return 0;
    }
    if (count < 0) {
        *position = -2;
        return 0;
    }
    if (count == 0) {
        *position = -1;
        return 0;
    }
    if (!array) {
        *position = -2;
        return 0;
    }
    // Kept apart because lo and hi would both be 0, and the loop below, which waits for
    // neighbours, would not end.
    if (count == 1) {
        int c = sign(compare(array, 0, key));
        *position = c > 0 ? -1 : 0;
        return c == 0 ? 1 : 0;
    }

    int32_t lo = 0, hi = count - 1;
    while (hi != lo + 1) {
        int32_t mid = (lo + hi) / 2;
        int c = sign(compare(array, (int16_t)mid, key));
        if (c == 0) {
            *position = (int16_t)mid;
            return 1;
        }
        if (c < 0)
            lo = mid;
        else
            hi = mid;
    }
    const int a = sign(compare(array, (int16_t)lo, key));
    const int b = sign(compare(array, (int16_t)hi, key));
    if (a == 0 && b == 1) {
        *position = (int16_t)lo;
        return 1;
    }
    if (b == 0 && a <= 0) {
        *position = (int16_t)hi;
        return 1;
    }
    if (a == -1) {
        *position = (int16_t)(b == 1 ? lo : hi);
        return 0;
    }
    // lo only moves to elements before the key, so a consistent compare leads here only with lo at
    // 0, which gives -1.
    if (a == 1 && b == 1) {
        *position = (int16_t)(lo - 1);
        return 0;
    }
    // lo after the key while hi is not, or lo equal to the key while hi sorts before it.
    WE_internal_error(SRC, __LINE__);
    *position = -2;
    return 0;
}
