// The import sheet's open dialog through xdg-desktop-portal: the program's
// own choice of the portal platform theme, a stand-in for the desktop's
// org.freedesktop.portal.FileChooser on the private session bus of
// dbus-run-session, and the file it answers loaded into the sheet. No
// dialog of Qt's own shows.
//
// The stand-in is this program started again with "--portal <file>
// <log>", in a process of its own: the portal theme asks for the
// FileChooser's version while the application is being made, and offers
// the desktop's dialog only once that was answered. It answers the first
// OpenFile as cancelled and every later one with <file>, and appends one
// line per call to <log>: the title, the globs of the filters, and
// whether several files may be chosen.
#include "tests/shell/shell_harness.h"
#include "ui/rootstate.h"

#include "appearance/appearance.h"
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
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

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

// What the sheet uses of org.freedesktop.portal.FileChooser.
class FakeFileChooser : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.FileChooser")
    Q_PROPERTY(uint version READ version)
public:
    FakeFileChooser(QString answer, QString log)
        : m_answer(std::move(answer)), m_log(std::move(log)) {}
    uint version() const { return 3; }

public Q_SLOTS:
    QDBusObjectPath OpenFile(const QString& /*parent*/, const QString& title,
                             const QVariantMap& options) {
        QFile log(m_log);
        if (log.open(QIODevice::Append))
            log.write((title + u'|' + globs(options.value(QStringLiteral("filters"))).join(u' ') +
                       u'|' + (options.value(QStringLiteral("multiple")).toBool() ? u'1' : u'0') +
                       u'\n')
                          .toUtf8());
        m_handle = kPath + QStringLiteral("/request/test/") +
                   options.value(QStringLiteral("handle_token")).toString();
        m_pending = m_calls++ == 0 ? QString() : m_answer;
        return QDBusObjectPath(m_handle);
    }

    // Not the portal's: the test says when the user answers, once the caller
    // has subscribed to the Response, which it does only after OpenFile
    // returned. The first request is cancelled, the others pick the file.
    void Respond() {
        QDBusMessage response = QDBusMessage::createSignal(
            m_handle, QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"));
        QVariantMap results;
        if (!m_pending.isEmpty())
            results.insert(QStringLiteral("uris"),
                           QStringList{QUrl::fromLocalFile(m_pending).toString()});
        response << uint(m_pending.isEmpty() ? 1 : 0) << results;
        QDBusConnection::sessionBus().send(response);
    }

private:
    QString m_answer;
    QString m_log;
    int m_calls = 0;
    QString m_handle;  // of the last request
    QString m_pending; // its answer
};

namespace {

int servePortal(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    FakeFileChooser portal(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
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
        callStandIn("org.freedesktop.portal.FileChooser", "Respond");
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

} // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "--portal") == 0) return servePortal(argc, argv);

    QTemporaryDir folder;
    g_folder = &folder;
    // The stand-in is on the bus before the application is made.
    QProcess portal;
    portal.start(QString::fromLocal8Bit(argv[0]),
                 {QStringLiteral("--portal"), bankPath(), logPath()});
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
