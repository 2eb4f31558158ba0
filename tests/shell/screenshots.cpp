// Pictures of the real main window for people to look at: the studio and
// carbon looks at 100 % and 150 %, a sheet, the lock screen with its
// password prompt and with no way to authenticate, and the help window.
// Usage: shell_screenshots <folder>
#include "helpwindow.h"
#include "rootstate.h"
#include "seed.h"
#include "shell_harness.h"

#include "appearance/appearance.h"
#include "platform/clock.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

#include <cstdio>

namespace {
Settings* s_palette = nullptr;

QDateTime pinnedNow() {
    return QDateTime(QDate(2026, 3, 12), QTime(15, 0), Qt::UTC);
}

ShellHarness::Options options(const QString& look, double zoom) {
    ShellHarness::Options o;
    o.look = look;
    o.zoom = zoom;
    o.seed = [](Store& store) { seedBook(store, pinnedNow()); };
    o.palette = s_palette;
    return o;
}
} // namespace

int main(int argc, char** argv) {
    qputenv("LANG", "en_US.UTF-8");
    QGuiApplication app(argc, argv);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    QDir().mkpath(out);
    QTemporaryDir scratch;
    Settings palette(scratch.filePath(QStringLiteral("palette.ini")));
    s_palette = &palette;
    Appearance::install(&palette);
    FixedClock clock(pinnedNow(), QTimeZone("America/New_York"));
    ScopedClock pin(clock);

    for (const QString& look : {QStringLiteral("studio"), QStringLiteral("carbon")}) {
        for (const double zoom : {1.0, 1.5}) {
            ShellHarness shell(options(look, zoom));
            saveShot(shell.grab(),
                     QStringLiteral("%1/main-%2-%3.png").arg(out, look).arg(int(zoom * 100)));
        }
    }
    {
        ShellHarness shell(options(QStringLiteral("studio"), 1.0));
        shell.click(shell.find(QStringLiteral("row_Bills")));
        shell.click(shell.find(QStringLiteral("moneyInKey")));
        saveShot(shell.grab(), out + QStringLiteral("/sheet-studio.png"));
        shell.key(Qt::Key_Escape);
        shell.click(shell.find(QStringLiteral("helpKey")));
        saveShot(shell.grab(), out + QStringLiteral("/help-sheet-studio.png"));
    }
    {
        ShellHarness shell(options(QStringLiteral("graphite"), 2.0));
        // The Help key lies below the window at this zoom.
        qobject_cast<RootState*>(shell.nav())->open(TLSheet::help());
        saveShot(shell.grab(), out + QStringLiteral("/help-sheet-graphite-200.png"));
    }
    {
        ShellHarness::Options o = options(QStringLiteral("ice"), 1.0);
        o.requireUnlock = true;
        ShellHarness shell(o);
        saveShot(shell.grab(), out + QStringLiteral("/lock-ice.png"));
        shell.lock.ask(QStringLiteral("Open your Tillora"), QStringLiteral("Password: "), false,
                       [](std::optional<QString>) {});
        shell.settle();
        saveShot(shell.grab(), out + QStringLiteral("/lock-prompt-ice.png"));
        shell.lock.cancel();
        shell.owner.available = false;
        shell.lock.refresh();
        shell.settle();
        saveShot(shell.grab(), out + QStringLiteral("/lock-cannot-ice.png"));
    }
    {
        ShellHarness::Options o = options(QStringLiteral("rose"), 1.0);
        o.beforeStore = [](const QString& appFolder) {
            QFile file(appFolder + QStringLiteral("/tillora.json"));
            if (file.open(QIODevice::WriteOnly)) file.write("{ not a money file");
        };
        ShellHarness shell(o);
        saveShot(shell.grab(), out + QStringLiteral("/set-aside-rose.png"));
    }
    {
        ShellHarness shell(options(QStringLiteral("lavender"), 1.0));
        const QString moneyFile = QDir(shell.store->dir()).filePath(QStringLiteral("tillora.json"));
        QFile::remove(moneyFile);
        QDir().mkpath(moneyFile + QStringLiteral("/in the way"));
        Transaction tx;
        tx.date = pinnedNow();
        tx.accountID = shell.store->activeAccounts().first().id;
        tx.amount = *Decimal::parse(QStringLiteral("-12"));
        shell.store->add(tx);
        saveShot(shell.grab(), out + QStringLiteral("/save-failed-lavender.png"));
        QDir(moneyFile).removeRecursively();
    }
    {
        ShellHarness shell(options(QStringLiteral("graphite"), 1.0));
        TLHelpWindow::show(0);
        (void)QTest::qWaitForWindowExposed(TLHelpWindow::window());
        shell.settle(200);
        saveShot(TLHelpWindow::window()->grabWindow(), out + QStringLiteral("/help-window.png"));
    }
    return 0;
}
