// Packing and unpacking speed of C_ZIP on 8 MB blocks: text-like data, noise, and zeros
// (which pack a thousandfold, so the unpacked block grows through the most steps).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <string>

#include "common/mm.h"
#include "zip/zip_util.h"

namespace {

const char TAG[] = "zip_bench";
const size_t SIZE = 8 << 20;

std::string input(int shape) {
    std::mt19937 rng(2026);
    std::string s;
    if (shape == 0) {
        static const char* const words[] = {"rezistor ", "kondenzator ", "soucastka ", "vyvod\r\n", "R12 ", "0.47uF "};
        while (s.size() < SIZE)
            s += words[rng() % 6];
        s.resize(SIZE);
    } else if (shape == 1) {
        s.resize(SIZE);
        for (char& c : s)
            c = (char)(rng() & 0xFF);
    } else {
        s.assign(SIZE, '\0');
    }
    return s;
}

void BM_compress(benchmark::State& state) {
    std::string data = input((int)state.range(0));
    C_ZIP zip;
    for (auto _ : state) {
        char* out = nullptr;
        int32_t n = 0;
        zip.compress_memory(data.data(), (int32_t)data.size(), out, n);
        MM_free(out, TAG, __LINE__);
    }
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)SIZE);
}

void BM_decompress(benchmark::State& state) {
    std::string data = input((int)state.range(0));
    C_ZIP zip;
    char* packed = nullptr;
    int32_t packed_n = 0;
    zip.compress_memory(data.data(), (int32_t)data.size(), packed, packed_n);
    for (auto _ : state) {
        char* out = nullptr;
        int32_t n = 0;
        zip.decompress_memory(packed, packed_n, out, n);
        MM_free(out, TAG, __LINE__);
    }
    MM_free(packed, TAG, __LINE__);
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)SIZE);
    state.counters["packed"] = packed_n;
}

} // namespace

BENCHMARK(BM_compress)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_decompress)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
