// Pictures of the sheets for people to look at, not a test: every sheet of
// this module over the small book, in the studio and carbon looks at 100 %
// and 200 % page zoom, and the open pickers and day grid.
// Usage: sheets_screenshots <folder>
#include "shell/qmlplugin.h"
#include "tests/shell/seed.h"
#include "tests/shell/shell_harness.h"
#include "tests/support/times.h"
#include "ui/rootstate.h"

#include <QGuiApplication>

namespace {
// The moment the small book is seeded around and the picture run is given: 12 March 2026, 11:00 in
// New York. Every picture therefore shows the same dates.
QDateTime pinnedNow() {
    return newYorkTime(2026, 3, 12, 11);
}

// Makes a fresh shell for each picture, using the look and zoom from run.options, and seeds the
// small book. It opens the sheet built from that shell's store, settles, then runs the optional
// step. It saves the grab as name-look-percent, e.g. "money-in-carbon-200.png" for carbon at zoom
// 2.0.
void shoot(PictureRun& run, const QString& look, double zoom, const QString& name,
           const std::function<TLSheet(const Store&)>& sheet,
           const std::function<void(ShellHarness&)>& then = {}) {
    ShellHarness::Options o = run.options(look, zoom);
    // The seed runs inside the harness, so every shell starts from the same book.
    o.seed = [](Store& store) { seedBook(store, pinnedNow()); };
    ShellHarness shell(o);
    // The sheet is built from the shell's own seeded store, so picks like the first account or
    // transaction come from that book.
    qobject_cast<RootState*>(shell.nav())->open(sheet(*shell.store));
    shell.settle();
    if (then) then(shell);
    // int(zoom * 100) gives 100 or 200 for the zooms used here.
    run.save(shell.grab(), QStringLiteral("%1-%2-%3.png").arg(name, look).arg(int(zoom * 100)));
}

// The first transaction that is not a transfer leg.
Transaction firstEditable(const Store& store) {
    // Returns a default Transaction when the book is empty or holds only transfer legs.
    for (const Transaction& t : store.book().transactions)
        if (t.kind != TxKind::transfer) return t;
    return {};
}
} // namespace

int main(int argc, char** argv) {
    // Set before QGuiApplication exists, so the pictures are made under an en_US locale.
    qputenv("LANG", "en_US.UTF-8");
    QGuiApplication app(argc, argv);
    PictureRun run(argc, argv, pinnedNow());

    // Two looks, two zooms and five sheets: 20 pictures.
    for (const QString& look : {QStringLiteral("studio"), QStringLiteral("carbon")}) {
        for (const double zoom : {1.0, 2.0}) {
            shoot(run, look, zoom, "money-in", [](const Store&) { return TLSheet::newTx(true); });
            shoot(run, look, zoom, "change-transaction",
                  [](const Store& s) { return TLSheet::editTx(firstEditable(s)); });
            shoot(run, look, zoom, "transfer", [](const Store&) { return TLSheet::transfer(); });
            shoot(run, look, zoom, "new-account",
                  [](const Store&) { return TLSheet::newAccount(); });
            shoot(run, look, zoom, "change-account",
                  [](const Store& s) { return TLSheet::editAccount(s.book().accounts[0]); });
        }
    }
    // The interaction pictures are made only at 100 %, one set for each look.
    for (const QString& look : {QStringLiteral("studio"), QStringLiteral("carbon")}) {
        shoot(
            run, look, 1.0, "money-out-typed", [](const Store&) { return TLSheet::newTx(false); },
            [](ShellHarness& shell) {
                // Typed into whatever holds the focus when the sheet opens. The payee field's
                // control is then clicked so the payee goes there, and Return is pressed.
                shell.type("45.50");
                QQuickItem* payee = shell.find("payeeField");
                // The payee field exposes its editable item through a "control" property, and
                // clicking that item gives it the focus.
                shell.click(payee->property("control").value<QQuickItem*>());
                shell.type("Safeway");
                shell.key(Qt::Key_Return);
            });
        shoot(
            run, look, 1.0, "day-grid", [](const Store&) { return TLSheet::newTx(false); },
            [](ShellHarness& shell) {
                // Opens the month grid by clicking the calendar button inside the date field's
                // control.
                shell.click(shell.find("dateField")
                                ->property("control")
                                .value<QQuickItem*>()
                                ->findChild<QQuickItem*>("calendarButton"));
            });
        // A date typed that does not read.
        shoot(
            run, look, 1.0, "day-typed", [](const Store&) { return TLSheet::newTx(false); },
            [](ShellHarness& shell) {
                // Focuses the day entry. Ctrl+A selects its text so the typed date replaces it,
                // and "3/32/2026" names a day 32 that does not read.
                shell.click(shell.find("dateField")
                                ->property("control")
                                .value<QQuickItem*>()
                                ->findChild<QQuickItem*>("dayEntry"));
                shell.key(Qt::Key_A, Qt::ControlModifier);
                shell.type("3/32/2026");
                shell.key(Qt::Key_Return);
            });
        shoot(
            run, look, 1.0, "category-menu", [](const Store&) { return TLSheet::newTx(false); },
            [](ShellHarness& shell) {
                // Opens the category picker by clicking the category field's control.
                shell.click(shell.find("categoryField")->property("control").value<QQuickItem*>());
            });
    }
    return 0;
}
