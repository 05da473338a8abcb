#include "common/qsort.h"

#include "common/mm.h"
#include "win/we.h"

static const char SRC[] = "..\\COMMON\\QSORT";

enum { STATIC_DEPTH = 50 };

// Shared by every sort of up to 96 elements. A compare that starts another sort finds them
// busy and that sort takes its own.
static int16_t static_lo[STATIC_DEPTH], static_hi[STATIC_DEPTH];
static bool static_busy = false;

static int sign(int16_t c) {
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

int16_t QSORT_sort(int16_t count, void* array, QSORT_COMPARE compare, QSORT_SWAP swap) {
    if (WE_BROKEN(!compare || !swap)) return 0;
    if (count <= 0 || !array) return 0;
    if (count == 1) return 1;

    // Each stack holds half the count plus two, rounded up: 96 elements fit the static ones.
    // Smaller part sorted first keeps the depth near log2(count), far below that.
    const int32_t depth = ((int32_t)count + 1) / 2 + 2;
    int16_t* stack_lo = static_lo;
    int16_t* stack_hi = static_hi;
    bool allocated = depth > STATIC_DEPTH || static_busy;
    if (allocated) {
        stack_lo = (int16_t*)MM_alloc(depth * (int32_t)sizeof(int16_t), SRC, __LINE__);
        stack_hi = stack_lo ? (int16_t*)MM_alloc(depth * (int32_t)sizeof(int16_t), SRC, __LINE__) : nullptr;
        if (!stack_hi) {
            if (stack_lo) MM_free(stack_lo, SRC, __LINE__);
            WE_no_memory();
            return 0;
        }
    } else {
        static_busy = true;
    }

    int32_t top = 0;
    stack_lo[0] = 0;
    stack_hi[0] = (int16_t)(count - 1);
    top = 1;
    int16_t result = 1;
    while (top > 0) {
        top--;
        const int32_t lo = stack_lo[top], hi = stack_hi[top];
        int32_t L = lo, R = hi, P = (lo + hi) / 2;
        while (R >= L) {
            // The bounds only matter for a compare that breaks the order: with a sound one
            // the scans stop at the pivot or at an element already passed by the other side.
            if (L != P)
                while (L < hi && sign(compare(array, (int16_t)L, (int16_t)P)) == -1)
                    L++;
            if (R != P)
                while (R > lo && sign(compare(array, (int16_t)R, (int16_t)P)) == 1)
                    R--;
            if (L < R) {
                swap(array, (int16_t)L, (int16_t)R);
                if (P == L)
                    P = R;
                else if (P == R)
                    P = L;
                L++;
                R--;
            } else if (L == R) {
                L++;
                R--;
            }
        }
        // Both parts are smaller than the range, so the sort ends whatever compare says.
        const int32_t left = R - lo + 1, right = hi - L + 1;
        if (top + 2 > depth) { // cannot happen: the smaller part is at most half the range
            WE_internal_error(SRC, __LINE__);
            result = 0;
            break;
        }
        if (left >= right) {
            if (left > 1) stack_lo[top] = (int16_t)lo, stack_hi[top++] = (int16_t)R;
            if (right > 1) stack_lo[top] = (int16_t)L, stack_hi[top++] = (int16_t)hi;
        } else {
            if (right > 1) stack_lo[top] = (int16_t)L, stack_hi[top++] = (int16_t)hi;
            if (left > 1) stack_lo[top] = (int16_t)lo, stack_hi[top++] = (int16_t)R;
        }
    }

    if (allocated) {
        MM_free(stack_lo, SRC, __LINE__);
        MM_free(stack_hi, SRC, __LINE__);
    } else {
        static_busy = false;
    }
    return result;
}
