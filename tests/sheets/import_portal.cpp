// The desktop's own file dialogs through xdg-desktop-portal: the program's
// own choice of the portal platform theme, a stand-in for the desktop's
// org.freedesktop.portal.FileChooser on the private session bus of
// dbus-run-session, and what the user answers there carried out. No dialog
// of Qt's own shows.
//
// The stand-in is this program started again with "--portal <log>", in a
// process of its own: the portal theme asks for the FileChooser's version
// while the application is being made, and offers the desktop's dialog
// only once that was answered. It appends one line per OpenFile or
// SaveFile to <log> (the title, the globs of the filters, and whether
// several files may be chosen; for SaveFile the name it proposes) and
// answers the last one when the test says what the user chose.
#include "tests/shell/shell_harness.h"
#include "ui/rootstate.h"

#include "appearance/appearance.h"
#include "appearance/modality.h"
#include "platform/clock.h"
#include "platform/platformtheme.h"
#include "tests/support/times.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>

namespace {

const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");

// The globs of a FileChooser "filters" option, a(sa(us)).
QStringList globs(const QVariant& filters) {
    QStringList out;
    const QDBusArgument arg = filters.value<QDBusArgument>();
    arg.beginArray();
    while (!arg.atEnd()) {
        QString name;
        arg.beginStructure();
        arg >> name;
        arg.beginArray();
        while (!arg.atEnd()) {
            uint type = 0;
            QString pattern;
            arg.beginStructure();
            arg >> type >> pattern;
            arg.endStructure();
            out.append(pattern);
        }
        arg.endArray();
        arg.endStructure();
    }
    arg.endArray();
    return out;
}

} // namespace

// What the program uses of org.freedesktop.portal.FileChooser.
class FakeFileChooser : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.FileChooser")
    Q_PROPERTY(uint version READ version)
public:
    explicit FakeFileChooser(QString log) : m_log(std::move(log)) {}
    uint version() const { return 3; }

public Q_SLOTS:
    QDBusObjectPath OpenFile(const QString& /*parent*/, const QString& title,
                             const QVariantMap& options) {
        note(title + u'|' + globs(options.value(QStringLiteral("filters"))).join(u' ') + u'|' +
             (options.value(QStringLiteral("multiple")).toBool() ? u'1' : u'0'));
        return request(options);
    }
    QDBusObjectPath SaveFile(const QString& /*parent*/, const QString& title,
                             const QVariantMap& options) {
        note(QStringLiteral("SaveFile|") + title + u'|' +
             options.value(QStringLiteral("current_name")).toString());
        return request(options);
    }

    // Not the portal's: the test says when the user answers the last
    // request, and with which file ("" for Cancel), once the caller has
    // subscribed to the Response, which it does only after the request
    // returned.
    void Respond(const QString& file) {
        QDBusMessage response = QDBusMessage::createSignal(
            m_handle, QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"));
        QVariantMap results;
        if (!file.isEmpty())
            results.insert(QStringLiteral("uris"),
                           QStringList{QUrl::fromLocalFile(file).toString()});
        response << uint(file.isEmpty() ? 1 : 0) << results;
        QDBusConnection::sessionBus().send(response);
    }

private:
    void note(const QString& line) {
        QFile log(m_log);
        if (log.open(QIODevice::Append)) log.write((line + u'\n').toUtf8());
    }
    QDBusObjectPath request(const QVariantMap& options) {
        m_handle = kPath + QStringLiteral("/request/test/") +
                   options.value(QStringLiteral("handle_token")).toString();
        return QDBusObjectPath(m_handle);
    }

    QString m_log;
    QString m_handle; // of the last request
};

namespace {

int servePortal(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    FakeFileChooser portal(QString::fromLocal8Bit(argv[2]));
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.registerObject(kPath, &portal,
                            QDBusConnection::ExportAllSlots |
                                QDBusConnection::ExportAllProperties) ||
        !bus.registerService(kService))
        return 2;
    return QCoreApplication::exec();
}

QTemporaryDir* g_folder = nullptr;

QString bankPath() {
    return g_folder->filePath(QStringLiteral("bank.CSV"));
}
QString logPath() {
    return g_folder->filePath(QStringLiteral("portal.log"));
}

// A call to the stand-in that returns once it has answered everything asked
// of it before: the stand-in answers in turn and the bus keeps each
// sender's order, so every earlier answer has reached this process, and
// what it set off runs once the event loop turns.
void callStandIn(const char* interface, const char* method, const QVariantList& args = {}) {
    QDBusMessage call = QDBusMessage::createMethodCall(
        kService, kPath, QString::fromLatin1(interface), QString::fromLatin1(method));
    call.setArguments(args);
    const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, 10000);
    EXPECT_NE(reply.type(), QDBusMessage::ErrorMessage) << reply.errorMessage().toStdString();
    QCoreApplication::processEvents();
}

void waitForEarlierAnswers() {
    callStandIn("org.freedesktop.DBus.Properties", "Get",
                {QStringLiteral("org.freedesktop.portal.FileChooser"), QStringLiteral("version")});
}

class PortalImport : public ::testing::Test {
protected:
    FixedClock clock{newYorkTime(2026, 3, 11, 10, 0, 5), newYorkZone()};
    ScopedClock pin{clock};
};

TEST_F(PortalImport, TheDesktopsDialogPicksTheFile) {
    ASSERT_EQ(qgetenv("QT_QPA_PLATFORMTHEME"), "xdgdesktopportal");
    {
        QFile f(bankPath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("Date,Description,Amount\n2026-03-02,Shop,-4.25\n2026-03-03,Cafe,-3\n");
    }
    ShellHarness shell({});
    // The portal's version, asked for as the application was made, is in:
    // only then does the application offer the desktop's dialog.
    waitForEarlierAnswers();
    shell.click(shell.find("importKey"));
    const auto fileName = [&] {
        QQuickItem* name = shell.find("fileName");
        return name ? name->property("text").toString() : QStringLiteral("<missing>");
    };

    // Cancelled first, then the file.
    for (int call = 1; call <= 2; ++call) {
        shell.click(shell.find("chooseKey"));
        // The desktop's dialog, not Qt's own inside the window.
        EXPECT_FALSE(shell.find("fileNameTextField"));
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                QFile log(logPath());
                return log.open(QIODevice::ReadOnly) && log.readAll().count('\n') >= call;
            },
            10000))
            << "the portal was not asked";
        // The sheet subscribed to the answer once OpenFile returned; the user
        // answers after that.
        waitForEarlierAnswers();
        callStandIn("org.freedesktop.portal.FileChooser", "Respond",
                    {call == 1 ? QString() : bankPath()});
        const QString expected = call == 1 ? QStringLiteral("No file chosen") : "bank.CSV";
        EXPECT_TRUE(QTest::qWaitFor([&] { return fileName() == expected; }))
            << fileName().toStdString();
    }
    QFile log(logPath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QStringList calls = QString::fromUtf8(log.readAll()).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(calls.size(), 2);
    EXPECT_EQ(calls[1], "Choose a bank CSV file|*.csv *.CSV *.txt *.TXT|0");

    QQuickItem* save = shell.find("saveButton");
    ASSERT_TRUE(save);
    EXPECT_TRUE(QTest::qWaitFor([&] { return save->property("text").toString() == "Import 2"; }))
        << save->property("text").toString().toStdString();
    // The preview may still be at work after its title shows, and the
    // import runs off the window's thread: wait for each, never assume.
    ASSERT_TRUE(QTest::qWaitFor([&] { return save->isEnabled(); }));
    shell.click(save);
    EXPECT_TRUE(QTest::qWaitFor([&] { return shell.store->book().transactions.size() == 2; }))
        << shell.store->book().transactions.size();
}

int portalCalls() {
    QFile log(logPath());
    return log.open(QIODevice::ReadOnly) ? int(log.readAll().count('\n')) : 0;
}

// Whether an entry of some menu of the menu bar shows.
bool aMenuShows(QQuickItem* item) {
    if (!item || !item->isVisible()) return false;
    if (item->inherits("QQuickMenuItem")) return true;
    const auto children = item->childItems();
    for (QQuickItem* child : children)
        if (aMenuShows(child)) return true;
    return false;
}

// While the desktop's dialog waits for the user, the window takes no key
// but Ctrl+Q: the sheet's Escape, the menus' keys and all the others stand
// still. Should the view that asked go meanwhile (the pointer still
// reaches it), nothing is unlocked by that, and the answer given afterwards
// is still carried out, or told where nothing is left to carry it out;
// then the window takes its keys again.
TEST_F(PortalImport, KeysStandStillBehindTheDesktopsDialogAndItsAnswerIsNotDropped) {
    {
        QFile f(bankPath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("Date,Description,Amount\n2026-03-02,Shop,-4.25\n");
    }
    const QString exported = g_folder->filePath(QStringLiteral("out.csv"));
    struct Way {
        const char* name;
        std::function<void(const ShellHarness&)> ask;
        // The view that asked goes.
        std::function<void(const ShellHarness&)> leave;
        QString chosen;
        std::function<bool(const ShellHarness&)> done;
    };
    const Way ways[] = {
        // Asked from the keyboard, the key that asked keeps the keyboard:
        // Return or Space reaching it would ask again.
        {"import",
         [](const ShellHarness& shell) {
             shell.click(shell.find("importKey"));
             shell.key(Qt::Key_Return); // on "Choose CSV file…", which has the ring
         },
         [](const ShellHarness& shell) { shell.click(shell.find("cancelButton")); }, bankPath(),
         [](const ShellHarness& shell) {
             return shell.store->status() ==
                        "Nothing imported from bank.CSV: the import sheet closed before it was "
                        "chosen." &&
                    shell.store->book().transactions.isEmpty();
         }},
        {"export",
         [](const ShellHarness& shell) {
             shell.click(shell.findText("Transactions"));
             shell.find("exportKey")->forceActiveFocus(Qt::TabFocusReason);
             shell.key(Qt::Key_Return);
         },
         [](const ShellHarness& shell) { shell.click(shell.findText("Dashboard")); }, exported,
         [&exported](const ShellHarness& shell) {
             QFile written(exported);
             return shell.store->status() == "Saved out.csv." &&
                    written.open(QIODevice::ReadOnly) &&
                    written.readAll().startsWith("Date,Account,Payee,Category,Amount");
         }},
    };
    struct Key {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    };
    const Key keys[] = {
        {"Escape", Qt::Key_Escape, Qt::NoModifier}, {"Alt+E", Qt::Key_E, Qt::AltModifier},
        {"F10", Qt::Key_F10, Qt::NoModifier},       {"Ctrl+=", Qt::Key_Equal, Qt::ControlModifier},
        {"Tab", Qt::Key_Tab, Qt::NoModifier},       {"Return", Qt::Key_Return, Qt::NoModifier},
        {"Space", Qt::Key_Space, Qt::NoModifier},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        QFile::remove(exported);
        ShellHarness shell({});
        waitForEarlierAnswers();
        shell.window()->requestActivate();
        ASSERT_TRUE(QTest::qWaitForWindowActive(shell.window()));
        const int calls = portalCalls();
        way.ask(shell);
        ASSERT_TRUE(QTest::qWaitFor([&] { return portalCalls() == calls + 1; }, 10000))
            << "the portal was not asked";
        waitForEarlierAnswers();
        ASSERT_TRUE(VQModal::up());

        const QString sheet = shell.nav()->property("sheetId").toString();
        const QString screen = shell.nav()->property("screen").toString();
        const double zoom = shell.settings->value("vlq.zoom", 1.0).toDouble();
        QQuickItem* const focus = shell.window()->activeFocusItem();
        for (const Key& key : keys) {
            SCOPED_TRACE(key.name);
            shell.key(key.key, key.modifiers);
            EXPECT_EQ(shell.window()->activeFocusItem(), focus) << "the keyboard moved";
            EXPECT_EQ(shell.nav()->property("sheetId").toString(), sheet);
            EXPECT_EQ(shell.nav()->property("screen").toString(), screen);
            EXPECT_FALSE(aMenuShows(shell.window()->contentItem())) << "a menu opened";
            EXPECT_EQ(shell.settings->value("vlq.zoom", 1.0).toDouble(), zoom);
            EXPECT_EQ(portalCalls(), calls + 1) << "asked again";
            EXPECT_TRUE(VQModal::up());
        }
        // Quitting still quits.
        QObject::disconnect(shell.engine.get(), &QQmlEngine::quit, nullptr, nullptr);
        QSignalSpy quit(shell.engine.get(), &QQmlEngine::quit);
        shell.key(Qt::Key_Q, Qt::ControlModifier);
        EXPECT_EQ(quit.count(), 1);

        way.leave(shell);
        EXPECT_TRUE(shell.nav()->property("sheetId").toString() != sheet ||
                    shell.nav()->property("screen").toString() != screen)
            << "the view that asked stayed";
        shell.key(Qt::Key_E, Qt::AltModifier);
        EXPECT_FALSE(aMenuShows(shell.window()->contentItem())) << "Alt+E opened a menu";
        EXPECT_TRUE(VQModal::up());

        callStandIn("org.freedesktop.portal.FileChooser", "Respond", {way.chosen});
        EXPECT_TRUE(QTest::qWaitFor([&] { return way.done(shell); }))
            << shell.store->status().toStdString();
        ASSERT_TRUE(QTest::qWaitFor([] { return !VQModal::up(); }));
        shell.key(Qt::Key_E, Qt::AltModifier);
        EXPECT_TRUE(aMenuShows(shell.window()->contentItem())) << "Alt+E opened no menu";
    }
}

// Text typed through an input method goes to the field with the keyboard,
// not through the window, and stands still as well behind the desktop's
// dialog: here in the search field, which the pointer can still reach.
TEST_F(PortalImport, TextTypedThroughAnInputMethodStandsStillBehindTheDesktopsDialog) {
    ShellHarness shell({});
    waitForEarlierAnswers();
    shell.window()->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(shell.window()));
    shell.click(shell.findText("Transactions"));
    QQuickItem* search = shell.find("searchField");
    ASSERT_TRUE(search);
    const int calls = portalCalls();
    shell.click(shell.find("exportKey"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return portalCalls() == calls + 1; }, 10000))
        << "the portal was not asked";
    waitForEarlierAnswers();
    shell.click(search);
    const auto commit = [&](const QString& text) {
        QInputMethodEvent typed;
        typed.setCommitString(text);
        QCoreApplication::sendEvent(shell.window()->activeFocusItem(), &typed);
        shell.settle();
    };
    commit(QStringLiteral("rent"));
    EXPECT_EQ(search->property("text").toString(), "");

    callStandIn("org.freedesktop.portal.FileChooser", "Respond", {QString()});
    ASSERT_TRUE(QTest::qWaitFor([] { return !VQModal::up(); }));
    commit(QStringLiteral("rent"));
    EXPECT_EQ(search->property("text").toString(), "rent");
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--portal") == 0) return servePortal(argc, argv);

    QTemporaryDir folder;
    g_folder = &folder;
    // The stand-in is on the bus before the application is made.
    QProcess portal;
    portal.start(QString::fromLocal8Bit(argv[0]), {QStringLiteral("--portal"), logPath()});
    if (!portal.waitForStarted()) return 3;
    const auto registered = [] {
        QDBusConnectionInterface* bus = QDBusConnection::sessionBus().interface();
        return bus && bus->isServiceRegistered(kService).value();
    };
    for (int i = 0; i < 100 && !registered(); ++i)
        QThread::msleep(50); // no event loop yet
    if (!registered()) {
        std::fprintf(stderr, "the stand-in portal did not come on the bus\n");
        return 3;
    }

    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("LANG", "en_US.UTF-8");
    qputenv("TZ", "America/New_York");
    // As the program starts: no theme chosen by the user, so the portal's.
    qunsetenv("QT_QPA_PLATFORMTHEME");
    PlatformTheme::preferPortal(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    int result = 0;
    {
        QGuiApplication app(argc, argv);
        Appearance::install(nullptr);
        result = RUN_ALL_TESTS();
    }
    portal.kill();
    portal.waitForFinished();
    return result;
}

#include "import_portal.moc"
#include "shell/qmlplugin.h"
