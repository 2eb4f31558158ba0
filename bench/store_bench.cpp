// The store's costs on a book of 10,000 and of 100,000 transactions: one whole atomic save, an add
// (two saves and a sort), and the totals the header and the charts ask for.

#include "bench/bench_support.h"
#include "book/codec.h"
#include "book/store.h"
#include "platform/clock.h"
#include "platform/settings.h"
#include "tests/support/fakes.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <map>
#include <memory>

namespace {

// A store loaded from a money file that holds the generated book, in a
// throwaway folder, with the clock pinned where the book was made.
struct Fixture {
    QTemporaryDir tmp;
    FixedClock clock{generatedBookNow(), QTimeZone("America/New_York")};
    ScopedClock scoped{clock};
    FakeOwnerCheck owner;
    FakeNotificationScheduler notifications;
    Settings settings{tmp.filePath(QStringLiteral("settings.ini"))};
    std::unique_ptr<Store> store;

    explicit Fixture(int transactions) {
        const QString dir = tmp.filePath(QStringLiteral("VLQ Tillora"));
        QDir().mkpath(dir);
        QFile file(dir + QStringLiteral("/tillora.json"));
        if (!file.open(QIODevice::WriteOnly) ||
            file.write(*MoneyFile::encode(
                generatedBook(GeneratedBookSize{.transactions = transactions}))) < 0)
            qFatal("cannot write the benchmark's money file");
        file.close();
        store = std::make_unique<Store>(settings, owner, notifications, tmp.path());
    }
};

// One store per book size, made on first use and kept for the run.
std::map<int, std::unique_ptr<Fixture>> g_fixtures;

Fixture& fixture(const benchmark::State& state) {
    auto& f = g_fixtures[int(state.range(0))];
    if (!f) f = std::make_unique<Fixture>(int(state.range(0)));
    return *f;
}

void BM_SaveWholeBook(benchmark::State& state) {
    Store& store = *fixture(state).store;
    // Replacing a transaction by itself is one assignment: one encode and one
    // atomic write of the whole file, nothing else of note.
    const Transaction t = store.book().transactions[store.book().transactions.size() / 2];
    for (auto _ : state)
        store.update(t);
    if (!store.saveError().isEmpty()) state.SkipWithError(qPrintable(store.saveError()));
    state.counters["bytes"] = double(QFileInfo(store.dir() + "/tillora.json").size());
}
BENCHMARK(BM_SaveWholeBook)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The disk's floor for a save: the same bytes written over a file of the
// same size and flushed, as `dd conv=fsync` does it (truncate, write,
// fsync), with nothing to encode.
void BM_SaveFloor(benchmark::State& state) {
    Fixture& f = fixture(state);
    const QByteArray bytes = *MoneyFile::encode(f.store->book());
    const QByteArray path = QFile::encodeName(f.tmp.filePath(QStringLiteral("floor.json")));
    for (auto _ : state) {
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        qsizetype done = 0;
        while (fd >= 0 && done < bytes.size()) {
            const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
            if (n <= 0) break;
            done += n;
        }
        if (fd < 0 || done != bytes.size() || ::fsync(fd) != 0) state.SkipWithError("write failed");
        if (fd >= 0) ::close(fd);
    }
    state.counters["bytes"] = double(bytes.size());
}
BENCHMARK(BM_SaveFloor)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_AddTransaction(benchmark::State& state) {
    Store& store = *fixture(state).store;
    const Account account = store.activeAccounts().first();
    for (auto _ : state) {
        store.add(Transaction{.date = generatedBookNow().addDays(-400),
                              .accountID = account.id,
                              .amount = *Decimal::parse(std::string_view("-12.34")),
                              .payee = QStringLiteral("Bench"),
                              .category = QStringLiteral("Groceries")});
    }
}
BENCHMARK(BM_AddTransaction)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_TotalBalance(benchmark::State& state) {
    const Store& store = *fixture(state).store;
    for (auto _ : state)
        benchmark::DoNotOptimize(store.totalBalance());
}
BENCHMARK(BM_TotalBalance)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_Monthly12(benchmark::State& state) {
    const Store& store = *fixture(state).store;
    for (auto _ : state)
        benchmark::DoNotOptimize(store.monthly(12));
}
BENCHMARK(BM_Monthly12)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_fixtures.clear();
    return 0;
}
