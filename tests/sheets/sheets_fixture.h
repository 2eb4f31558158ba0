#pragma once

// Shared set-up of the sheets' model tests: a store over a throwaway
// folder with fakes for the desktop services, and the clock pinned at
// Wednesday 11 March 2026, 10:00:05.678 in New York (the zone the test
// process runs in), a moment that is not a whole second.

#include "book/money.h"
#include "book/store.h"
#include "platform/clock.h"
#include "platform/settings.h"
#include "tests/support/decimal.h"
#include "tests/support/fakes.h"
#include "tests/support/printers.h"
#include "tests/support/times.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

namespace sheetstest {

// Lets queued work run.
inline void settle() {
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

class SheetsTest : public ::testing::Test {
protected:
    SheetsTest() {
        store = std::make_unique<Store>(settings, owner, notifications,
                                        tmp.filePath(QStringLiteral("data")));
    }

    const Account& checking() const { return store->book().accounts[0]; }
    const Account& savings() const { return store->book().accounts[1]; }

    // Adds a transaction to the first account and returns it as stored.
    Transaction add(const char* payee, Decimal amount, TxKind kind = TxKind::expense,
                    const char* category = "Groceries") {
        Transaction t{.date = newYorkTime(2026, 3, 2, 9, 30),
                      .accountID = checking().id,
                      .amount = amount,
                      .payee = QString::fromUtf8(payee),
                      .category = QString::fromUtf8(category),
                      .kind = kind};
        store->add(t);
        return t;
    }

    void archive(Account account) {
        account.archived = true;
        store->saveAccount(account);
    }

    QTemporaryDir tmp;
    FixedClock clock{newYorkTime(2026, 3, 11, 10, 0, 5, 678), newYorkZone()};
    ScopedClock pin{clock};
    Settings settings{tmp.filePath(QStringLiteral("defaults.ini"))};
    FakeOwnerCheck owner;
    FakeNotificationScheduler notifications;
    std::unique_ptr<Store> store;
};

} // namespace sheetstest
