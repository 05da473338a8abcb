// Sorting speed of QSORT_sort on 30000 ints through its compare and swap operations.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <utility>
#include <vector>

#include "common/qsort.h"

namespace {

// Must stay at or below 32767, because the compare and swap operations take int16_t indexes.
const int COUNT = 30000;

// Gives -1, 0 or 1 by comparing; a subtraction could overflow for ints far apart.
int16_t compare_ints(void* array, int16_t i, int16_t j) {
    const int* v = (const int*)array;
    return v[i] < v[j] ? -1 : v[i] > v[j] ? 1 : 0;
}

void swap_ints(void* array, int16_t i, int16_t j) {
    int* v = (int*)array;
    std::swap(v[i], v[j]);
}

std::vector<int> input(int shape) {
    // The fixed seed gives the same data in each run, so timings can be compared.
    std::mt19937 rng(2026);
    std::vector<int> v(COUNT);
    for (int i = 0; i < COUNT; i++) {
        switch (shape) {
        case 0:
            v[i] = (int)(rng() % 1000000);
            break; // random
        case 1:
            v[i] = (int)(rng() % 4);
            break; // few distinct values
        case 2:
            v[i] = i;
            break; // already sorted
        default:
            // Runs from 30000 down to 1.
            v[i] = COUNT - i;
            break; // reversed
        }
    }
    return v;
}

void BM_qsort_30000(benchmark::State& state) {
    const std::vector<int> original = input((int)state.range(0));
    std::vector<int> v;
    for (auto _ : state) {
        state.PauseTiming();
        // The sort works in place, so the unsorted data is put back before each pass, with the
        // clock stopped.
        v = original;
        state.ResumeTiming();
        QSORT_sort(COUNT, v.data(), compare_ints, swap_ints);
        benchmark::DoNotOptimize(v.data());
    }
    state.SetItemsProcessed(state.iterations() * COUNT);
    // The rate is elements per second and kInvert turns it into seconds per element: a pass of 3
    // ms over 30000 elements shows 100 ns.
    state.counters["time_per_element"] = benchmark::Counter((double)state.iterations() * COUNT,
                                                            benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.SetLabel(state.range(0) == 0   ? "random"
                   : state.range(0) == 1 ? "few values"
                   : state.range(0) == 2 ? "sorted"
                                         : "reversed");
}

} // namespace

// DenseRange includes both ends, so there are four runs, shapes 0 to 3.
BENCHMARK(BM_qsort_30000)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
