#pragma once

#include <QDate>
#include <QString>

#include <functional>

// One local notification, fired once at a wall-clock time in the user's
// time zone; the identifier names it, so adding one with an identifier that
// is already pending replaces it.
struct NotificationRequest {
    QString identifier;
    QString title;
    QString body;
    // The trigger: year, month and day, hour and minute, local time.
    QDate day;
    int hour = 0;
    int minute = 0;

    bool operator==(const NotificationRequest&) const = default;
};

// The desktop's notification service as the reminders need it. Every member
// may be called from any thread.
class NotificationScheduler {
public:
    virtual ~NotificationScheduler() = default;
    // Asks whether notifications can be shown; the answer may arrive later,
    // on any thread.
    virtual void requestPermission(std::function<void(bool)> done) = 0;
    // Forgets every pending request of the application; notifications that
    // were shown already stay.
    virtual void removeAllPending() = 0;
    virtual void add(const NotificationRequest& request) = 0;
};
