/*
 * Rebuilds the desktop's pending bill reminders. request stores the latest bills and restarts a
 * quiet timer. When the timer fires, submit moves those bills into a job on a one-thread pool, and
 * the job calls rebuild unless a later request has marked it cancelled. rebuild clears everything
 * pending, then adds up to two reminders per bill. The outstanding counter counts jobs that are
 * queued or running, and isIdle reads it together with the timer.
 */
#include "book/reminders.h"

#include "book/money.h"
#include "platform/clock.h"
#include "platform/timers.h"

#include <QMutex>
#include <QMutexLocker>
#include <QRunnable>
#include <QThreadPool>

#include <atomic>

namespace {

constexpr qsizetype kMaxBills = 30;

QString title(const Bill& bill, qint64 days) {
    // For example, 1 gives "due in 1 day" and 3 gives "due in 3 days".
    if (days == 0) return bill.name + QStringLiteral(" is due today");
    return bill.name + QStringLiteral(" is due in ") + QString::number(days) +
           (days == 1 ? QStringLiteral(" day") : QStringLiteral(" days"));
}

QString body(const Bill& bill, const CurrencyFormatter& formatter) {
    return formatter.format(bill.amount) +
           (bill.autopay ? QStringLiteral(" · autopay is on")
                         : QStringLiteral(" · open Tillora to mark it paid"));
}

} // namespace

void ReminderRebuilder::rebuild(NotificationScheduler& scheduler, const QList<Bill>& activeBills,
                                const QString& currencyCode) {
    scheduler.removeAllPending();
    if (activeBills.isEmpty()) return;
    // The shared formatter of Money belongs to the main thread.
    const CurrencyFormatter formatter(currencyCode);
    // Takes the first 30 bills in the order given, so with due order the soonest ones win.
    for (const Bill& bill : activeBills.first(std::min(activeBills.size(), kMaxBills))) {
        // Every bill gets a reminder on its due day (offset 0); with remindDays 3 it also gets one
        // 3 days earlier, while 0 or less adds nothing.
        QList<qint64> offsets{0};
        if (bill.remindDays >= 1) offsets.append(bill.remindDays);
        for (const qint64 days : offsets) {
            const QDateTime day = Cal::addDays(bill.due, -days);
            if (!day.isValid()) continue;
            QDateTime fire = Cal::at(Cal::day(day), QTime(9, 0));
            // If 9:00 on that day gives no valid time, the reminder fires at the shifted due time
            // instead.
            if (!fire.isValid()) fire = day;
            // Times already past are skipped, so a bill due tomorrow with remindDays 3 gets only
            // its due-day reminder.
            if (fire <= Cal::now()) continue;
            const QDateTime wall = Cal::local(fire);
            // Upper-case id, a dash, then the offset, so each bill and offset pair has its own
            // identifier.
            scheduler.add(NotificationRequest{
                .identifier = bill.id.toString(QUuid::WithoutBraces).toUpper() + QLatin1Char('-') +
                              QString::number(days),
                .title = title(bill, days),
                .body = body(bill, formatter),
                .day = wall.date(),
                .hour = wall.time().hour(),
                .minute = wall.time().minute(),
            });
        }
    }
}

// A queued rebuild. It checks at its start whether a later request has
// replaced it while it waited for its turn.
struct ReminderRebuilderJob final : QRunnable {
    NotificationScheduler* scheduler;
    QList<Bill> bills;
    QString currencyCode;
    std::shared_ptr<std::atomic<bool>> cancelled = std::make_shared<std::atomic<bool>>(false);
    std::shared_ptr<std::atomic<int>> outstanding;

    void run() override {
        // The flag is read only here, so a job that has already started runs to its end.
        if (!cancelled->load()) ReminderRebuilder::rebuild(*scheduler, bills, currencyCode);
        // Decremented even for a cancelled job, so outstanding returns to zero.
        outstanding->fetch_sub(1);
    }
};

struct ReminderRebuilder::Impl {
    NotificationScheduler& scheduler;
    std::unique_ptr<QuietTimer> timer;
    // One worker thread of low priority: rebuilds run one at a time, in the
    // order they were requested.
    QThreadPool pool;
    QList<Bill> bills;
    QString currencyCode;
    std::shared_ptr<std::atomic<bool>> lastCancelled;
    std::shared_ptr<std::atomic<int>> outstanding = std::make_shared<std::atomic<int>>(0);

    explicit Impl(NotificationScheduler& s) : scheduler(s) {}

    void submit() {
        auto* job = new ReminderRebuilderJob;
        job->scheduler = &scheduler;
        job->bills = std::move(bills);
        job->currencyCode = currencyCode;
        job->outstanding = outstanding;
        bills.clear();
        // Keeps the newest job's flag so that the next request can cancel it.
        lastCancelled = job->cancelled;
        // Counted before the job starts, so isIdle never sees zero while a job waits in the pool.
        outstanding->fetch_add(1);
        pool.start(job);
    }
};

ReminderRebuilder::ReminderRebuilder(NotificationScheduler& scheduler,
                                     std::chrono::milliseconds quiet)
    : d(std::make_unique<Impl>(scheduler)) {
    // One thread runs the jobs one at a time, in order.
    d->pool.setMaxThreadCount(1);
    d->pool.setThreadPriority(QThread::LowPriority);
    // The callback holds the raw Impl pointer, which stays valid because d outlives the timer it
    // owns.
    d->timer = Timers::current().quietTimer(quiet, [impl = d.get()] { impl->submit(); });
}

ReminderRebuilder::~ReminderRebuilder() {
    // A change made just before the program ends still reaches the desktop's
    // reminders.
    if (d->timer->isActive()) {
        d->timer->stop();
        d->submit();
    }
    d->pool.waitForDone();
}

void ReminderRebuilder::request(QList<Bill> activeBills, const QString& currencyCode) {
    // Cancels only the job already submitted; bills still waiting on the timer are simply replaced
    // below.
    if (d->lastCancelled) d->lastCancelled->store(true);
    d->bills = std::move(activeBills);
    d->currencyCode = currencyCode;
    d->timer->start();
}

bool ReminderRebuilder::isIdle() const {
    // Idle needs both: no timer waiting and no job queued or running.
    return !d->timer->isActive() && d->outstanding->load() == 0;
}
