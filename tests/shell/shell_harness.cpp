/*
 * Builds the application's real main window for tests and drives it. The constructor lays out a
 * throwaway settings file and data folder, then a store with a fake owner check and a fake
 * notification service, then the lock and notice models, and finally a QML engine loading Main.qml
 * with those objects as initial properties. The helpers look for items by walking the window's
 * item tree depth first. Each click, key press or typed text ends in settle, which waits for two
 * drawn frames, so the next lookup sees what that input caused. PictureRun prepares programs that
 * save pictures: it sets the output folder, the palette settings the appearance kit reads, and a
 * pinned clock.
 */
#include "tests/shell/shell_harness.h"

#include "shell/shell.h"

#include "appearance/appearance.h"
#include "appearance/userdefaults.h"
#include "tests/support/times.h"

#include <QDir>
#include <QEventLoop>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdio>

ShellHarness::ShellHarness(const Options& options) {
    // With no defaults file given, the settings go into the throwaway folder, so no run sees
    // another run's keys.
    settings = std::make_unique<Settings>(options.defaultsFile.isEmpty()
                                              ? folder.filePath(QStringLiteral("defaults.ini"))
                                              : options.defaultsFile);
    if (!options.look.isEmpty()) settings->setValue(QStringLiteral("look"), options.look);
    if (options.requireUnlock) settings->setValue(QStringLiteral("requireUnlock"), true);
    if (options.welcomed) settings->setValue(QStringLiteral("welcomed"), true);
    if (options.zoom > 0) settings->setValue(QStringLiteral("vlq.zoom"), options.zoom);
    // The settings are made process-wide here, and the destructor clears them before the
    // unique_ptr destroys them.
    UserDefaults::setInstance(settings.get());

    const QString dataHome = folder.filePath(QStringLiteral("data"));
    // The application folder exists before beforeStore runs, so the callback can write files into
    // it that the store then opens.
    QDir().mkpath(appFolderIn(dataHome));
    if (options.beforeStore) options.beforeStore(appFolderIn(dataHome));
    store = std::make_unique<Store>(*settings, owner, notifications, dataHome, options.writer);
    // Seeding happens after the store exists and before the notices and the window read it.
    if (options.seed) options.seed(*store);
    lock.setOwnerCheck(&owner);
    notices = std::make_unique<NoticeModel>(*store);

    if (options.palette)
        options.palette->setValue(QStringLiteral("look"),
                                  settings->stringValue(QStringLiteral("look")));
    if (options.beforeEngine) options.beforeEngine(*settings);
    engine = std::make_unique<QQmlApplicationEngine>();
    Shell::prepare(*engine);
    // Initial properties apply only to objects created by a later load, so they must be set before
    // load.
    engine->setInitialProperties({
        {QStringLiteral("store"), QVariant::fromValue(store.get())},
        {QStringLiteral("lock"), QVariant::fromValue(&lock)},
        {QStringLiteral("notices"), QVariant::fromValue(notices.get())},
    });
    engine->load(QUrl(QStringLiteral("qrc:/qt/qml/Tillora/Shell/Main.qml")));
    // A missing window is recorded as a failure but does not stop the constructor; settle and the
    // lookups then return early or give null.
    if (QQuickWindow* w = window()) {
        w->resize(options.size);
        w->show();
        if (!QTest::qWaitForWindowExposed(w)) ADD_FAILURE() << "the main window never showed";
    } else {
        ADD_FAILURE() << "no main window";
    }
    settle();
}

ShellHarness::~ShellHarness() {
    // The root objects are deleted before the engine, then the process-wide settings pointer is
    // cleared while the settings still exist.
    const auto roots = engine->rootObjects();
    for (QObject* root : roots)
        delete root;
    engine.reset();
    UserDefaults::setInstance(nullptr);
}

QQuickWindow* ShellHarness::window() const {
    const auto roots = engine->rootObjects();
    // Null when nothing loaded, or when the first root object is not a window.
    return roots.isEmpty() ? nullptr : qobject_cast<QQuickWindow*>(roots.first());
}

namespace {
// Depth-first and in child order, with the first match winning; under visibleOnly, an invisible
// item hides its whole subtree.
QQuickItem* findIn(QQuickItem* item, const QString& name, bool visibleOnly) {
    if (!item || (visibleOnly && !item->isVisible())) return nullptr;
    if (item->objectName() == name) return item;
    const auto children = item->childItems();
    for (QQuickItem* child : children)
        if (QQuickItem* found = findIn(child, name, visibleOnly)) return found;
    return nullptr;
}
// Always skips invisible subtrees, and compares the "text" property as a string.
QQuickItem* findTextIn(QQuickItem* item, const QString& text) {
    if (!item || !item->isVisible()) return nullptr;
    if (item->property("text").toString() == text) return item;
    const auto children = item->childItems();
    for (QQuickItem* child : children)
        if (QQuickItem* found = findTextIn(child, text)) return found;
    return nullptr;
}
} // namespace

QQuickItem* ShellHarness::findText(const QString& text) const {
    QQuickWindow* w = window();
    return w ? findTextIn(w->contentItem(), text) : nullptr;
}

QQuickItem* ShellHarness::rootView() const {
    return find(QStringLiteral("rootView"));
}

QObject* ShellHarness::nav() const {
    QQuickItem* root = rootView();
    // Null when no rootView is found; otherwise whatever the view's "nav" property holds.
    return root ? root->property("nav").value<QObject*>() : nullptr;
}

namespace {
QQuickItem* menuTitleIn(QQuickItem* item, const QString& title) {
    if (!item || !item->isVisible()) return nullptr;
    // Only menu-bar items count, with their mnemonic marker removed, so "&File" matches "File".
    if (item->inherits("QQuickMenuBarItem") &&
        item->property("text").toString().remove(QLatin1Char('&')) == title)
        return item;
    const auto children = item->childItems();
    for (QQuickItem* child : children)
        if (QQuickItem* found = menuTitleIn(child, title)) return found;
    return nullptr;
}
} // namespace

QQuickItem* ShellHarness::menuTitle(const QString& title) const {
    QQuickWindow* w = window();
    return w ? menuTitleIn(w->contentItem(), title) : nullptr;
}

void ShellHarness::chooseMenuItem(const QString& menu, const QString& item) const {
    // The click settles before the search, so the opened menu's items are visible to findText; if
    // either one is missing, click records the failure.
    click(menuTitle(menu));
    click(findText(item));
}

QQuickItem* ShellHarness::find(const QString& name, bool visibleOnly) const {
    QQuickWindow* w = window();
    return w ? findIn(w->contentItem(), name, visibleOnly) : nullptr;
}

void ShellHarness::settle() const {
    QCoreApplication::processEvents();
    QQuickWindow* w = window();
    // A window that is missing or not exposed draws no frames, so waiting would only run into the
    // timeout.
    if (!w || !w->isExposed()) return;
    for (int frame = 0; frame < 2; ++frame) {
        QEventLoop drawn;
        // Queued: a threaded render loop announces the frame from its thread.
        QObject::connect(w, &QQuickWindow::frameSwapped, &drawn, &QEventLoop::quit,
                         Qt::QueuedConnection);
        // Only a window that stopped drawing gets here: the test then fails
        // on what it looks for.
        QTimer::singleShot(5000, &drawn, &QEventLoop::quit);
        // Asks for a frame even when nothing changed, so frameSwapped arrives.
        w->update();
        drawn.exec();
    }
}

void ShellHarness::click(QQuickItem* item) const {
    if (!item) {
        ADD_FAILURE() << "nothing there to click";
        return;
    }
    // The item's centre is mapped into scene coordinates: a 100×40 item placed at (10,20) is
    // clicked at (60,40).
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QTest::mouseClick(window(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());
    settle();
}

void ShellHarness::key(int key, Qt::KeyboardModifiers modifiers) const {
    QTest::keyClick(window(), Qt::Key(key), modifiers);
    settle();
}

void ShellHarness::type(const QString& text) const {
    // One key click per character, with a single settle after the whole text.
    for (const QChar c : text)
        QTest::keyClick(window(), c.toLatin1());
    settle();
}

QImage ShellHarness::grab() const {
    // Settles first, so the image holds the latest frame; it returns a null image when there is no
    // window.
    settle();
    return window() ? window()->grabWindow() : QImage();
}

PictureRun::PictureRun(int argc, char** argv, const QDateTime& now)
    : folder(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".")) {
    QDir().mkpath(folder);
    m_palette = std::make_unique<Settings>(m_scratch.filePath(QStringLiteral("palette.ini")));
    Appearance::install(m_palette.get());
    m_clock = std::make_unique<FixedClock>(now, newYorkZone());
    // m_pin is declared after m_clock, so it is destroyed first and never outlives the clock it
    // pins.
    m_pin = std::make_unique<ScopedClock>(*m_clock);
}

ShellHarness::Options PictureRun::options(const QString& look, double zoom) {
    ShellHarness::Options o;
    o.look = look;
    o.zoom = zoom;
    // Every other option keeps its default, including welcomed set to true.
    o.palette = m_palette.get();
    return o;
}

void PictureRun::save(const QImage& image, const QString& name) const {
    const QString path = folder + u'/' + name;
    // A null image or a failed write prints the path to stderr; a saved picture prints its path to
    // stdout.
    if (image.isNull() || !image.save(path))
        std::fprintf(stderr, "not saved: %s\n", qPrintable(path));
    else
        std::printf("%s\n", qPrintable(path));
}

QImage shown(QQuickWindow* window) {
    return window->screen()->grabWindow(window->winId()).toImage();
}

QString appFolderIn(const QString& dataHome) {
    // For example, "data" becomes "data/VLQ Tillora".
    return dataHome + QStringLiteral("/VLQ Tillora");
}
