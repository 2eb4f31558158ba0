#pragma once

// Shared set-up of the screens' model tests: a store over a throwaway
// folder with fakes for the desktop services, the clock pinned at
// Wednesday 11 March 2026, 10:00 in New York (the zone the test process
// runs in), and a few helpers to fill the book.

#include "book/store.h"
#include "platform/clock.h"
#include "platform/settings.h"
#include "tests/support/fakes.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace screenstest {

inline const QTimeZone& newYork() {
    static const QTimeZone zone("America/New_York");
    return zone;
}

// A New York wall-clock time as an instant.
inline QDateTime at(int y, int mo, int d, int h = 12, int mi = 0, int s = 0) {
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s), newYork()).toUTC();
}

inline Decimal dec(const char* text) {
    return *Decimal::parse(std::string_view(text));
}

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

    Transaction tx(const char* payee, const char* amount, const QDateTime& date,
                   TxKind kind = TxKind::expense, int account = 0) {
        Transaction t;
        t.payee = QString::fromUtf8(payee);
        t.amount = dec(amount);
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
    FixedClock clock{at(2026, 3, 11, 10), newYork()};
    ScopedClock pin{clock};
    Settings settings{tmp.filePath(QStringLiteral("defaults.ini"))};
    FakeOwnerCheck owner;
    FakeNotificationScheduler notifications;
    std::unique_ptr<Store> store;
};

} // namespace screenstest
