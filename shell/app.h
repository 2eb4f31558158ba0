#pragma once

#include "shell/firstnotifications.h"
#include "shell/lockmodel.h"
#include "shell/quitsignal.h"

#include "book/store.h"
#include "platform/desktop/dbusnotificationscheduler.h"
#include "platform/desktop/pamownercheck.h"
#include "platform/desktop/singleinstance.h"
#include "platform/settings.h"
#include "platform/singlewriter.h"

#include <QObject>
#include <QPointer>
#include <QQmlApplicationEngine>

#include <memory>
#include <thread>

class NoticeModel;
class QQmlComponent;
class QQuickWindow;

// The application: start-up in its fixed order and what happens once
// launching has finished. Made by main() after the self-test switch, once
// the QGuiApplication exists; it holds the one store until the process ends.
// The store is made in the event loop's first turns, once the window's
// types are read, and before the window. Before any of that, the copy makes
// sure it is the one that writes the data folder; a copy that is not hands
// over to the one that is and ends, having built and read nothing, and a
// copy that cannot make sure reads nothing either and says why.
class TilloraApp : public QObject {
    Q_OBJECT
public:
    // `writer` decides whether this copy writes the data folder; none means
    // the lock file in the application folder.
    explicit TilloraApp(std::unique_ptr<SingleWriter> writer = {});
    ~TilloraApp() override;

    // The kit's two hooks: its colours follow the user's look, and its help
    // opener shows the help window at the first chapter.
    static void connectKit();
    // $XDG_DATA_HOME, or ~/.local/share when that is unset or not absolute.
    static QString dataHome();

    QQuickWindow* mainWindow() const;

Q_SIGNALS:
    // The main window has drawn its first frame.
    void firstFrame();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Opens the session bus on a thread of its own, joined when the
    // application ends (see the constructor).
    struct BusAhead {
        BusAhead();
        ~BusAhead();
        std::thread thread;
    };

    // True when this copy is to run as the data folder's one writer; false
    // when it has asked the one that writes to come forward and is ending.
    bool becomeTheWriter(std::unique_ptr<SingleWriter> writer);
    // No lock, and no copy that holds one: the user is told so in a window
    // of its own, naming the lock file, and the program ends when it closes.
    void refuseToOpen();
    // Launch finished: the window shows, the copy asks for notifications
    // and schedules the first reminders.
    void launchFinished();
    void raise();
    // The window's types are read: the store, then the window.
    void typesRead(QQmlComponent* component);
    void makeStore();
    void buildWindow(QQmlComponent* component);

    BusAhead m_busAhead; // first: it starts before anything else is made
    Settings m_settings;
    LockModel m_lock;
    PamOwnerCheck m_owner;
    DBusNotificationScheduler m_notifications;
    std::unique_ptr<Store> m_store;
    std::unique_ptr<FirstNotifications> m_firstNotifications; // asks through m_store
    std::unique_ptr<NoticeModel> m_notices;
    std::unique_ptr<SingleWriter> m_writer;
    std::unique_ptr<SingleInstance> m_single;
    QQmlApplicationEngine m_engine;
    QPointer<QQuickWindow> m_window;
    QPointer<QQuickWindow> m_refusal;
    QuitOnTerminate m_terminate;
    static constexpr std::chrono::milliseconds kNotifyAtLatest{2000}; // after launch finished
};
