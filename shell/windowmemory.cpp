/*
 * Chooses where the main window opens from a stored frame and the available screen areas, then
 * keeps that place up to date. Moves, resizes and state changes restart a 400 ms single-shot timer
 * whose timeout saves. Hiding the window saves at once. Quitting saves one last time and then cuts
 * the window's signals off.
 */
#include "shell/windowmemory.h"

#include "platform/settings.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

namespace {
bool canBeGrabbed(const QRect& frame, const QList<QRect>& screens) {
    // Only a 40-point strip along the frame's top is tested. For a frame at x=1900 that is 800
    // wide, on a screen spanning 0–1920, the overlap is 20 wide, below 100, so the frame counts as
    // lost.
    const QRect titleStrip(frame.left(), frame.top(), frame.width(), 40);
    for (const QRect& screen : screens) {
        if (titleStrip.intersected(screen).width() >= 100) return true;
    }
    return false;
}
} // namespace

WindowMemory::Placement WindowMemory::placement(const std::optional<QRect>& stored, bool maximized,
                                                const QList<QRect>& screens, QSize defaultSize,
                                                QSize minimumSize) {
    if (stored && stored->isValid()) {
        QRect frame = *stored;
        // The minimum is applied before the grab test, so the test sees the size the window will
        // really have.
        frame.setSize(frame.size().expandedTo(minimumSize));
        if (canBeGrabbed(frame, screens)) return {frame, maximized};
    }
    // With no screens at all, the default-sized rectangle at the origin stands in for the primary
    // area.
    const QRect primary = screens.isEmpty() ? QRect(QPoint(0, 0), defaultSize) : screens.first();
    // The default is first clipped to the primary area and then grown to the minimum, so the
    // minimum wins when the two conflict.
    QRect frame(QPoint(0, 0), defaultSize.boundedTo(primary.size()).expandedTo(minimumSize));
    frame.moveCenter(primary.center());
    // The stored maximised flag survives only a valid stored frame that was moved back on screen;
    // with no usable stored frame the window opens unmaximised.
    return {frame, stored && stored->isValid() ? maximized : false};
}

WindowMemory::WindowMemory(QWindow* window, Settings& settings, QSize defaultSize)
    : QObject(window), m_window(window), m_settings(settings) {
    if (!window) return;
    QList<QRect> screens;
    // The primary screen goes first because placement falls back to the first entry.
    if (QScreen* primary = QGuiApplication::primaryScreen())
        screens.append(primary->availableGeometry());
    const auto all = QGuiApplication::screens();
    for (QScreen* screen : all)
        if (screen != QGuiApplication::primaryScreen()) screens.append(screen->availableGeometry());

    std::optional<QRect> stored;
    // A missing key stays empty, so the default placement is used rather than an empty rectangle.
    if (settings.contains(frameKey)) stored = settings.value(frameKey).toRect();
    const Placement place = placement(stored, settings.boolValue(maximizedKey), screens,
                                      defaultSize, window->minimumSize());
    window->setGeometry(place.frame);
    m_maximized = place.maximized;

    // Moves and resizes come in bursts; the place is kept once they settle.
    m_settle.setSingleShot(true);
    m_settle.setInterval(400);
    connect(&m_settle, &QTimer::timeout, this, &WindowMemory::save);
    auto settleSoon = [this] { m_settle.start(); };
    // Each geometry or state change restarts the timer, so a burst of them ends in a single save.
    connect(window, &QWindow::xChanged, this, settleSoon);
    connect(window, &QWindow::yChanged, this, settleSoon);
    connect(window, &QWindow::widthChanged, this, settleSoon);
    connect(window, &QWindow::heightChanged, this, settleSoon);
    connect(window, &QWindow::windowStateChanged, this, settleSoon);
    // Closing the window hides it before the application quits.
    connect(window, &QWindow::visibleChanged, this, [this](bool visible) {
        if (!visible) save();
    });
    // The last word: what the window goes through while it is torn down
    // afterwards is not the user's doing.
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] {
        save();
        // Teardown after quitting would fire these signals again; with no connections left, it
        // cannot overwrite the place just saved.
        if (m_window) disconnect(m_window, nullptr, this, nullptr);
    });
}

void WindowMemory::show() {
    if (!m_window) return;
    if (m_maximized)
        m_window->showMaximized();
    else
        m_window->show();
}

void WindowMemory::save() {
    // Stops any pending settle, so a direct save is not followed by a redundant timed one.
    m_settle.stop();
    if (!m_window) return;
    const Qt::WindowStates states = m_window->windowStates();
    // Minimised, the window keeps its place; maximised or full screen, it
    // keeps the frame it will return to.
    if (states & Qt::WindowMinimized) return;
    const bool maximized = states & (Qt::WindowMaximized | Qt::WindowFullScreen);
    // While the window is maximised or full screen, the stored frame keeps the last normal
    // geometry; only the flag changes.
    if (!maximized) m_settings.setValue(frameKey, m_window->geometry());
    m_settings.setValue(maximizedKey, maximized);
    m_settings.sync();
}
