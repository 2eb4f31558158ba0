// The bill and royalty lists the header and dashboard read at every redraw,
// and the CSV export of a large register.

#include "bench/bench_support.h"
#include "book/store.h"
#include "platform/clock.h"
#include "platform/settings.h"
#include "tests/support/fakes.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimeZone>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// A store holding the generated book, on a throwaway folder, with the clock
// pinned where the book was built.
class StoreBench {
public:
    explicit StoreBench(const GeneratedBookSize& size)
        : clock(generatedBookNow(), QTimeZone("Europe/Berlin")), scoped(clock),
          settings(home.filePath(QStringLiteral("settings.ini"))),
          store(std::make_unique<Store>(settings, owner, notifications,
                                        home.filePath(QStringLiteral("data")))) {
        store->setBook(generatedBook(size));
    }

    FixedClock clock;
    ScopedClock scoped;
    QTemporaryDir home;
    FakeOwnerCheck owner;
    FakeNotificationScheduler notifications;
    Settings settings;
    std::unique_ptr<Store> store;
};

const GeneratedBookSize kManyBillsAndRoyalties{.bills = 1000, .royalties = 1000};

void BM_UpcomingBills14(benchmark::State& state) {
    StoreBench bench(kManyBillsAndRoyalties);
    qsizetype listed = 0;
    for (auto _ : state) {
        const QList<Bill> bills = bench.store->upcomingBills(14);
        listed = bills.size();
        benchmark::DoNotOptimize(bills.constData());
    }
    state.counters["bills"] = double(bench.store->book().bills.size());
    state.counters["listed"] = double(listed);
}
BENCHMARK(BM_UpcomingBills14)->Unit(benchmark::kMicrosecond);

void BM_PendingRoyalties(benchmark::State& state) {
    StoreBench bench(kManyBillsAndRoyalties);
    qsizetype listed = 0;
    for (auto _ : state) {
        const QList<Royalty> royalties = bench.store->pendingRoyalties();
        listed = royalties.size();
        benchmark::DoNotOptimize(royalties.constData());
    }
    state.counters["royalties"] = double(bench.store->book().royalties.size());
    state.counters["listed"] = double(listed);
}
BENCHMARK(BM_PendingRoyalties)->Unit(benchmark::kMicrosecond);

// The whole road: sort a copy, build the text, write, flush to disk, rename.
void BM_ExportCSV100k(benchmark::State& state) {
    StoreBench bench(GeneratedBookSize{});
    const QString path = bench.home.filePath(QStringLiteral("Tillora transactions.csv"));
    for (auto _ : state) {
        QString error;
        if (!bench.store->exportCSV(path, &error)) {
            state.SkipWithError(error.toStdString().c_str());
            break;
        }
    }
    state.counters["transactions"] = double(bench.store->book().transactions.size());
    state.counters["bytes"] = double(QFileInfo(path).size());
}
BENCHMARK(BM_ExportCSV100k)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // The store's reminder rebuild runs on a timer, which wants an
    // application.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
