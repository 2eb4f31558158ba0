#pragma once

#include "book/store.h"

#include <QDateTime>

// A small book around a fixed "now": accounts with balances, a few
// transactions, bills (two overdue, one due soon, one far off, one
// inactive) and royalties (expected and received).
void seedBook(Store& store, const QDateTime& now);
