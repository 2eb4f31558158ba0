// A bank import as the import sheet does it: read a 10,000-line download and
// sort its lines into new, already imported and unreadable ones against a
// 100,000-transaction book, guessing a category for each new line; and the
// largest downloads the reader takes, read and previewed.

#include "bench/bench_support.h"
#include "book/autocategory.h"
#include "csvimport/importer.h"
#include "platform/clock.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimeZone>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace {

constexpr int kLines = 10'000;
constexpr int kAlreadyImported = 2'000; // an earlier download overlapping this one

struct Setup {
    FixedClock clock{generatedBookNow(), QTimeZone("America/New_York")};
    ScopedClock pinned{clock};
    Book book = generatedBook();
    QUuid account;
    QTemporaryDir dir;
    QString path;
    QList<Transaction> history; // the book's transactions plus the earlier import

    Setup() {
        account = book.accounts.first().id;
        path = dir.filePath("bank.csv");
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly)) std::abort();
        file.write(bankFile());
        file.close();

        // The overlap: the first lines of this file came in with an earlier
        // download, and the book holds their import hashes.
        const auto earlier = CSVImporter::fromBytes(bankFile(kAlreadyImported));
        history = book.transactions;
        const AutoCategory::Index index(history);
        const auto first =
            earlier->transactions(account, history, [&](const QString& p, const Decimal& a) {
                return index.guess(p, a);
            });
        history += first.newTransactions;
    }

    // Payees from the book, so that the guess finds earlier ones, with a few
    // quoted commas and a day's worth of lines per date, newest last.
    QByteArray bankFile(int lines = kLines) const {
        QByteArray out = "Account,Everyday Checking ...4821\n"
                         "Statement period,,\n"
                         "Posting Date,Description,Amount,Running Balance\n";
        uint64_t state = 0x5EEDull;
        auto next = [&state] {
            state = state * 6364136223846793005ull + 1442695040888963407ull;
            return state >> 33;
        };
        const QDate last = Cal::day(generatedBookNow());
        for (int i = 0; i < lines; ++i) {
            const QDate day = last.addDays(-(kLines - 1 - i) / 40);
            const Transaction& like = book.transactions.at(qsizetype(next() % 5'000));
            QByteArray payee = like.payee.toUtf8().toUpper();
            if (next() % 10 == 0)
                payee = "\"" + payee + ", STORE #" + QByteArray::number(i % 97) + "\"";
            const qint64 cents = qint64(next() % 10'000) + 1;
            const bool in = next() % 8 == 0;
            out += day.toString("MM/dd/yyyy").toLatin1() + ',' + payee + ',' + (in ? "" : "-") +
                   QByteArray::number(cents / 100) + '.' +
                   QByteArray::number(cents % 100).rightJustified(2, '0') + ",1234.56\n";
        }
        return out;
    }
};

Setup& setup() {
    static Setup s;
    return s;
}

// Everything one import takes: the file, the category index over the book,
// and the sorting of the lines.
void BM_ImportBankFile(benchmark::State& state) {
    Setup& s = setup();
    qint64 added = 0, skipped = 0, bad = 0;
    for (auto _ : state) {
        const auto importer = CSVImporter::load(s.path);
        const AutoCategory::Index index(s.history);
        const auto result =
            importer->transactions(s.account, s.history, [&](const QString& p, const Decimal& a) {
                return index.guess(p, a);
            });
        added = result.newTransactions.size();
        skipped = result.skipped;
        bad = result.bad;
        benchmark::DoNotOptimize(result);
    }
    state.counters["new"] = double(added);
    state.counters["skipped"] = double(skipped);
    state.counters["bad"] = double(bad);
}
BENCHMARK(BM_ImportBankFile)->Unit(benchmark::kMillisecond);

// The parts on their own.
void BM_LoadBankFile(benchmark::State& state) {
    Setup& s = setup();
    for (auto _ : state)
        benchmark::DoNotOptimize(CSVImporter::load(s.path));
}
BENCHMARK(BM_LoadBankFile)->Unit(benchmark::kMillisecond);

void BM_CategoryIndex(benchmark::State& state) {
    Setup& s = setup();
    for (auto _ : state)
        benchmark::DoNotOptimize(AutoCategory::Index(s.history));
}
BENCHMARK(BM_CategoryIndex)->Unit(benchmark::kMillisecond);

void BM_SortLines(benchmark::State& state) {
    Setup& s = setup();
    const auto importer = CSVImporter::load(s.path);
    const AutoCategory::Index index(s.history);
    for (auto _ : state)
        benchmark::DoNotOptimize(
            importer->transactions(s.account, s.history, [&](const QString& p, const Decimal& a) {
                return index.guess(p, a);
            }));
}
BENCHMARK(BM_SortLines)->Unit(benchmark::kMillisecond);

// Large downloads, as big as the reader takes: ordinary lines of about 26
// bytes, and a file of nothing but `",` (one row of cells that never
// ends). Written once into TILLORA_BANK_FILES when that names a folder (so
// that runs in fresh processes measure the reading alone), else into a
// folder of this run.
enum class BankFill { lines, openQuote };

QString largeBankFile(qint64 megabytes, BankFill fill) {
    static QTemporaryDir scratch;
    const QString folder = qEnvironmentVariableIsEmpty("TILLORA_BANK_FILES")
                               ? scratch.path()
                               : qEnvironmentVariable("TILLORA_BANK_FILES");
    const QString path =
        QDir(folder).filePath(QStringLiteral("bank-%1-%2.csv").arg(megabytes).arg(int(fill)));
    if (QFile::exists(path)) return path;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) std::abort();
    const qint64 size = megabytes * 1024 * 1024;
    // Written a block at a time, so that the file's bytes are not in
    // memory when the reader starts.
    QByteArray block;
    if (fill == BankFill::openQuote) {
        while (block.size() < (1 << 20))
            block += "\",";
        for (qint64 written = 0; written < size; written += block.size())
            file.write(block);
        return path;
    }
    uint64_t state = 0xBA4Cull;
    auto next = [&state] {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return state >> 33;
    };
    static const char* const shops[] = {"CAFE", "SHOP", "FUEL", "RENT",
                                        "DELI", "MART", "BAR",  "GYM"};
    QList<QByteArray> days;
    for (int d = 0; d < 1'100; ++d)
        days.append(QDate(2023, 1, 1).addDays(d).toString(QStringLiteral("MM/dd/yyyy")).toLatin1());
    file.write("Date,Description,Amount\n");
    while (file.size() < size) {
        block.clear();
        while (block.size() < (1 << 20)) {
            const qint64 cents = qint64(next() % 10'000) + 1;
            block += days[qsizetype(next() % 1'100)] + ',' + shops[next() % 8] + ' ' +
                     QByteArray::number(next() % 100) + ",-" + QByteArray::number(cents / 100) +
                     '.' + QByteArray::number(cents % 100).rightJustified(2, '0') + '\n';
        }
        // Whole lines only.
        const qint64 room = size - file.size();
        if (block.size() > room) block.truncate(block.lastIndexOf('\n', room - 1) + 1);
        if (block.isEmpty()) break;
        file.write(block);
    }
    return path;
}

// The process's peak resident memory so far, as the kernel keeps it.
double peakMiB() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024;
    return 0;
}

// What the import sheet does with a file it is given: read it and sort its
// lines, making the first eight new transactions for the preview.
void BM_LargeBankFile(benchmark::State& state) {
    FixedClock clock{generatedBookNow(), QTimeZone("America/New_York")};
    ScopedClock pinned{clock};
    const QString path = largeBankFile(state.range(0), BankFill(state.range(1)));
    const QUuid account = QUuid::createUuid();
    const QList<Transaction> book;
    qint64 added = 0, bad = 0, rows = 0;
    for (auto _ : state) {
        const auto importer = CSVImporter::load(path);
        if (!importer) std::abort();
        const AutoCategory::Index index(book);
        const auto preview = importer->preview(
            account, book, [&](const QString& p, const Decimal& a) { return index.guess(p, a); },
            8);
        rows = importer->rowCount();
        added = preview->added;
        bad = preview->bad;
        benchmark::DoNotOptimize(preview);
    }
    state.counters["rows"] = double(rows);
    state.counters["new"] = double(added);
    state.counters["bad"] = double(bad);
    state.counters["peak_MiB"] = peakMiB();
}
BENCHMARK(BM_LargeBankFile)
    ->ArgNames({"MB", "openQuote"})
    ->Args({1, 0})
    ->Args({8, 0})
    ->Args({60, 0})
    ->Args({60, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

} // namespace

BENCHMARK_MAIN();
