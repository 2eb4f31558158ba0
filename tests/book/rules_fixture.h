#pragma once

// A store on a throwaway folder, a clock pinned in Berlin (an hour ahead of
// UTC in winter, two in summer, clocks forward on 29 March 2026) and a record
// of every assignment of the book.

#include "book/store.h"
#include "platform/clock.h"
#include "platform/settings.h"
#include "tests/support/application.h"
#include "tests/support/decimal.h"
#include "tests/support/fakes.h"
#include "tests/support/printers.h"
#include "tests/support/times.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

namespace rules {

class RulesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ensureCoreApplication();
        // Money texts follow the user's locale.
        qputenv("LC_ALL", "en_US.UTF-8");
        ASSERT_TRUE(home.isValid());
        settings = std::make_unique<Settings>(home.filePath(QStringLiteral("settings.ini")));
        store = std::make_unique<Store>(*settings, owner, notifications,
                                        home.filePath(QStringLiteral("data")));
        QObject::connect(store.get(), &Store::bookChanged, [this] {
            // What every observer would see at this assignment. The money
            // file is written after the signal, so it still holds the book
            // of the assignment before.
            books.append(store->book());
            statusAtChange.append(store->status());
            filesAtChange.append(moneyFile());
        });
    }

    // Puts the book in place, then forgets that assignment.
    void start(const Book& book) {
        store->setBook(book);
        books.clear();
        statusAtChange.clear();
        filesAtChange.clear();
    }
    qsizetype assignments() const { return books.size(); }

    QByteArray moneyFile() const {
        QFile f(store->dir() + QStringLiteral("/tillora.json"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // How often the money file changed since start(): once per write, as
    // long as each assignment changed the book.
    int fileWrites() const {
        int writes = 0;
        QList<QByteArray> seen = filesAtChange;
        seen.append(moneyFile());
        for (qsizetype i = 1; i < seen.size(); ++i)
            if (seen[i] != seen[i - 1]) ++writes;
        return writes;
    }

    FixedClock clock{berlinTime(2026, 3, 14, 10, 0), berlinZone()};
    ScopedClock scoped{clock};
    QTemporaryDir home;
    FakeOwnerCheck owner;
    FakeNotificationScheduler notifications;
    std::unique_ptr<Settings> settings;
    std::unique_ptr<Store> store;
    QList<Book> books;               // the book after each assignment
    QList<QString> statusAtChange;   // the status line at each assignment
    QList<QByteArray> filesAtChange; // the money file at each assignment
};

} // namespace rules
