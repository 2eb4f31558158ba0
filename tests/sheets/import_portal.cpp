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
#include <QThread>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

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
        const QString handle = kPath + QStringLiteral("/request/test/") +
                               options.value(QStringLiteral("handle_token")).toString();
        const QString answer = m_calls++ == 0 ? QString() : m_answer;
        // The caller subscribes to the Response once OpenFile returned.
        QTimer::singleShot(300, this, [handle, answer] {
            QDBusMessage response =
                QDBusMessage::createSignal(handle, QStringLiteral("org.freedesktop.portal.Request"),
                                           QStringLiteral("Response"));
            QVariantMap results;
            if (!answer.isEmpty())
                results.insert(QStringLiteral("uris"),
                               QStringList{QUrl::fromLocalFile(answer).toString()});
            response << uint(answer.isEmpty() ? 1 : 0) << results;
            QDBusConnection::sessionBus().send(response);
        });
        return QDBusObjectPath(handle);
    }

private:
    QString m_answer;
    QString m_log;
    int m_calls = 0;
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
    shell.settle(500);
    shell.click(shell.find("importKey"));

    // Cancelled first, then the file.
    for (int call = 1; call <= 2; ++call) {
        shell.click(shell.find("chooseKey"));
        // The desktop's dialog, not Qt's own inside the window.
        EXPECT_FALSE(shell.find("fileNameTextField"));
        for (int i = 0; i < 60; ++i) {
            shell.settle(50);
            QFile log(logPath());
            if (log.open(QIODevice::ReadOnly) && log.readAll().count('\n') >= call) break;
        }
        shell.settle(800);
        if (call == 1) {
            EXPECT_EQ(shell.find("fileName")->property("text").toString(), "No file chosen");
        }
    }
    QFile log(logPath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QStringList calls = QString::fromUtf8(log.readAll()).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(calls.size(), 2);
    EXPECT_EQ(calls[1], "Choose a bank CSV file|*.csv *.CSV *.txt *.TXT|0");

    QQuickItem* name = shell.find("fileName");
    ASSERT_TRUE(name);
    EXPECT_EQ(name->property("text").toString(), "bank.CSV");
    QQuickItem* save = shell.find("saveButton");
    ASSERT_TRUE(save);
    EXPECT_EQ(save->property("text").toString(), "Import 2");
    shell.click(save);
    EXPECT_EQ(shell.store->book().transactions.size(), 2);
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
    for (int i = 0; i < 100; ++i) {
        QDBusConnectionInterface* bus = QDBusConnection::sessionBus().interface();
        if (bus && bus->isServiceRegistered(kService)) break;
        QThread::msleep(50);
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
