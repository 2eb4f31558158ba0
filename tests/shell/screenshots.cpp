// Pictures of the real main window for people to look at: the studio and
// carbon looks at 100 % and 150 %, a sheet, the lock screen with its
// password prompt and with no way to authenticate, and the help window.
// Usage: shell_screenshots <folder>
#include "helpwindow.h"
#include "rootstate.h"
#include "seed.h"
#include "shell_harness.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTest>

namespace {
QDateTime pinnedNow() {
    return QDateTime(QDate(2026, 3, 12), QTime(15, 0), Qt::UTC);
}
} // namespace

int main(int argc, char** argv) {
    qputenv("LANG", "en_US.UTF-8");
    QGuiApplication app(argc, argv);
    PictureRun run(argc, argv, pinnedNow());
    const auto options = [&run](const QString& look, double zoom) {
        ShellHarness::Options o = run.options(look, zoom);
        o.seed = [](Store& store) { seedBook(store, pinnedNow()); };
        return o;
    };

    for (const QString& look : {QStringLiteral("studio"), QStringLiteral("carbon")}) {
        for (const double zoom : {1.0, 1.5}) {
            ShellHarness shell(options(look, zoom));
            run.save(shell.grab(), QStringLiteral("main-%1-%2.png").arg(look).arg(int(zoom * 100)));
        }
    }
    {
        ShellHarness shell(options(QStringLiteral("studio"), 1.0));
        shell.click(shell.find(QStringLiteral("row_Bills")));
        shell.click(shell.find(QStringLiteral("moneyInKey")));
        run.save(shell.grab(), "sheet-studio.png");
        shell.key(Qt::Key_Escape);
        shell.click(shell.find(QStringLiteral("helpKey")));
        run.save(shell.grab(), "help-sheet-studio.png");
    }
    {
        ShellHarness shell(options(QStringLiteral("graphite"), 2.0));
        // The Help key lies below the window at this zoom.
        qobject_cast<RootState*>(shell.nav())->open(TLSheet::help());
        run.save(shell.grab(), "help-sheet-graphite-200.png");
    }
    {
        ShellHarness::Options o = options(QStringLiteral("ice"), 1.0);
        o.requireUnlock = true;
        ShellHarness shell(o);
        run.save(shell.grab(), "lock-ice.png");
        shell.lock.ask(QStringLiteral("Open your Tillora"), QStringLiteral("Password: "), false,
                       [](std::optional<QString>) {});
        shell.settle();
        run.save(shell.grab(), "lock-prompt-ice.png");
        shell.lock.cancel();
        shell.owner.available = false;
        shell.lock.refresh();
        shell.settle();
        run.save(shell.grab(), "lock-cannot-ice.png");
    }
    {
        ShellHarness::Options o = options(QStringLiteral("rose"), 1.0);
        o.beforeStore = [](const QString& appFolder) {
            QFile file(appFolder + QStringLiteral("/tillora.json"));
            if (file.open(QIODevice::WriteOnly)) file.write("{ not a money file");
        };
        ShellHarness shell(o);
        run.save(shell.grab(), "set-aside-rose.png");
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
        run.save(shell.grab(), "save-failed-lavender.png");
        QDir(moneyFile).removeRecursively();
    }
    {
        ShellHarness shell(options(QStringLiteral("graphite"), 1.0));
        TLHelpWindow::show(0);
        (void)QTest::qWaitForWindowExposed(TLHelpWindow::window());
        shell.settle(200);
        run.save(TLHelpWindow::window()->grabWindow(), "help-window.png");
    }
    return 0;
}
