#pragma once

#include <QObject>
#include <QTimer>

#include <chrono>

class Store;

// What a launch does once its window is up: ask once for permission to show
// notifications and schedule the first reminders. Asking opens the session
// bus, which waits for the bus daemon (and starts one where none runs), so
// the window's first frame goes first; a window that draws nothing (one
// minimised at once) waits no longer than `atLatest` after launch.
class FirstNotifications : public QObject {
    Q_OBJECT
public:
    FirstNotifications(Store& store, std::chrono::milliseconds atLatest, QObject* parent = nullptr);

    // The window drew a frame.
    void frameDrawn();
    // Launch finished: the window exists and the event loop runs.
    void launchFinished();
    // Whether the time allowed for a first frame is still running; it runs
    // out whether the frame came or not.
    bool deadlineAhead() const { return m_deadline.isActive(); }

private:
    void ask();

    Store& m_store;
    QTimer m_deadline;
    bool m_drawn = false;
    bool m_launched = false;
    bool m_asked = false;
};
