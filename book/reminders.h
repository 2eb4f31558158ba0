#pragma once

#include "book/records.h"
#include "platform/notifications.h"

#include <QList>
#include <QString>

#include <chrono>
#include <memory>

// Rebuilds the pending bill reminders off the main thread, one quiet second
// after the last request. It works on its own copy of the bills and never
// touches the store.
class ReminderRebuilder {
public:
    // `quiet`: how long after the last request the rebuild starts, on a timer
    // of the source installed now (Timers::current()).
    explicit ReminderRebuilder(NotificationScheduler& scheduler,
                               std::chrono::milliseconds quiet = std::chrono::seconds(1));
    // A rebuild still waiting out its quiet time runs before this returns,
    // and one that runs is waited for.
    ~ReminderRebuilder();
    ReminderRebuilder(const ReminderRebuilder&) = delete;
    ReminderRebuilder& operator=(const ReminderRebuilder&) = delete;

    // Main thread only. Cancels the pending rebuild (one that already runs
    // goes on to its end) and queues a rebuild over `activeBills` (due order)
    // to start after the quiet time; amounts are written in `currencyCode`.
    void request(QList<Bill> activeBills, const QString& currencyCode);

    // Main thread only. True when no rebuild waits out its quiet time, waits
    // for its turn or runs.
    bool isIdle() const;

    // The rebuild itself: remove all pending requests, then add the reminders
    // of the first 30 bills that still lie ahead. Runs on any thread.
    static void rebuild(NotificationScheduler& scheduler, const QList<Bill>& activeBills,
                        const QString& currencyCode);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
