#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickWindow>
#include <QtQmlIntegration>

class QQmlEngine;

// The one help window of the process. It is made at the first show(), then
// only hidden (by Done or its close button) and shown again, at the same
// size and place, with a fresh view on the chapter asked for.
class TLHelpWindow {
public:
    // The engine that builds the window; set once at start-up, before any
    // show().
    static void setEngine(QQmlEngine* engine);
    // Shows the window at the chapter `page`, in front and active.
    static void show(int page);
    // The window, or none before the first show(); for tests.
    static QQuickWindow* window();
};

// QML singleton `TLHelpWindow`: show(page) from the Help menu.
class TLHelpWindowObject : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(TLHelpWindow)
    QML_SINGLETON
public:
    using QObject::QObject;
    Q_INVOKABLE static void show(int page) { TLHelpWindow::show(page); }
};
