#pragma once

#include "book/records.h"

#include <QDateTime>

// A large, realistic book for benchmarks, the same on every run and every
// machine (fixed seed, no clock, no locale).

struct GeneratedBookSize {
    int transactions = 100'000;
    int accounts = 50;
    int bills = 200;
    int royalties = 200;
};

// The instant the generated book is built around, in UTC: transactions reach
// about three years back from it, bills and royalties fall due around it.
// Benchmarks that need a clock pin it here.
QDateTime generatedBookNow();

// Transactions newest first (some transfer pairs and imported ones with an
// import hash), accounts of every kind (a few archived), bills with and
// without payment history (some inactive), royalties of every status, and
// the built-in categories.
Book generatedBook(const GeneratedBookSize& size = {});
