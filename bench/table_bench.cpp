// The table control's data model on 100,000 rows: filling the rows by key, and sorting
// them by one and by two keys of several sort types. Native; the window's own figures come
// from table_run under Wine.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <vector>

#include "swin/ucc_tab.h"

namespace {

const uint32_t ROWS = 100000;

// Row k: a name in column 0, a number in column 1, a date in column 2, a group in column 3.
void fill(TAB_MODEL* m, uint32_t rows) {
    std::mt19937 rng(2026);
    for (uint32_t k = 0; k < rows; k++) {
        char name[32], number[16], date[16], group[4];
        snprintf(name, sizeof name, "Součástka %06u", (unsigned)(rng() % 1000000));
        snprintf(number, sizeof number, "%d", (int)(rng() % 100000) - 50000);
        snprintf(date, sizeof date, "%d.%d.%d", (int)(rng() % 28 + 1), (int)(rng() % 12 + 1),
                 (int)(rng() % 30 + 1995));
        snprintf(group, sizeof group, "%c", (char)('a' + rng() % 8));
        TAB_set_text(m, k + 0x10000, 0, name); // keys above the header's and footer's
        TAB_set_text(m, k + 0x10000, 1, number);
        TAB_set_text(m, k + 0x10000, 2, date);
        TAB_set_text(m, k + 0x10000, 3, group);
    }
}

void BM_table_fill_100000(benchmark::State& state) {
    for (auto _ : state) {
        TAB_MODEL m;
        TAB_model_create(&m);
        fill(&m, ROWS);
        benchmark::DoNotOptimize(m.row_count);
        state.PauseTiming();
        TAB_model_destroy(&m);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * ROWS);
}
BENCHMARK(BM_table_fill_100000)->Unit(benchmark::kMillisecond);

// Sorts the filled rows from their filling order each time.
void sort_by(benchmark::State& state, int16_t first_type, int32_t first_column, int16_t second_type,
             int32_t second_column) {
    TAB_MODEL m;
    TAB_model_create(&m);
    fill(&m, ROWS);
    std::vector<C_UCC_TABLE_ROW*> original(m.rows, m.rows + m.row_count);
    TAB_COLUMN* c = TAB_make_column(&m, first_column);
    c->sort_type = first_type;
    c->sort_priority = 1;
    if (second_type) {
        c = TAB_make_column(&m, second_column);
        c->sort_type = second_type;
        c->sort_priority = 2;
    }
    for (auto _ : state) {
        state.PauseTiming();
        std::copy(original.begin(), original.end(), m.rows);
        state.ResumeTiming();
        TAB_sort(&m);
    }
    state.SetItemsProcessed(state.iterations() * ROWS);
    TAB_model_destroy(&m);
}

void BM_table_sort_text_100000(benchmark::State& state) { sort_by(state, TAB_SORT_CZ, 0, 0, 0); }
void BM_table_sort_integer_100000(benchmark::State& state) { sort_by(state, TAB_SORT_INTEGER, 1, 0, 0); }
void BM_table_sort_date_100000(benchmark::State& state) { sort_by(state, TAB_SORT_DATE, 2, 0, 0); }
void BM_table_sort_group_then_number_100000(benchmark::State& state) {
    sort_by(state, TAB_SORT_CZ, 3, TAB_SORT_INTEGER, 1);
}
// One cell in the last column a message can name: every relayout plans the keys over all
// the used columns.
void BM_table_sort_far_column_1000(benchmark::State& state) {
    TAB_MODEL m;
    TAB_model_create(&m);
    fill(&m, 1000);
    TAB_set_text(&m, 0x10000, 0xFFFF, "daleko");
    TAB_COLUMN* c = TAB_make_column(&m, 1);
    c->sort_type = TAB_SORT_INTEGER;
    c->sort_priority = 1;
    for (auto _ : state) TAB_sort(&m);
    TAB_model_destroy(&m);
}
BENCHMARK(BM_table_sort_far_column_1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_table_sort_text_100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_table_sort_integer_100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_table_sort_date_100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_table_sort_group_then_number_100000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
