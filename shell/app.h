#pragma once

#include "shell/firstnotifications.h"
#include "shell/lockmodel.h"
#include "shell/quitsignal.h"

#include "book/store.h"
#include "platform/desktop/pamownercheck.h"
#include "platform/desktop/singleinstance.h"
#include "platform/notifications.h"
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
// sure it is the one that writes the data folder, or that nobody can write
// it now (then it keeps the book in memory until it can); a copy that is
// not hands over to the one that is and ends, having built and read
// nothing, and a copy that cannot reach that one, or cannot make sure,
// reads nothing either and says why.
class TilloraApp : public QObject {
    Q_OBJECT
public:
    // `writer` decides whether this copy writes the data folder; none means
    // folderLock(). `notifications`: the desktop's notification service when
    // none is given.
    explicit TilloraApp(std::unique_ptr<SingleWriter> writer = {},
                        std::unique_ptr<NotificationScheduler> notifications = {});
    ~TilloraApp() override;

    // The application folder "VLQ Tillora" in dataHome(), copied from its old
    // name on a first start and made when missing, and the lock file there
    // that makes one copy its writer.
    static std::unique_ptr<SingleWriter> folderLock();
    // Whether a copy that claims with `writer` is to show the book, as far
    // as can be told before the application object exists: it holds the
    // lock, or nobody can hold it now, and no older copy answers. Only such
    // a copy reads the book ahead.
    static bool showsTheBook(SingleWriter& writer);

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

    // True when this copy is to show the book: as the data folder's one
    // writer, or from memory while nobody can write it. False when it has
    // asked another copy to come forward, or tells the user why it shows no
    // book, and is ending.
    bool claimTheBook(std::unique_ptr<SingleWriter> writer);
    // Why this copy shows no book, in a small window of its own (`heading`
    // may be empty); the program ends with `status` when it closes.
    void tellAndEnd(const QString& title, const QString& heading, const QString& message,
                    int status);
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
    std::unique_ptr<NotificationScheduler> m_notifications;
    std::unique_ptr<SingleWriter> m_writer; // claimed by m_store before each save
    std::unique_ptr<SingleInstance> m_single;
    std::unique_ptr<Store> m_store;
    std::unique_ptr<FirstNotifications> m_firstNotifications; // asks through m_store
    std::unique_ptr<NoticeModel> m_notices;
    QQmlApplicationEngine m_engine;
    QPointer<QQuickWindow> m_window;
    QPointer<QQuickWindow> m_notOpened;
    int m_notOpenedStatus = 1;
    QuitOnTerminate m_terminate;
    static constexpr std::chrono::milliseconds kNotifyAtLatest{2000}; // after launch finished
};
