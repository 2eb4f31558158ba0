#include "bench/bench_support.h"
#include "book/codec.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

const Book& book() {
    static const Book b = generatedBook();
    return b;
}

const QByteArray& document() {
    static const QByteArray bytes = MoneyFile::encode(book()).value();
    return bytes;
}

void setCounters(benchmark::State& state, qsizetype bytes) {
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes);
    state.counters["transactions"] = double(book().transactions.size());
    state.counters["MB"] = double(bytes) / 1e6;
}

// The first decode of the process: the one a launch pays, with the
// parser's buffers still to be grown. One sample, so read it as a rough
// figure.
void BM_DecodeFirstInProcess(benchmark::State& state) {
    const QByteArray& bytes = document();
    for (auto _ : state) {
        auto decoded = MoneyFile::decode(bytes);
        if (!decoded) state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(decoded);
    }
    setCounters(state, bytes.size());
}
BENCHMARK(BM_DecodeFirstInProcess)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Decode(benchmark::State& state) {
    const QByteArray& bytes = document();
    for (auto _ : state) {
        auto decoded = MoneyFile::decode(bytes);
        if (!decoded) state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(decoded);
    }
    setCounters(state, bytes.size());
}
BENCHMARK(BM_Decode)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Encode(benchmark::State& state) {
    const Book& b = book();
    qsizetype size = 0;
    for (auto _ : state) {
        auto encoded = MoneyFile::encode(b);
        if (!encoded) state.SkipWithError("encode failed");
        size = encoded->size();
        benchmark::DoNotOptimize(encoded);
    }
    setCounters(state, size);
}
BENCHMARK(BM_Encode)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
