// Pictures of the bill, royalty and import sheets for people to look at,
// not a test: each over the small book in the studio and carbon looks at
// 100 % and 200 % page zoom, and the import sheet with a file loaded in a
// window of 900 × 600, scrolled to its top and to its end.
// Usage: sheets_ii_screenshots <folder>
#include "sheets/importview.h"
#include "shell/qmlplugin.h"
#include "tests/shell/seed.h"
#include "tests/shell/shell_harness.h"
#include "tests/support/times.h"
#include "ui/rootstate.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTest>

#include <cstdio>

namespace {
QDateTime pinnedNow() {
    return newYorkTime(2026, 3, 12, 11);
}

// Takes whole Options so the window size can be set, and a full file name. It settles after
// opening and again after the step, so what the step started is drawn before the grab.
void shoot(PictureRun& run, ShellHarness::Options o, const QString& name,
           const std::function<TLSheet(const Store&)>& sheet,
           const std::function<void(ShellHarness&)>& then = {}) {
    // The seed is set here because o is taken by value, so the caller's options stay as they were.
    o.seed = [](Store& store) { seedBook(store, pinnedNow()); };
    ShellHarness shell(o);
    qobject_cast<RootState*>(shell.nav())->open(sheet(*shell.store));
    shell.settle();
    if (then) then(shell);
    shell.settle();
    run.save(shell.grab(), name);
}

// A bill with a payment history and a website.
Bill paidBill(const Store& store) {
    // Prefers the first bill with a payment history. An empty website is filled with a placeholder
    // on the returned copy only, not in the store. Otherwise it falls back on the first bill, or a
    // default Bill when there is none.
    for (const Bill& b : store.book().bills)
        if (!b.history.isEmpty()) {
            Bill shown = b;
            if (shown.website.isEmpty()) shown.website = QStringLiteral("example.com/pay");
            return shown;
        }
    return store.book().bills.value(0);
}

// The first received royalty, otherwise the first royalty, otherwise a default Royalty.
Royalty received(const Store& store) {
    for (const Royalty& r : store.book().royalties)
        if (r.status == RoyaltyStatus::received) return r;
    return store.book().royalties.value(0);
}

// The first royalty the store lists as pending, or a default Royalty when none is.
Royalty pending(const Store& store) {
    const QList<Royalty> list = store.pendingRoyalties();
    return list.isEmpty() ? Royalty{} : list.first();
}

// Has the open import sheet read the file (off the UI thread) and waits
// for it.
void readFile(ShellHarness& shell, const QString& path) {
    // Finds the import model anywhere under the window. Without an open import sheet nothing
    // happens.
    auto* model = shell.window()->findChild<ImportModel*>();
    if (!model) return;
    model->loadFile(path);
    // Runs events for up to 60 seconds until busy clears. On a timeout it only warns on stderr,
    // and the picture is still taken.
    if (!QTest::qWaitFor([&] { return !model->busy(); }, 60'000))
        std::fprintf(stderr, "the import sheet is still reading %s\n", qPrintable(path));
}

// Loads a bank file of a dozen lines into the open import sheet.
void loadBankFile(ShellHarness& shell) {
    // The file is written into the harness's folder.
    const QString path = QDir(shell.folder.path()).filePath(QStringLiteral("march-statement.csv"));
    QFile f(path);
    // If the file cannot be written, nothing is loaded and the sheet is shot empty.
    if (!f.open(QIODevice::WriteOnly)) return;
    // Header row. Every row ends with a comma, leaving an empty fourth column.
    f.write("Date,Description,Amount,\n");
    const char* payees[] = {"Trader Joe's",       "Shell Oil", "Spotify",   "Refund - Amazon",
                            "Blue Bottle Coffee", "PG&E",      "Uber Trip", "Target"};
    // Twelve rows for 1 to 12 March. The payee is payees[i % 8], so rows 8 to 12 start the list
    // again. Rows 4, 8 and 12 are positive and the rest negative, with amounts of i × 7 plus .25.
    // For example, row 3 is "2026-03-03,Refund - Amazon,-21.25,".
    for (int i = 1; i <= 12; ++i)
        f.write("2026-03-" + QByteArray::number(i).rightJustified(2, '0') + ',' + payees[i % 8] +
                ',' + (i % 4 == 0 ? "" : "-") + QByteArray::number(i * 7) + ".25,\n");
    f.close();
    readFile(shell, path);
}
} // namespace

int main(int argc, char** argv) {
    qputenv("LANG", "en_US.UTF-8");
    QGuiApplication app(argc, argv);
    PictureRun run(argc, argv, pinnedNow());

    // For each look and zoom: seven sheets, named sheet-look-percent.png.
    for (const QString& look : {QStringLiteral("studio"), QStringLiteral("carbon")}) {
        for (const double zoom : {1.0, 2.0}) {
            // Captures look and zoom by reference inside the inner loop, so each name uses the
            // current pair.
            const auto name = [&](const char* sheet) {
                return QStringLiteral("%1-%2-%3.png").arg(sheet, look).arg(int(zoom * 100));
            };
            // One set of options for every sheet of the pair. shoot copies it and adds the seed.
            const ShellHarness::Options o = run.options(look, zoom);
            shoot(run, o, name("new-bill"), [](const Store&) { return TLSheet::newBill(); });
            shoot(run, o, name("change-bill"),
                  [](const Store& s) { return TLSheet::editBill(paidBill(s)); });
            shoot(run, o, name("pay-bill"),
                  [](const Store& s) { return TLSheet::payBill(paidBill(s)); });
            shoot(run, o, name("new-royalty"), [](const Store&) { return TLSheet::newRoyalty(); });
            shoot(run, o, name("change-royalty"),
                  [](const Store& s) { return TLSheet::editRoyalty(received(s)); });
            shoot(run, o, name("receive-royalty"),
                  [](const Store& s) { return TLSheet::receiveRoyalty(pending(s)); });
            shoot(
                run, o, name("import"), [](const Store&) { return TLSheet::importCSV(); },
                loadBankFile);
        }
    }
    // The import sheet in a 900 × 600 window at 100 % only, for each look.
    for (const QString& look : {QStringLiteral("studio"), QStringLiteral("carbon")}) {
        ShellHarness::Options o = run.options(look, 1.0);
        o.size = QSize(900, 600);
        shoot(
            run, o, QStringLiteral("import-900x600-%1.png").arg(look),
            [](const Store&) { return TLSheet::importCSV(); }, loadBankFile);
        shoot(
            run, o, QStringLiteral("import-900x600-end-%1.png").arg(look),
            [](const Store&) { return TLSheet::importCSV(); },
            [](ShellHarness& shell) {
                // Settles after loading so contentHeight counts the rows, then scrolls to
                // contentHeight minus the view's height, its bottom. If no sheetScroll item is
                // found, the view stays at its top.
                loadBankFile(shell);
                shell.settle();
                if (QQuickItem* scroll = shell.find("sheetScroll"))
                    scroll->setProperty("contentY", scroll->property("contentHeight").toReal() -
                                                        scroll->height());
            });
        shoot(
            run, o, QStringLiteral("import-refused-%1.png").arg(look),
            [](const Store&) { return TLSheet::importCSV(); },
            [](ShellHarness& shell) { readFile(shell, shell.folder.path()); });
    }
    return 0;
}
