#include "shell/app.h"

#include "shell/helpwindow.h"
#include "shell/noticemodel.h"
#include "shell/shell.h"
#include "shell/windowmemory.h"

#include "appearance/appearance.h"
#include "appearance/kit.h"
#include "appearance/look.h"
#include "appearance/userdefaults.h"
#include "platform/atomicfile.h"
#include "platform/desktop/dbusnotificationscheduler.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDir>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQuickWindow>
#include <QTimer>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

namespace {

// On X11 the server fills a window with its background from the moment it
// is mapped until the program first draws in it; Qt gives its windows none,
// which shows as black. The look's background goes there instead.
void showBackgroundFirst(QWindow* window, const QColor& color) {
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection()) return;
    const uint32_t pixel = color.rgb() & 0xFFFFFF;
    xcb_change_window_attributes(x11->connection(), xcb_window_t(window->winId()),
                                 XCB_CW_BACK_PIXEL, &pixel);
    xcb_flush(x11->connection());
}

const QString kFolderName = QStringLiteral("VLQ Tillora");

QString appFolder() {
    return QDir(TilloraApp::dataHome()).filePath(kFolderName);
}

std::unique_ptr<NotificationScheduler> desktopNotifications() {
    auto scheduler = std::make_unique<DBusNotificationScheduler>();
    scheduler->setDesktopEntry(QGuiApplication::desktopFileName());
    return scheduler;
}

} // namespace

// Entering the event loop (or making the first accessible item) makes the
// platform's accessibility bridge, which opens the session bus and asks it
// for the accessibility bus; where no bus runs yet, D-Bus first starts one.
// Either way the UI thread would wait for the bus daemon before the first
// frame. Opened here, while the book loads and the window's types are read,
// the bus is there by then. The notifications use the same connection.
TilloraApp::BusAhead::BusAhead() : thread([] { (void)QDBusConnection::sessionBus(); }) {}

TilloraApp::BusAhead::~BusAhead() {
    if (thread.joinable()) thread.join();
}

TilloraApp::TilloraApp(std::unique_ptr<SingleWriter> writer,
                       std::unique_ptr<NotificationScheduler> notifications)
    : m_owner(
          [this](const QString& reason, const QString& prompt, bool echo, bool refused,
                 PamOwnerCheck::Answer answer) {
              m_lock.ask(reason, prompt, echo, refused, std::move(answer));
          },
          [this] { m_lock.ended(); }),
      m_notifications(notifications ? std::move(notifications) : desktopNotifications()) {
    if (!claimTheBook(std::move(writer))) return;
    // The window's QML is read and compiled on the engine's loader thread
    // from the start, while the fonts are registered and the book is read
    // ahead (main()). Only the controls' style must be known before the QML
    // is read.
    Appearance::chooseStyle();
    Shell::prepare(m_engine);
    // The window comes from a component, not from load(), so nothing ties
    // the engine's Qt.quit() to the application unless this does.
    connect(&m_engine, &QQmlEngine::quit, qApp, &QCoreApplication::quit, Qt::QueuedConnection);
    connect(&m_engine, &QQmlEngine::exit, qApp, &QCoreApplication::exit, Qt::QueuedConnection);
    auto* component =
        new QQmlComponent(&m_engine, QUrl(QStringLiteral("qrc:/qt/qml/Tillora/Shell/Main.qml")),
                          QQmlComponent::Asynchronous, this);

    // The user defaults ("look" among them) exist from here on; the fonts
    // are registered with the rest of the appearance kit.
    Appearance::install(&m_settings);
    connectKit();

    m_lock.setOwnerCheck(&m_owner);

    // The store is made once the types are read, right before the window:
    // the loader thread hands each QML module's start-up to this thread and
    // waits for it, so this thread must not sit waiting for the book while
    // the types are read.
    if (component->isLoading())
        connect(component, &QQmlComponent::statusChanged, this,
                [this, component] { typesRead(component); });
    else
        typesRead(component);
}

std::unique_ptr<SingleWriter> TilloraApp::folderLock() {
    // The folder, copied from its old name on a first start, is where the
    // lock lives; the copy is made whole under another name and renamed, so
    // it needs no lock of its own.
    const QString folder = vlqAppFolder(dataHome(), kFolderName);
    AtomicFile::makePrivateFolder(folder);
    return std::make_unique<LockFileWriter>(QDir(folder).filePath(QStringLiteral("tillora.lock")));
}

bool TilloraApp::showsTheBook(SingleWriter& writer) {
    const SingleWriter::Claim claim = writer.claim();
    return (claim == SingleWriter::Claim::Held || claim == SingleWriter::Claim::NotYet) &&
           !SingleInstance(QStringLiteral("tillora"), appFolder()).answered();
}

bool TilloraApp::claimTheBook(std::unique_ptr<SingleWriter> writer) {
    m_writer = writer ? std::move(writer) : folderLock();
    m_single = std::make_unique<SingleInstance>(QStringLiteral("tillora"), appFolder());
    const auto end = [this](int status) {
        // A lock taken on the way goes at once: the copy that stays claims
        // it again before its next save.
        m_writer.reset();
        QMetaObject::invokeMethod(
            qApp, [status] { QCoreApplication::exit(status); }, Qt::QueuedConnection);
        return false;
    };
    switch (m_single->start(*m_writer)) {
    case SingleInstance::Role::Writer:
        // Copies of the old folder cut short by an earlier start; a start
        // still copying now loses its copy, and ends anyway, as the lock is
        // held here.
        removeInterruptedCopies(dataHome(), kFolderName);
        break;
    case SingleInstance::Role::FromMemory:
        break;
    case SingleInstance::Role::HandedOver:
        return end(0);
    case SingleInstance::Role::Unreached:
        m_writer.reset();
        tellAndEnd(QStringLiteral("Tillora is already open"), QString(),
                   QStringLiteral("Tillora is already open, in another session or window: "
                                  "carry on in that one, or quit it there and open Tillora "
                                  "here again."),
                   0);
        return false;
    case SingleInstance::Role::Refused:
        // Nothing would stop a second copy from saving over this one's
        // changes, or this one over the second's: no book is opened.
        tellAndEnd(QStringLiteral("Tillora: money book not opened"),
                   QStringLiteral("THE MONEY BOOK WAS NOT OPENED"),
                   QStringLiteral("Tillora did not open your money book, because it could not "
                                  "lock the file %1 (%2); without that lock, a second copy of "
                                  "Tillora could overwrite your changes.")
                       .arg(QDir::toNativeSeparators(m_writer->path()), m_writer->failure()),
                   1);
        return false;
    }
    connect(m_single.get(), &SingleInstance::activationRequested, this, &TilloraApp::raise);
    return true;
}

void TilloraApp::tellAndEnd(const QString& title, const QString& heading, const QString& message,
                            int status) {
    qWarning().noquote() << message;
    m_notOpenedStatus = status;
    Appearance::chooseStyle();
    Shell::prepare(m_engine);
    Appearance::install(&m_settings);
    QQmlComponent component(&m_engine,
                            QUrl(QStringLiteral("qrc:/qt/qml/Tillora/Shell/NotOpened.qml")));
    QObject* object = component.createWithInitialProperties({
        {QStringLiteral("title"), title},
        {QStringLiteral("heading"), heading},
        {QStringLiteral("message"), message},
    });
    m_notOpened = qobject_cast<QQuickWindow*>(object);
    if (!m_notOpened) {
        qWarning().noquote() << component.errorString();
        delete object;
        QMetaObject::invokeMethod(
            qApp, [status] { QCoreApplication::exit(status); }, Qt::QueuedConnection);
        return;
    }
    m_notOpened->installEventFilter(this);
    m_notOpened->show();
}

bool TilloraApp::eventFilter(QObject* watched, QEvent* event) {
    // However the window is closed (its button, a key, the desktop), the
    // program ends with it.
    if (watched == m_notOpened && event->type() == QEvent::Close) {
        event->ignore();
        QCoreApplication::exit(m_notOpenedStatus);
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void TilloraApp::typesRead(QQmlComponent* component) {
    if (component->isLoading()) return;
    makeStore();
    buildWindow(component);
}

void TilloraApp::makeStore() {
    m_store =
        std::make_unique<Store>(m_settings, m_owner, *m_notifications, dataHome(), m_writer.get());
    Store::setShared(m_store.get());
    m_firstNotifications = std::make_unique<FirstNotifications>(*m_store, kNotifyAtLatest);
    m_notices = std::make_unique<NoticeModel>(*m_store);
}

void TilloraApp::buildWindow(QQmlComponent* component) {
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
    connect(
        m_window, &QQuickWindow::frameSwapped, this,
        [this] {
            m_firstNotifications->frameDrawn();
            Q_EMIT firstFrame();
        },
        Qt::SingleShotConnection);
    // No black window while the first frame is drawn: the look's background
    // (the window's colour) is what shows first.
    showBackgroundFirst(m_window, m_window->color());
    // What the desktop would call "did finish launching": right after the
    // window exists and the event loop runs.
    QTimer::singleShot(0, this, &TilloraApp::launchFinished);
}

TilloraApp::~TilloraApp() {
    // Every way of quitting ends the event loop and comes here: the window
    // and its views go while the store still lives, so that what a view
    // stores as it leaves the screen (a budget typed without Return) is
    // stored. The views' list rows are handed to deleteLater(), which only
    // this runs now that the loop is over.
    delete m_window.data();
    delete m_notOpened.data();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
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
    // Only while this copy holds the lock: any other must never touch files
    // that the writer may be saving through.
    if (Store* store = Store::shared()) store->sweepLeftovers();
    if (QQuickWindow* window = mainWindow())
        (new WindowMemory(window, m_settings, window->size()))->show();
    if (m_firstNotifications) m_firstNotifications->launchFinished();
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
