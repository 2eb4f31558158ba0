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
#include "helpwindow.h"
#include "rootstate.h"
#include "seed.h"
#include "shell_harness.h"

#include "bench/bench_support.h"
#include "book/money.h"

#include "appearance/appearance.h"
#include "appearance/look.h"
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

void save(const QImage& image, const QString& path) {
    if (image.isNull() || !image.save(path))
        std::fprintf(stderr, "not saved: %s\n", qPrintable(path));
    else
        std::printf("%s\n", qPrintable(path));
}

ShellHarness::Options options(const QString& look, double zoom) {
    ShellHarness::Options o;
    o.look = look;
    o.zoom = zoom;
    o.seed = [](Store& store) { seedBook(store, pinnedNow()); };
    // The standard controls take their palette from the look of the
    // defaults that the kit was installed with.
    o.beforeEngine = [](Settings& settings) {
        s_palette->setValue(QStringLiteral("look"), settings.stringValue(QStringLiteral("look")));
    };
    return o;
}
} // namespace

// The desktop pictures (see the top of the file).
int desktopShots(const QString& out) {
    const QString locale = Money::userLocaleId();
    FixedClock clock(generatedBookNow(), QTimeZone("America/New_York"));
    ScopedClock pin(clock);
    const Book big = generatedBook();
    auto bigBook = [&big](const QString& look, double zoom) {
        ShellHarness::Options o = options(look, zoom);
        o.seed = [&big](Store& store) { store.setBook(big); };
        return o;
    };
    for (const Look& look : Look::all()) {
        for (const int percent : {100, 115, 130, 200}) {
            ShellHarness shell(bigBook(look.id, percent / 100.0));
            save(shell.grab(),
                 QStringLiteral("%1/%2-%3-%4.png").arg(out, locale, look.id).arg(percent));
        }
    }
    {
        // The narrowest page (the smallest window) with the largest totals.
        ShellHarness::Options o = options(QStringLiteral("studio"), 1.3);
        o.size = QSize(900, 600);
        o.seed = [](Store& store) {
            Account account = store.activeAccounts().first();
            account.opening = *Decimal::parse(QStringLiteral("-99999999999.99"));
            store.saveAccount(account);
            Bill bill;
            bill.name = QStringLiteral("Rent");
            bill.amount = *Decimal::parse(QStringLiteral("99999999999.99"));
            bill.due = Cal::addDays(Cal::startOfToday(), 1);
            store.saveBill(bill);
            Royalty royalty;
            royalty.expectedAmount = *Decimal::parse(QStringLiteral("99999999999.99"));
            royalty.expectedDate = Cal::addDays(Cal::now(), 30);
            store.saveRoyalty(royalty);
        };
        ShellHarness shell(o);
        save(shell.grab(), QStringLiteral("%1/%2-largest-900x600-130.png").arg(out, locale));
    }
    {
        ShellHarness shell(bigBook(QStringLiteral("graphite"), 1.0));
        shell.click(shell.findText(QStringLiteral("View")));
        save(shell.grab(), QStringLiteral("%1/%2-menu-view-graphite.png").arg(out, locale));
        shell.key(Qt::Key_Escape);
        shell.click(shell.find(QStringLiteral("themePicker")));
        save(shell.grab(), QStringLiteral("%1/%2-picker-graphite.png").arg(out, locale));
        shell.key(Qt::Key_Escape);
        shell.window()->requestActivate();
        shell.find(QStringLiteral("row_Royalties"))->forceActiveFocus(Qt::TabFocusReason);
        save(shell.grab(), QStringLiteral("%1/%2-focus-row-graphite.png").arg(out, locale));
    }
    {
        ShellHarness shell(bigBook(QStringLiteral("rose"), 2.0));
        shell.click(shell.findText(QStringLiteral("Theme")));
        save(shell.grab(), QStringLiteral("%1/%2-menu-theme-rose-200.png").arg(out, locale));
    }
    return 0;
}

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("LC_ALL")) qputenv("LANG", "en_US.UTF-8");
    QGuiApplication app(argc, argv);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    QDir().mkpath(out);
    QTemporaryDir scratch;
    Settings palette(scratch.filePath(QStringLiteral("palette.ini")));
    s_palette = &palette;
    Appearance::install(&palette);
    if (argc > 2 && QByteArray(argv[2]) == "desktop") return desktopShots(out);
    FixedClock clock(pinnedNow(), QTimeZone("America/New_York"));
    ScopedClock pin(clock);

    for (const QString& look : {QStringLiteral("studio"), QStringLiteral("carbon")}) {
        for (const double zoom : {1.0, 1.5}) {
            ShellHarness shell(options(look, zoom));
            save(shell.grab(),
                 QStringLiteral("%1/main-%2-%3.png").arg(out, look).arg(int(zoom * 100)));
        }
    }
    {
        ShellHarness shell(options(QStringLiteral("studio"), 1.0));
        shell.click(shell.find(QStringLiteral("row_Bills")));
        shell.click(shell.find(QStringLiteral("moneyInKey")));
        save(shell.grab(), out + QStringLiteral("/sheet-studio.png"));
        shell.key(Qt::Key_Escape);
        shell.click(shell.find(QStringLiteral("helpKey")));
        save(shell.grab(), out + QStringLiteral("/help-sheet-studio.png"));
    }
    {
        ShellHarness shell(options(QStringLiteral("graphite"), 2.0));
        // The Help key lies below the window at this zoom.
        qobject_cast<RootState*>(shell.nav())->open(TLSheet::help());
        save(shell.grab(), out + QStringLiteral("/help-sheet-graphite-200.png"));
    }
    {
        ShellHarness::Options o = options(QStringLiteral("ice"), 1.0);
        o.requireUnlock = true;
        ShellHarness shell(o);
        save(shell.grab(), out + QStringLiteral("/lock-ice.png"));
        shell.lock.ask(QStringLiteral("Open your Tillora"), QStringLiteral("Password: "), false,
                       [](std::optional<QString>) {});
        shell.settle();
        save(shell.grab(), out + QStringLiteral("/lock-prompt-ice.png"));
        shell.lock.cancel();
        shell.owner.available = false;
        shell.lock.refresh();
        shell.settle();
        save(shell.grab(), out + QStringLiteral("/lock-cannot-ice.png"));
    }
    {
        ShellHarness::Options o = options(QStringLiteral("rose"), 1.0);
        o.beforeStore = [](const QString& appFolder) {
            QFile file(appFolder + QStringLiteral("/tillora.json"));
            if (file.open(QIODevice::WriteOnly)) file.write("{ not a money file");
        };
        ShellHarness shell(o);
        save(shell.grab(), out + QStringLiteral("/set-aside-rose.png"));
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
        save(shell.grab(), out + QStringLiteral("/save-failed-lavender.png"));
        QDir(moneyFile).removeRecursively();
    }
    {
        ShellHarness shell(options(QStringLiteral("graphite"), 1.0));
        TLHelpWindow::show(0);
        (void)QTest::qWaitForWindowExposed(TLHelpWindow::window());
        shell.settle(200);
        save(TLHelpWindow::window()->grabWindow(), out + QStringLiteral("/help-window.png"));
    }
    return 0;
}
