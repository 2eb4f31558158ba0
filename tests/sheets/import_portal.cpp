// The import sheet's open dialog through xdg-desktop-portal: the program's
// own choice of the portal platform theme, a stand-in for the desktop's
// org.freedesktop.portal.FileChooser on the private session bus of
// dbus-run-session, and the file it answers loaded into the sheet. No
// dialog of Qt's own shows.
#include "rootstate.h"
#include "shell/shell_harness.h"

#include "appearance/appearance.h"
#include "platform/clock.h"
#include "platform/platformtheme.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTimeZone>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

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

// What the sheet uses of org.freedesktop.portal.FileChooser: OpenFile,
// answered a moment later through the Request's Response signal with
// `answer` (empty: the user cancelled).
class FakeFileChooser : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.FileChooser")
    Q_PROPERTY(uint version READ version)
public:
    explicit FakeFileChooser(QDBusConnection bus) : m_bus(std::move(bus)) {}
    uint version() const { return 3; }

    QString answer;
    int calls = 0;
    QString title;
    QStringList patterns;
    bool multiple = true;

public Q_SLOTS:
    QDBusObjectPath OpenFile(const QString& /*parent*/, const QString& title,
                             const QVariantMap& options) {
        ++calls;
        this->title = title;
        patterns = globs(options.value(QStringLiteral("filters")));
        multiple = options.value(QStringLiteral("multiple")).toBool();
        const QString handle = kPath + QStringLiteral("/request/test/") +
                               options.value(QStringLiteral("handle_token")).toString();
        // The caller subscribes to the Response once OpenFile returned.
        QTimer::singleShot(300, this, [this, handle] {
            QDBusMessage response =
                QDBusMessage::createSignal(handle, QStringLiteral("org.freedesktop.portal.Request"),
                                           QStringLiteral("Response"));
            QVariantMap results;
            if (!answer.isEmpty())
                results.insert(QStringLiteral("uris"),
                               QStringList{QUrl::fromLocalFile(answer).toString()});
            response << uint(answer.isEmpty() ? 1 : 0) << results;
            m_bus.send(response);
        });
        return QDBusObjectPath(handle);
    }

private:
    QDBusConnection m_bus;
};

namespace {

class PortalImport : public ::testing::Test {
protected:
    FixedClock clock{QDateTime(QDate(2026, 3, 11), QTime(14, 0, 5), Qt::UTC),
                     QTimeZone("America/New_York")};
    ScopedClock pin{clock};
};

TEST_F(PortalImport, TheDesktopsDialogPicksTheFile) {
    ASSERT_EQ(qgetenv("QT_QPA_PLATFORMTHEME"), "xdgdesktopportal");
    QDBusConnection bus =
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("fakePortal"));
    ASSERT_TRUE(bus.isConnected()) << "no session bus: run under dbus-run-session";
    FakeFileChooser portal(bus);
    ASSERT_TRUE(bus.registerObject(
        kPath, &portal, QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllProperties));
    ASSERT_TRUE(bus.registerService(kService));

    ShellHarness shell({});
    const QString path = QDir(shell.folder.path()).filePath(QStringLiteral("bank.CSV"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("Date,Description,Amount\n2026-03-02,Shop,-4.25\n2026-03-03,Cafe,-3\n");
    }
    shell.settle(800);
    shell.click(shell.find("importKey"));

    for (const QString& answer : {QString(), path}) {
        portal.answer = answer;
        const int before = portal.calls;
        shell.click(shell.find("chooseKey"));
        for (int i = 0; i < 40 && portal.calls == before; ++i)
            shell.settle(50);
        ASSERT_EQ(portal.calls, before + 1);
        shell.settle(800);
        // The desktop's dialog, not Qt's own inside the window.
        EXPECT_FALSE(shell.find("fileNameTextField"));
    }
    EXPECT_EQ(portal.title, "Choose a bank CSV file");
    EXPECT_EQ(portal.patterns, QStringList({"*.csv", "*.CSV", "*.txt", "*.TXT"}));
    EXPECT_FALSE(portal.multiple);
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
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("LANG", "en_US.UTF-8");
    qputenv("TZ", "America/New_York");
    // As the program starts: no theme chosen by the user, so the portal's.
    qunsetenv("QT_QPA_PLATFORMTHEME");
    PlatformTheme::preferPortal(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    QGuiApplication app(argc, argv);
    Appearance::install(nullptr);
    return RUN_ALL_TESTS();
}

#include "import_portal.moc"
