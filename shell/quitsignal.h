#pragma once

#include <QObject>

class QSocketNotifier;

// A SIGTERM (the desktop session ending, the system shutting down, `kill`)
// ends the event loop as the Quit command does, so that the window and its
// views are taken down before the process exits: by default the signal ends
// the process on the spot, and whatever a view stores as it leaves (a budget
// typed without Return) is lost. One at a time; the signal's default action
// comes back when it goes.
class QuitOnTerminate : public QObject {
public:
    explicit QuitOnTerminate(QObject* parent = nullptr);
    ~QuitOnTerminate() override;
    QuitOnTerminate(const QuitOnTerminate&) = delete;
    QuitOnTerminate& operator=(const QuitOnTerminate&) = delete;

private:
    QSocketNotifier* m_notifier = nullptr;
};
