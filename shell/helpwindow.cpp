/*
 * Keeps the process's single help window: it is built from QML at the first show, parented to the
 * engine, and reused after that. The engine and window are held in QPointers, so each reads null
 * once its object is gone, and a later show() builds a new window.
 */
#include "shell/helpwindow.h"

#include "shell/helpmodel.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QScreen>

namespace {
QPointer<QQmlEngine> s_engine;
QPointer<QQuickWindow> s_window;
// Where the user left the window. Closing it with its close button gives up
// the native window, and with it the place the desktop put it at.
QPoint s_position;

QQuickWindow* create() {
    // Until setEngine has run, no window can be made and show() does nothing.
    if (!s_engine) return nullptr;
    QQmlComponent component(s_engine,
                            QUrl(QStringLiteral("qrc:/qt/qml/Tillora/Shell/HelpWindow.qml")));
    auto* window = qobject_cast<QQuickWindow*>(component.create());
    if (!window) {
        qWarning().noquote() << component.errorString();
        return nullptr;
    }
    // C++ ownership keeps the QML engine's collector from deleting the window; with the engine as
    // its parent, the window goes when the engine does.
    QQmlEngine::setObjectOwnership(window, QQmlEngine::CppOwnership);
    window->QObject::setParent(s_engine);
    // The first placement centres the window on the screen's free area: an area centred at (960,
    // 520) and a 600×400 window put its corner at (660, 320).
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        window->setPosition(area.center() - QPoint(window->width() / 2, window->height() / 2));
    }
    s_position = window->position();
    // Moves count only while the window shows, so positions reported while it is hidden do not
    // overwrite the place the user left it at.
    QObject::connect(window, &QWindow::xChanged, window, [window] {
        if (window->isVisible()) s_position = window->position();
    });
    QObject::connect(window, &QWindow::yChanged, window, [window] {
        if (window->isVisible()) s_position = window->position();
    });
    return window;
}
} // namespace

void TLHelpWindow::setEngine(QQmlEngine* engine) {
    s_engine = engine;
}

QQuickWindow* TLHelpWindow::window() {
    return s_window;
}

void TLHelpWindow::show(int page) {
    // The start page is set before rebuild, so a HelpModel made by the rebuilt view starts at
    // `page`.
    HelpModel::setStartPage(page);
    if (!s_window) s_window = create();
    if (!s_window) return;
    QMetaObject::invokeMethod(s_window, "rebuild");
    // Only a hidden window is put back at the saved place; a visible one stays where it is.
    if (!s_window->isVisible()) s_window->setPosition(s_position);
    s_window->show();
    s_window->raise();
    s_window->requestActivate();
}
