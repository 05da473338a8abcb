// Packing and unpacking speed of C_ZIP on 8 MB blocks: text-like data, noise, and zeros
// (which pack a thousandfold, so the unpacked block grows through the most steps); and
// unpacking a 32 MB packed file into a file, with the growth of the peak memory.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <zlib.h>

#include <cstdint>
#include <cstdio>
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

// Unpacking a packed file into a file streams through fixed blocks: the process's peak
// memory must not grow with the file (the counter is the growth of the peak in KiB; a
// whole-file unpacking would add about twice the file's size).
void BM_decompress_file(benchmark::State& state) {
    // The packed file is written in pieces, so that making it leaves no high peak behind.
    const std::string piece = input((int)state.range(0)).substr(0, 1 << 20);
    const int pieces = 32;
    std::FILE* f = std::fopen("bench_unpack.pk", "wb");
    z_stream zs = {};
    deflateInit(&zs, Z_DEFAULT_COMPRESSION);
    std::string out(1 << 20, '\0');
    for (int i = 0; i < pieces; i++) {
        zs.next_in = (Bytef*)piece.data();
        zs.avail_in = (uInt)piece.size();
        int flush = i + 1 == pieces ? Z_FINISH : Z_NO_FLUSH;
        do {
            zs.next_out = (Bytef*)&out[0];
            zs.avail_out = (uInt)out.size();
            deflate(&zs, flush);
            std::fwrite(out.data(), 1, out.size() - zs.avail_out, f);
        } while (zs.avail_out == 0);
    }
    deflateEnd(&zs);
    std::fclose(f);
    struct rusage before, after;
    getrusage(RUSAGE_SELF, &before);
    C_ZIP zip;
    for (auto _ : state)
        zip.decompress_file("bench_unpack.pk", "bench_unpack.out");
    getrusage(RUSAGE_SELF, &after);
    std::remove("bench_unpack.pk");
    std::remove("bench_unpack.out");
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)piece.size() * pieces);
    state.counters["peak_growth_kib"] = (double)(after.ru_maxrss - before.ru_maxrss);
}

} // namespace

BENCHMARK(BM_compress)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_decompress)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_decompress_file)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
