// The bank import's load on the category guess: one guess per new line of a
// statement against the whole book. Index build plus 10,000 guesses against
// 100,000 transactions should stay under 20 ms, for a book that repeats its
// merchants as books do and for one where no payee text ever repeats.
#include "book/autocategory.h"

#include <benchmark/benchmark.h>

#include <random>

namespace {

constexpr int kHistory = 100'000;
constexpr int kGuesses = 10'000;

struct Data {
    QList<Transaction> history;
    QStringList payees; // the lines of the imported statements
    QList<Decimal> amounts;
};

// A book of generated merchants as bank statements spell them: mixed case,
// store numbers, some with keywords, some transfers; and statement lines of
// which most name a merchant already in the book (in the bank's upper case)
// and the rest are new.
Data makeData(int distinctPayees) {
    std::mt19937 rng(424242);
    auto pick = [&](int n) { return int(std::uniform_int_distribution<int>(0, n - 1)(rng)); };
    const QStringList words{"Corner", "Market", "Blue",   "Harbor",  "Cafe",   "North",
                            "Supply", "Studio", "Lane",   "Depot",   "Garden", "Union",
                            "Shell",  "Kroger", "Rent",   "Spotify", "Fee",    "Direct Dep",
                            "Oak",    "Bistro", "Tavern", "Pixel",   "Works",  "Hall"};
    const QStringList categories{"Groceries", "Dining out", "Shopping",      "Transfer",
                                 "Car & gas", "Health",     "Subscriptions", "Other spending"};
    auto merchant = [&](int i) {
        return words[pick(int(words.size()))] + ' ' + words[pick(int(words.size()))] + " #" +
               QString::number(i);
    };

    QStringList pool;
    for (int i = 0; i < distinctPayees; ++i)
        pool << merchant(i);
    const Decimal amount = Decimal::fromParts(-1999, 2);

    Data data;
    data.history.reserve(kHistory);
    for (int i = 0; i < kHistory; ++i) {
        Transaction tx;
        tx.payee = pool[pick(int(pool.size()))];
        tx.category = categories[pick(int(categories.size()))];
        tx.amount = amount;
        data.history.append(tx);
    }
    for (int i = 0; i < kGuesses; ++i) {
        data.payees << (pick(10) < 6 ? pool[pick(int(pool.size()))].toUpper()
                                     : merchant(distinctPayees + i));
        data.amounts << Decimal::fromParts(pick(2) ? 2500 : -2500, 2);
    }
    return data;
}

void importGuesses(benchmark::State& state, const Data& data) {
    for (auto _ : state) {
        const AutoCategory::Index index(data.history);
        for (int i = 0; i < kGuesses; ++i)
            benchmark::DoNotOptimize(index.guess(data.payees[i], data.amounts[i]));
    }
}

void BM_IndexedImport(benchmark::State& state) {
    static const Data data = makeData(3'000);
    importGuesses(state, data);
}
BENCHMARK(BM_IndexedImport)->Unit(benchmark::kMillisecond);

// The worst book for the index: no payee text repeats.
void BM_IndexedImportAllDistinct(benchmark::State& state) {
    static const Data data = makeData(kHistory);
    importGuesses(state, data);
}
BENCHMARK(BM_IndexedImportAllDistinct)->Unit(benchmark::kMillisecond);

// For comparison: the plain walk, 100 guesses (a hundredth of the import).
void BM_WalkHundredGuesses(benchmark::State& state) {
    static const Data data = makeData(3'000);
    for (auto _ : state) {
        for (int i = 0; i < 100; ++i)
            benchmark::DoNotOptimize(
                AutoCategory::guess(data.payees[i], data.amounts[i], data.history));
    }
}
BENCHMARK(BM_WalkHundredGuesses)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
