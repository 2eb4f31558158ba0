#include "app.h"

#include "helpwindow.h"
#include "noticemodel.h"
#include "shell.h"
#include "windowmemory.h"

#include "appearance/appearance.h"
#include "appearance/kit.h"
#include "appearance/look.h"
#include "appearance/userdefaults.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQuickWindow>
#include <QTimer>
#include <QtGui/qguiapplication_platform.h>

#include <dlfcn.h>

namespace {

// On X11 the server fills a window with its background from the moment it
// is mapped until the program first draws in it; Qt gives its windows none,
// which shows as black. The look's background goes there instead. Qt loads
// the X connection library for its X platform; it is reached at run time so
// that nothing else links it.
void showBackgroundFirst(QWindow* window, const QColor& color) {
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection()) return;
    void* xcb = dlopen("libxcb.so.1", RTLD_LAZY | RTLD_NOLOAD);
    if (!xcb) return;
    // xcb_change_window_attributes returns a one-number struct, which the
    // calling convention returns as that number.
    using Change = uint32_t (*)(void*, uint32_t, uint32_t, const void*);
    using Flush = int (*)(void*);
    const auto change = reinterpret_cast<Change>(dlsym(xcb, "xcb_change_window_attributes"));
    const auto flush = reinterpret_cast<Flush>(dlsym(xcb, "xcb_flush"));
    if (change && flush) {
        constexpr uint32_t kBackPixel = 2; // XCB_CW_BACK_PIXEL
        const uint32_t pixel = color.rgb() & 0xFFFFFF;
        change(x11->connection(), uint32_t(window->winId()), kBackPixel, &pixel);
        flush(x11->connection());
    }
    dlclose(xcb);
}

} // namespace

TilloraApp::TilloraApp()
    : m_owner([this](const QString& reason, const QString& prompt, bool echo,
                     PamOwnerCheck::Answer answer) {
          m_lock.ask(reason, prompt, echo, std::move(answer));
      }) {
    // The user defaults ("look" among them) exist from here on; the fonts
    // are registered with the rest of the appearance kit.
    Appearance::install(&m_settings);
    connectKit();

    // The window's QML is read and compiled on the engine's loader thread
    // while the store loads; nothing of the window is built before the
    // store exists.
    Shell::prepare(m_engine);
    // The window comes from a component, not from load(), so nothing ties
    // the engine's Qt.quit() to the application unless this does.
    connect(&m_engine, &QQmlEngine::quit, qApp, &QCoreApplication::quit, Qt::QueuedConnection);
    connect(&m_engine, &QQmlEngine::exit, qApp, &QCoreApplication::exit, Qt::QueuedConnection);
    auto* component =
        new QQmlComponent(&m_engine, QUrl(QStringLiteral("qrc:/qt/qml/Tillora/Shell/Main.qml")),
                          QQmlComponent::Asynchronous, this);

    m_notifications.setDesktopEntry(QGuiApplication::desktopFileName());
    m_lock.setOwnerCheck(&m_owner);
    m_store = std::make_unique<Store>(m_settings, m_owner, m_notifications, dataHome());
    Store::setShared(m_store.get());
    m_notices = std::make_unique<NoticeModel>(*m_store);

    if (component->isLoading())
        connect(component, &QQmlComponent::statusChanged, this,
                [this, component] { buildWindow(component); });
    else
        buildWindow(component);
}

void TilloraApp::buildWindow(QQmlComponent* component) {
    if (component->isLoading()) return;
    component->deleteLater();
    QObject* object = component->createWithInitialProperties({
        {QStringLiteral("store"), QVariant::fromValue(m_store.get())},
        {QStringLiteral("lock"), QVariant::fromValue(&m_lock)},
        {QStringLiteral("notices"), QVariant::fromValue(m_notices.get())},
    });
    m_window = qobject_cast<QQuickWindow*>(object);
    if (!m_window) {
        qWarning().noquote() << component->errorString();
        delete object;
        QCoreApplication::exit(1);
        return;
    }
    connect(m_window, &QQuickWindow::frameSwapped, this, &TilloraApp::firstFrame,
            Qt::SingleShotConnection);
    // No black window while the first frame is drawn: the look's background
    // (the window's colour) is what shows first.
    showBackgroundFirst(m_window, m_window->color());
    // What the desktop would call "did finish launching": right after the
    // window exists and the event loop runs.
    QTimer::singleShot(0, this, &TilloraApp::launchFinished);
}

TilloraApp::~TilloraApp() {
    // The views go before the objects they show.
    const auto roots = m_engine.rootObjects();
    for (QObject* root : roots)
        delete root;
}

void TilloraApp::connectKit() {
    VLQKitHost::theme = [] {
        const Settings* settings = UserDefaults::instance();
        const Look& look = Look::named(
            settings ? settings->stringValue(Looks::key, Looks::defaultId) : Looks::defaultId);
        return VQKitTheme(look.bg, look.text, look.muted, look.line, look.accent, look.panelTop,
                          look.panelBottom);
    };
    VLQKitHost::showHelp = [](const QString&) { TLHelpWindow::show(0); };
}

QString TilloraApp::dataHome() {
    const QString xdg = qEnvironmentVariable("XDG_DATA_HOME");
    if (!xdg.isEmpty() && QDir::isAbsolutePath(xdg)) return xdg;
    return QDir::homePath() + QStringLiteral("/.local/share");
}

QQuickWindow* TilloraApp::mainWindow() const {
    return m_window;
}

void TilloraApp::launchFinished() {
    if (!m_single.claim()) {
        QCoreApplication::exit(0);
        return;
    }
    connect(&m_single, &SingleInstance::activationRequested, this, &TilloraApp::raise);
    // Only now, as the one copy that runs: a copy about to hand over must
    // never touch files that the running one may be saving through.
    if (Store* store = Store::shared()) store->sweepLeftovers();
    if (QQuickWindow* window = mainWindow())
        (new WindowMemory(window, m_settings, window->size()))->show();
    if (Store* store = Store::shared()) store->requestNotifications();
    if (Store* store = Store::shared()) store->scheduleReminders();
}

void TilloraApp::raise() {
    QQuickWindow* window = mainWindow();
    if (!window) return;
    if (window->windowState() & Qt::WindowMinimized)
        window->setWindowStates(window->windowStates() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    window->requestActivate();
}
