#include "shell/firstnotifications.h"

#include "book/store.h"

FirstNotifications::FirstNotifications(Store& store, std::chrono::milliseconds atLatest,
                                       QObject* parent)
    : QObject(parent), m_store(store) {
    m_deadline.setSingleShot(true);
    m_deadline.setInterval(atLatest);
    connect(&m_deadline, &QTimer::timeout, this, &FirstNotifications::ask);
}

void FirstNotifications::frameDrawn() {
    if (m_drawn) return;
    m_drawn = true;
    // Once the event loop has finished with the frame.
    if (m_launched) QMetaObject::invokeMethod(this, &FirstNotifications::ask, Qt::QueuedConnection);
}

void FirstNotifications::launchFinished() {
    if (m_launched) return;
    m_launched = true;
    if (m_drawn)
        ask();
    else
        m_deadline.start();
}

void FirstNotifications::ask() {
    // The first frame and the deadline both come when the frame is drawn
    // in time: the desktop is asked at the first of them only.
    if (m_asked) return;
    m_asked = true;
    m_store.requestNotifications();
    m_store.scheduleReminders();
}
