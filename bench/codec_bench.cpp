#include "bench/bench_support.h"
#include "book/codec.h"
#include "platform/atomicfile.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>

#include <fcntl.h>
#include <unistd.h>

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

// ---- Saving at 1,000,000 transactions ---------------------------------------
// Run the two interleaved for pairs taken one right after the other:
//   codec_bench --benchmark_filter=Save --benchmark_repetitions=15
//       --benchmark_enable_random_interleaving=true
// TILLORA_SAVE_FOLDER names the folder to save in (the temporary folder by
// default), so that the disk the figures are about can be chosen.

const Book& millionBook() {
    static const Book b = generatedBook(GeneratedBookSize{.transactions = 1'000'000});
    return b;
}

const QString& saveFolder() {
    static QTemporaryDir dir(qEnvironmentVariableIsSet("TILLORA_SAVE_FOLDER")
                                 ? qEnvironmentVariable("TILLORA_SAVE_FOLDER") +
                                       QStringLiteral("/codec_bench-XXXXXX")
                                 : QString());
    static const QString path = dir.path();
    return path;
}

// A save as the store makes it: the document goes to a new file beside the
// money file as it is written, is flushed, and replaces the money file.
bool save(const QString& path, QString* error) {
    return AtomicFile::write(
        path,
        [&](const AtomicFile::Sink& sink) { return MoneyFile::encode(millionBook(), sink, error); },
        AtomicFile::Options{.mode = 0600, .releaseLaterFrom = 1 << 20}, error);
}

// The floor any save pays: the same bytes written to a fresh file in the
// same folder in one write, and flushed.
bool floorSave(const QByteArray& path, const QByteArray& document) {
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    qsizetype done = 0;
    while (fd >= 0 && done < document.size()) {
        const ssize_t n = ::write(fd, document.constData() + done, size_t(document.size() - done));
        if (n <= 0) break;
        done += n;
    }
    const bool ok = fd >= 0 && done == document.size() && ::fdatasync(fd) == 0;
    if (fd >= 0) ::close(fd);
    return ok;
}

// A save and its floor one right after the other, as one pair per
// repetition; the median of the repetitions' "ratio" is the figure:
//   codec_bench --benchmark_filter=SaveAgainstFloor --benchmark_repetitions=21
void BM_SaveAgainstFloor(benchmark::State& state) {
    static const QByteArray document = MoneyFile::encode(millionBook()).value();
    const QString path = saveFolder() + QStringLiteral("/tillora.json");
    const QByteArray floorPath = QFile::encodeName(saveFolder() + QStringLiteral("/floor.json"));
    double saved = 0, floor = 0;
    for (auto _ : state) {
        QString error;
        const auto start = std::chrono::steady_clock::now();
        if (!save(path, &error)) state.SkipWithError(qPrintable(error));
        const auto between = std::chrono::steady_clock::now();
        // The replaced file is freed on a worker thread, out of the save's
        // way; it must not slow the floor down either.
        AtomicFile::waitForReleases();
        const auto floorStart = std::chrono::steady_clock::now();
        if (!floorSave(floorPath, document)) state.SkipWithError("the floor could not be written");
        const auto end = std::chrono::steady_clock::now();
        ::unlink(floorPath.constData());
        saved += std::chrono::duration<double, std::milli>(between - start).count();
        floor += std::chrono::duration<double, std::milli>(end - floorStart).count();
    }
    state.counters["save_ms"] = saved / double(state.iterations());
    state.counters["floor_ms"] = floor / double(state.iterations());
    state.counters["ratio"] = saved / floor;
    state.counters["MB"] = double(document.size()) / 1e6;
}
BENCHMARK(BM_SaveAgainstFloor)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
