// Pictures of the real main window for people to look at: the studio and
// carbon looks at 100 % and 150 %, a sheet, the lock screen with its
// password prompt and with no way to authenticate, and the help window.
// Usage: shell_screenshots <folder>
//
// shell_screenshots <folder> desktop: every look at 100 %, 115 %, 130 % and
// 200 % over the generated 100,000-transaction book (run it once more with
// LC_ALL=de_DE.UTF-8 for German figures), the header in the narrowest page
// with the largest totals, an open menu, an open picker and the keyboard's
// focus on a sidebar row.
#include "shell/helpwindow.h"
#include "tests/shell/seed.h"
#include "tests/shell/shell_harness.h"
#include "ui/rootstate.h"

#include "bench/bench_support.h"
#include "book/money.h"

#include "appearance/look.h"
#include "platform/clock.h"
#include "shell/qmlplugin.h"
#include "tests/support/decimal.h"
#include "tests/support/times.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTest>

namespace {
// Every run of the small book is pinned to this one moment, both in PictureRun and in seedBook, so
// the same days and due dates appear each time.
QDateTime pinnedNow() {
    return newYorkTime(2026, 3, 12, 11);
}

// The small book around the pinned day.
ShellHarness::Options options(PictureRun& run, const QString& look, double zoom) {
    // Takes the run's options for the look and zoom and only swaps in the seed, so every window
    // opens on the book seedBook builds around pinnedNow.
    ShellHarness::Options o = run.options(look, zoom);
    o.seed = [](Store& store) { seedBook(store, pinnedNow()); };
    return o;
}
} // namespace

// The desktop pictures (see the top of the file).
int desktopShots(PictureRun& run) {
    // Each desktop file name begins with the locale id, so a second run under another LC_ALL
    // writes beside the first run's pictures instead of over them.
    const QString locale = Money::userLocaleId();
    // The big book is built once and captured by reference. Every harness copies it in through
    // setBook, so it must outlive them all, which it does as a local here.
    const Book big = generatedBook();
    auto bigBook = [&big, &run](const QString& look, double zoom) {
        ShellHarness::Options o = run.options(look, zoom);
        o.seed = [&big](Store& store) { store.setBook(big); };
        return o;
    };
    for (const Look& look : Look::all()) {
        // Zoom is percent / 100.0, so 115 becomes 1.15 and is saved as <locale>-<look>-115.png.
        for (const int percent : {100, 115, 130, 200}) {
            ShellHarness shell(bigBook(look.id, percent / 100.0));
            run.save(shell.grab(),
                     QStringLiteral("%1-%2-%3.png").arg(locale, look.id).arg(percent));
        }
    }
    {
        // The narrowest page (the smallest window) with the largest totals.
        ShellHarness::Options o = run.options(QStringLiteral("studio"), 1.3);
        o.size = QSize(900, 600);
        o.seed = [](Store& store) {
            Account account = store.activeAccounts().first();
            // A huge negative opening balance, plus a bill and a royalty of the same size within
            // the next month, feed the largest figures into the page.
            account.opening = "-99999999999.99"_dec;
            store.saveAccount(account);
            Bill bill;
            bill.name = QStringLiteral("Rent");
            bill.amount = "99999999999.99"_dec;
            bill.due = Cal::addDays(Cal::startOfToday(), 1);
            store.saveBill(bill);
            Royalty royalty;
            royalty.expectedAmount = "99999999999.99"_dec;
            royalty.expectedDate = Cal::addDays(Cal::now(), 30);
            store.saveRoyalty(royalty);
        };
        ShellHarness shell(o);
        run.save(shell.grab(), QStringLiteral("%1-largest-900x600-130.png").arg(locale));
    }
    {
        ShellHarness shell(bigBook(QStringLiteral("graphite"), 1.0));
        shell.click(shell.findText(QStringLiteral("View")));
        run.save(shell.grab(), QStringLiteral("%1-menu-view-graphite.png").arg(locale));
        // Escape closes the View menu first, so that menu is not left in the picker's picture.
        shell.key(Qt::Key_Escape);
        shell.click(shell.find(QStringLiteral("themePicker")));
        run.save(shell.grab(), QStringLiteral("%1-picker-graphite.png").arg(locale));
        shell.key(Qt::Key_Escape);
        // The window is activated before the row takes focus, so it holds the keyboard when the
        // focus on the row is drawn.
        shell.window()->requestActivate();
        shell.find(QStringLiteral("row_Royalties"))->forceActiveFocus(Qt::TabFocusReason);
        run.save(shell.grab(), QStringLiteral("%1-focus-row-graphite.png").arg(locale));
    }
    {
        ShellHarness shell(bigBook(QStringLiteral("rose"), 2.0));
        shell.click(shell.findText(QStringLiteral("Theme")));
        run.save(shell.grab(), QStringLiteral("%1-menu-theme-rose-200.png").arg(locale));
    }
    return 0;
}

int main(int argc, char** argv) {
    // LANG is set only when LC_ALL is unset, so a run with LC_ALL=de_DE.UTF-8 keeps its German
    // figures. It is set before the application object is built.
    if (qEnvironmentVariableIsEmpty("LC_ALL")) qputenv("LANG", "en_US.UTF-8");
    QGuiApplication app(argc, argv);
    // The folder is argv[1], and a second argument of "desktop" chooses the large set. That set
    // pins the clock to the generated book's own moment so its dates line up.
    const bool desktop = argc > 2 && QByteArray(argv[2]) == "desktop";
    PictureRun run(argc, argv, desktop ? generatedBookNow() : pinnedNow());
    if (desktop) return desktopShots(run);

    for (const QString& look : {QStringLiteral("studio"), QStringLiteral("carbon")}) {
        for (const double zoom : {1.0, 1.5}) {
            ShellHarness shell(options(run, look, zoom));
            // zoom 1.5 gives 150, so this writes main-carbon-150.png.
            run.save(shell.grab(), QStringLiteral("main-%1-%2.png").arg(look).arg(int(zoom * 100)));
        }
    }
    {
        ShellHarness shell(options(run, QStringLiteral("studio"), 1.0));
        // The sheet opens over the Bills screen, not the dashboard.
        shell.click(shell.find(QStringLiteral("row_Bills")));
        shell.click(shell.find(QStringLiteral("moneyInKey")));
        run.save(shell.grab(), "sheet-studio.png");
        // Escape closes the money-in sheet before the Help key is clicked.
        shell.key(Qt::Key_Escape);
        shell.click(shell.find(QStringLiteral("helpKey")));
        run.save(shell.grab(), "help-sheet-studio.png");
    }
    {
        ShellHarness shell(options(run, QStringLiteral("graphite"), 2.0));
        // The Help key lies below the window at this zoom.
        qobject_cast<RootState*>(shell.nav())->open(TLSheet::help());
        run.save(shell.grab(), "help-sheet-graphite-200.png");
    }
    {
        ShellHarness::Options o = options(run, QStringLiteral("ice"), 1.0);
        o.requireUnlock = true;
        ShellHarness shell(o);
        run.save(shell.grab(), "lock-ice.png");
        // The callback ignores the answer, and the prompt stays up until cancel() below dismisses
        // it.
        shell.lock.ask(QStringLiteral("Open your Tillora"), QStringLiteral("Password: "), false,
                       false, [](std::optional<QString>) {});
        shell.settle();
        run.save(shell.grab(), "lock-prompt-ice.png");
        shell.lock.cancel();
        // With no owner available, refresh redraws the lock screen as one with no way to
        // authenticate.
        shell.owner.available = false;
        shell.lock.refresh();
        shell.settle();
        run.save(shell.grab(), "lock-cannot-ice.png");
    }
    {
        ShellHarness::Options o = options(run, QStringLiteral("rose"), 1.0);
        // The broken file is written before the store opens, so the store sets it aside and the
        // notice is up at the first picture. If the open fails, nothing is written.
        o.beforeStore = [](const QString& appFolder) {
            QFile file(appFolder + QStringLiteral("/tillora.json"));
            if (file.open(QIODevice::WriteOnly)) file.write("{ not a money file");
        };
        ShellHarness shell(o);
        run.save(shell.grab(), "set-aside-rose.png");
    }
    {
        ShellHarness shell(options(run, QStringLiteral("lavender"), 1.0));
        const QString moneyFile = QDir(shell.store->dir()).filePath(QStringLiteral("tillora.json"));
        // A folder holding a file now sits where the money file was. The add then fails to save,
        // and the status line shows the error.
        QFile::remove(moneyFile);
        QDir().mkpath(moneyFile + QStringLiteral("/in the way"));
        Transaction tx;
        tx.date = pinnedNow();
        tx.accountID = shell.store->activeAccounts().first().id;
        tx.amount = "-12"_dec;
        shell.store->add(tx);
        run.save(shell.grab(), "save-failed-lavender.png");
        // The folder is removed so no blocking folder stays in the app's data.
        QDir(moneyFile).removeRecursively();
    }
    {
        ShellHarness shell(options(run, QStringLiteral("graphite"), 1.0));
        // The help window is a separate top-level window, so the picture waits until it is exposed
        // and grabs that window rather than the shell.
        TLHelpWindow::show(0);
        (void)QTest::qWaitForWindowExposed(TLHelpWindow::window());
        shell.settle();
        run.save(TLHelpWindow::window()->grabWindow(), "help-window.png");
    }
    return 0;
}
