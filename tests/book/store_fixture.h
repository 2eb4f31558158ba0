#pragma once

// Shared set-up of the store tests: a throwaway data folder, fakes for the
// desktop services, a pinned clock, zone and locale, and an event loop.

#include "book/store.h"
#include "platform/clock.h"
#include "platform/settings.h"
#include "tests/support/application.h"
#include "tests/support/decimal.h"
#include "tests/support/fakes.h"
#include "tests/support/times.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace storetest {

// Runs the event loop until `done` holds or `ms` have passed; true when it
// holds.
inline bool spinUntil(const std::function<bool()>& done, int ms = 10000) {
    QDeadlineTimer deadline(ms);
    while (!done()) {
        if (deadline.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2);
    }
    return true;
}

inline QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline bool writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// Counts the emissions of one signal for as long as it lives.
class SignalCounter : public QObject {
public:
    template <typename Sender, typename Signal> SignalCounter(const Sender* sender, Signal signal) {
        QObject::connect(sender, signal, this, [this] { ++m_count; });
    }
    int count() const { return m_count; }

private:
    int m_count = 0;
};

class StoreTest : public ::testing::Test {
protected:
    StoreTest() {
        ensureCoreApplication();
        qputenv("LC_ALL", "en_US.UTF-8");
        settings = std::make_unique<Settings>(tmp.filePath(QStringLiteral("settings.ini")));
    }

    QString base() const { return tmp.filePath(QStringLiteral("data")); }
    QString appDir() const { return base() + QStringLiteral("/VLQ Tillora"); }
    QString moneyFile() const { return appDir() + QStringLiteral("/tillora.json"); }
    QString backups() const { return appDir() + QStringLiteral("/Backups"); }

    std::unique_ptr<Store> open() {
        return std::make_unique<Store>(*settings, owner, notifications, base());
    }

    QTemporaryDir tmp;
    // 10 May 2026, 10:00 in New York.
    FixedClock clock{newYorkTime(2026, 5, 10, 10), newYorkZone()};
    ScopedClock scoped{clock};
    FakeOwnerCheck owner;
    FakeNotificationScheduler notifications;
    std::unique_ptr<Settings> settings;
};

} // namespace storetest
