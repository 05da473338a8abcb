/*
 * Checks a sort and a search of sorted data that reach the array only through callbacks and 16-bit
 * positions. The sort tests wrap a vector in INTS, pass it as the void pointer and compare the
 * outcome with std::sort; compare_ints and swap_ints count their calls and report a position
 * outside the array. The search tests use strings as arrays and single characters as keys, and
 * check both the found flag and the position written back. Random data comes from fixed seeds, so
 * a failure repeats.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "common/qsearch.h"
#include "common/qsort.h"
#include "support/script.h"

namespace {

// The sorted array with a count of operations; every position handed to it is checked.
struct INTS {
    std::vector<int> v;
    long compares = 0, swaps = 0;
    bool in_range(int16_t i) const { return i >= 0 && (size_t)i < v.size(); }
};

// Orders two elements by position. ADD_FAILURE lets the test go on, so a bad position must return
// before v is read.
int16_t compare_ints(void* array, int16_t i, int16_t j) {
    INTS* a = (INTS*)array;
    a->compares++;
    if (!a->in_range(i) || !a->in_range(j)) {
        ADD_FAILURE() << "compare(" << i << ", " << j << ") outside 0.." << a->v.size() - 1;
        return 0;
    }
    return a->v[i] < a->v[j] ? -1 : a->v[i] > a->v[j] ? 1 : 0;
}

// Gives the difference: only its sign may count.
int16_t compare_ints_by_difference(void* array, int16_t i, int16_t j) {
    INTS* a = (INTS*)array;
    // The clamp keeps the sign through the 16-bit cast: a difference of 40000 would otherwise wrap
    // to -25536.
    return (int16_t)std::max(-1000, std::min(1000, a->v[i] - a->v[j]));
}

void swap_ints(void* array, int16_t i, int16_t j) {
    INTS* a = (INTS*)array;
    a->swaps++;
    if (!a->in_range(i) || !a->in_range(j)) {
        ADD_FAILURE() << "swap(" << i << ", " << j << ") outside 0.." << a->v.size() - 1;
        return;
    }
    std::swap(a->v[i], a->v[j]);
}

// Builds n numbers in the named shape; an unknown name falls through to the organ pipe, which for
// n = 5 gives 0 1 3 2 1. The generator is passed by reference, so repeated calls continue its
// sequence.
std::vector<int> make(const std::string& shape, int n, std::mt19937& rng) {
    std::vector<int> v(n);
    for (int i = 0; i < n; i++) {
        if (shape == "random")
            v[i] = (int)(rng() % 100000) - 50000;
        else if (shape == "duplicates")
            v[i] = (int)(rng() % 3);
        else if (shape == "equal")
            v[i] = 7;
        else if (shape == "sorted")
            v[i] = i;
        else if (shape == "reversed")
            v[i] = n - i;
        else // organ pipe: up then down
            v[i] = i < n / 2 ? i : n - i;
    }
    return v;
}

TEST(QSORT, SortsEveryShapeAndSize) {
    std::mt19937 rng(12345);
    // 96 still uses the shared stacks, 97 takes its own from the memory manager.
    const int sizes[] = {2, 3, 4, 5, 7, 8, 16, 31, 50, 95, 96, 97, 98, 99, 100, 257, 1000, 4099, 32767};
    const char* shapes[] = {"random", "duplicates", "equal", "sorted", "reversed", "organ"};
    for (const char* shape : shapes)
        for (int n : sizes) {
            // The middle pivot makes an organ pipe quadratic: kept to sizes that stay quick.
            if (!strcmp(shape, "organ") && n > 5000) continue;
            SCOPED_TRACE(std::string(shape) + " " + std::to_string(n));
            INTS a;
            a.v = make(shape, n, rng);
            std::vector<int> want = a.v;
            std::sort(want.begin(), want.end());
            ASSERT_EQ(1, QSORT_sort((int16_t)n, &a, compare_ints, swap_ints));
            ASSERT_EQ(want, a.v);
        }
}

TEST(QSORT, OnlyTheSignOfCompareCounts) {
    std::mt19937 rng(7);
    INTS a;
    a.v = make("random", 500, rng);
    std::vector<int> want = a.v;
    std::sort(want.begin(), want.end());
    EXPECT_EQ(1, QSORT_sort(500, &a, compare_ints_by_difference, swap_ints));
    EXPECT_EQ(want, a.v);
}

TEST(QSORT, NothingToSort) {
    INTS a;
    a.v = {5};
    // One element counts as sorted and returns 1 without a callback; a count of zero or less, or a
    // null array, returns 0.
    EXPECT_EQ(1, QSORT_sort(1, &a, compare_ints, swap_ints));
    EXPECT_EQ(0, a.compares);
    EXPECT_EQ(0, a.swaps);
    EXPECT_EQ(0, QSORT_sort(0, &a, compare_ints, swap_ints));
    EXPECT_EQ(0, QSORT_sort(-3, &a, compare_ints, swap_ints));
    EXPECT_EQ(0, QSORT_sort(5, nullptr, compare_ints, swap_ints));
    EXPECT_EQ(0, a.compares + a.swaps);

    SCRIPT().allow_internal();
    // The callbacks are checked even for one element, which needs neither. The count of two also
    // shows that the refusals above raised no box.
    EXPECT_EQ(0, QSORT_sort(1, &a, nullptr, swap_ints));
    EXPECT_EQ(0, QSORT_sort(1, &a, compare_ints, nullptr));
    ASSERT_EQ(2, SCRIPT().count(WE_BOX_INTERNAL));
    EXPECT_NE(std::string::npos, SCRIPT().texts(WE_BOX_INTERNAL)[0].find("..\\COMMON\\QSORT"));
}

// A compare that breaks every rule must still leave the sort inside the array and ending.
std::mt19937 chaos_rng(99);
// Answers -1, 0 or 1 at random, so asking twice about a pair may give different results.
int16_t compare_chaos(void* array, int16_t i, int16_t j) {
    compare_ints(array, i, j); // checks the positions
    return (int16_t)((int)(chaos_rng() % 3) - 1);
}
// Contradicts itself as soon as a pair is asked both ways: i before j and j before i.
int16_t compare_always_before(void* array, int16_t i, int16_t j) {
    compare_ints(array, i, j);
    return -1;
}
int16_t compare_always_after(void* array, int16_t i, int16_t j) {
    compare_ints(array, i, j);
    return 1;
}

TEST(QSORT, BrokenCompareStaysInBounds) {
    const QSORT_COMPARE compares[] = {compare_chaos, compare_always_before, compare_always_after};
    for (QSORT_COMPARE compare : compares)
        for (int n : {2, 3, 10, 96, 97, 1001}) {
            INTS a;
            a.v.assign(n, 0);
            for (int i = 0; i < n; i++)
                a.v[i] = i;
            EXPECT_EQ(1, QSORT_sort((int16_t)n, &a, compare, swap_ints)) << n;
            // The order left behind means nothing here. Sorting a copy must give back 0 to n - 1,
            // which shows that swaps neither lost nor doubled an element.
            std::vector<int> sorted = a.v;
            std::sort(sorted.begin(), sorted.end());
            for (int i = 0; i < n; i++)
                ASSERT_EQ(i, sorted[i]) << "still a permutation";
        }
}

// A compare that sorts another small array while an outer small sort runs: both use stacks
// of their own, so neither is disturbed.
INTS inner;
// Refills and sorts the global inner on each call before answering for the outer array. The nested
// sort uses plain compare_ints, so nesting stops at two levels and inner is never refilled while
// being sorted.
int16_t compare_with_nested_sort(void* array, int16_t i, int16_t j) {
    std::mt19937 rng(i * 100 + j);
    inner.v = make("random", 40, rng);
    std::vector<int> want = inner.v;
    std::sort(want.begin(), want.end());
    EXPECT_EQ(1, QSORT_sort(40, &inner, compare_ints, swap_ints));
    EXPECT_EQ(want, inner.v);
    return compare_ints(array, i, j);
}

TEST(QSORT, CompareMayStartAnotherSort) {
    std::mt19937 rng(3);
    INTS a;
    a.v = make("random", 60, rng);
    std::vector<int> want = a.v;
    std::sort(want.begin(), want.end());
    EXPECT_EQ(1, QSORT_sort(60, &a, compare_with_nested_sort, swap_ints));
    EXPECT_EQ(want, a.v);
}

// --- search -------------------------------------------------------------------------------

int16_t compare_char(void* array, int16_t element, const void* key) {
    const std::string* s = (const std::string*)array;
    char e = (*s)[element], k = *(const char*)key;
    return e < k ? -1 : e > k ? 1 : 0;
}

// Returns -5 and +5 in place of -1 and +1.
int16_t compare_char_wide(void* array, int16_t element, const void* key) {
    return (int16_t)(compare_char(array, element, key) * 5);
}

TEST(QSEARCH, Table) {
    const struct {
        const char* array;
        char key;
        // On a miss, position is the last element before the key, so the key would go in at
        // position + 1: 'e' in "bdfhj" gives 1, between d and f. A miss with -1 means that all
        // elements come after the key or there are none.
        int16_t found, position;
    } cases[] = {
        {"ac", 'b', 0, 0},    {"ac", 'd', 0, 1},    {"ac", 'a', 1, 0},    {"ac", '0', 0, -1},   {"ac", 'c', 1, 1},
        {"", 'a', 0, -1},     {"m", 'm', 1, 0},     {"m", 'z', 0, 0},     {"m", 'a', 0, -1},    {"bdfhj", 'a', 0, -1},
        {"bdfhj", 'e', 0, 1}, {"bdfhj", 'k', 0, 4}, {"bdfhj", 'j', 1, 4}, {"bdfhj", 'b', 1, 0},
    };
    for (const auto& c : cases) {
        std::string s = c.array;
        for (QSEARCH_COMPARE compare : {compare_char, compare_char_wide}) {
            int16_t position = 99;
            EXPECT_EQ(c.found, QSEARCH_find((int16_t)s.size(), &s, &c.key, &position, compare))
                << "'" << c.key << "' in '" << c.array << "'";
            EXPECT_EQ(c.position, position) << "'" << c.key << "' in '" << c.array << "'";
        }
    }
}

// Every key against sorted arrays with gaps and runs of equal elements: a hit names an equal
// element; a miss names the last element before the key.
TEST(QSEARCH, AgreesWithLinearScan) {
    std::mt19937 rng(11);
    for (int n = 1; n <= 70; n++)
        for (int round = 0; round < 3; round++) {
            std::string s;
            // Steps of two leave gaps, so 'c' falls between 'b' and 'd'; the later rounds draw
            // from four letters and make long runs.
            for (int i = 0; i < n; i++)
                s += (char)('b' + 2 * (int)(rng() % (round == 0 ? 20 : 4)));
            std::sort(s.begin(), s.end());
            for (char key = 'a'; key <= 'z' + 1; key++) {
                int16_t position = 99;
                int16_t found = QSEARCH_find((int16_t)n, &s, &key, &position, compare_char);
                // lower_bound finds the first element not below the key, and one less is the last
                // before it: "bbd" with 'c' gives 2 - 1 = 1.
                int16_t before = (int16_t)(std::lower_bound(s.begin(), s.end(), key) - s.begin() - 1);
                if (s.find(key) != std::string::npos) {
                    ASSERT_EQ(1, found) << s << " " << key;
                    ASSERT_EQ(key, s[position]) << s << " " << key;
                } else {
                    ASSERT_EQ(0, found) << s << " " << key;
                    ASSERT_EQ(before, position) << s << " " << key;
                }
            }
        }
}

TEST(QSEARCH, NoSearchPossible) {
    std::string s = "ac";
    char key = 'b';
    int16_t position = 99;
    EXPECT_EQ(0, QSEARCH_find(-1, &s, &key, &position, compare_char));
    // -2 tells that no search was made, as against -1 for a key before the first element. An empty
    // array is still searched and gives -1.
    EXPECT_EQ(-2, position);
    position = 99;
    EXPECT_EQ(0, QSEARCH_find(2, nullptr, &key, &position, compare_char));
    EXPECT_EQ(-2, position);

    SCRIPT().allow_internal();
    position = 99;
    EXPECT_EQ(0, QSEARCH_find(2, &s, &key, &position, nullptr));
    EXPECT_EQ(-2, position);
    // A null position or compare raises a box; the bad count and null array above are refused
    // without one.
    EXPECT_EQ(0, QSEARCH_find(2, &s, &key, nullptr, compare_char));
    EXPECT_EQ(2, SCRIPT().count(WE_BOX_INTERNAL));
}

TEST(QSEARCH, ContradictingOrderIsInternalError) {
    SCRIPT().allow_internal();
    // Descending pairs against an ascending compare: a deterministic compare can only
    // contradict itself through the two ends that bound the search.
    const struct {
        // In "ca" with 'b', element 0 lies after the key and element 1 before it, which no
        // ascending array allows. In the other two pairs one end equals the key while the other
        // lies on the wrong side.
        const char* array;
        char key;
    } cases[] = {{"ca", 'b'}, {"ca", 'a'}, {"cb", 'c'}};
    for (const auto& c : cases) {
        std::string s = c.array;
        int16_t position = 99;
        EXPECT_EQ(0, QSEARCH_find((int16_t)s.size(), &s, &c.key, &position, compare_char)) << c.array;
        EXPECT_EQ(-2, position) << c.array;
    }
    const std::vector<std::string> texts = SCRIPT().texts(WE_BOX_INTERNAL);
    ASSERT_EQ(3u, texts.size());
    for (const std::string& t : texts)
        EXPECT_NE(std::string::npos, t.find("..\\COMMON\\QSEARCH"));
}

} // namespace
