#pragma once

// Shared set-up of the screens' model tests: a store over a throwaway
// folder with fakes for the desktop services, the clock pinned at
// Wednesday 11 March 2026, 10:00 in New York (the zone the test process
// runs in), and a few helpers to fill the book.

#include "book/store.h"
#include "platform/clock.h"
#include "platform/settings.h"
#include "tests/support/decimal.h"
#include "tests/support/fakes.h"
#include "tests/support/printers.h"
#include "tests/support/times.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

namespace screenstest {

// Lets queued work (the models' once-per-turn recompute) run.
inline void settle() {
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

class ScreensTest : public ::testing::Test {
protected:
    ScreensTest() {
        store = std::make_unique<Store>(settings, owner, notifications,
                                        tmp.filePath(QStringLiteral("data")));
    }

    QList<Account> accounts() const { return store->book().accounts; }

    Transaction tx(const char* payee, Decimal amount, const QDateTime& date,
                   TxKind kind = TxKind::expense, int account = 0) {
        Transaction t;
        t.payee = QString::fromUtf8(payee);
        t.amount = amount;
        t.date = date;
        t.kind = kind;
        t.category = QStringLiteral("Groceries");
        t.accountID = store->book().accounts.value(account).id;
        return t;
    }
    // Adds it and returns it as stored.
    Transaction add(const Transaction& t) {
        store->add(t);
        return t;
    }

    QTemporaryDir tmp;
    FixedClock clock{newYorkTime(2026, 3, 11, 10), newYorkZone()};
    ScopedClock pin{clock};
    Settings settings{tmp.filePath(QStringLiteral("defaults.ini"))};
    FakeOwnerCheck owner;
    FakeNotificationScheduler notifications;
    std::unique_ptr<Store> store;
};

} // namespace screenstest
