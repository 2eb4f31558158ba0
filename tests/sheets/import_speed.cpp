// How fast the bill, royalty and import sheets work over the generated
// 100,000-transaction book: a measuring harness for people, not a test.
// Build it in Release and run it offscreen:
//
//   sheets_import_speed [runs]
//
// Every figure is the median of `runs` (default 7) of the models' work
// alone (wall time, with the thread's CPU time beside it).
#include "sheets/billeditor.h"
#include "sheets/importview.h"
#include "sheets/royaltyeditor.h"
#include "tests/shell/shell_harness.h"
#include "tests/support/frametiming.h"

#include "appearance/appearance.h"
#include "bench/bench_support.h"
#include "platform/clock.h"
#include "shell/qmlplugin.h"
#include "tests/support/times.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTest>
#include <QTimeZone>

using namespace frametiming;

namespace {

// Times the import sheet's model over a generated book, then the Mark paid and Log it models, and
// prints a median per operation through frametiming's timed and report. One ShellHarness supplies
// the store, seeded with generatedBook, and a pinned FixedClock keeps dates stable between runs.
// Each ImportModel run loads a file, changes a column, an account, the book and the sign flip,
// then loads an oversized file. Separate runs time whole imports, and these grow the store's book
// as they go.
int g_runs = 7;

// A bank file of `lines` card purchases, none of them in the book.
QString bankFile(const QString& folder, int lines) {
    const QString path = QDir(folder).filePath(QStringLiteral("bank-%1.csv").arg(lines));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return {};
    const char* shops[] = {"Corner shop", "Fuel Stop", "Netflix", "Cafe Nero", "Hardware Co"};
    f.write("Posting Date,Description,Amount,Category\n");
    const QDate first = generatedBookNow().date().addDays(-400);
    // Line i is dated first plus i % 365 days, so dates repeat after 365 lines; for i = 7 it reads
    // "Netflix #7,-8.17," with an empty Category. Cents run 10 to 99, so they always have two
    // digits.
    for (int i = 0; i < lines; ++i)
        f.write(first.addDays(i % 365).toString(Qt::ISODate).toLatin1() + ',' + shops[i % 5] +
                " #" + QByteArray::number(i) + ",-" + QByteArray::number(1 + i % 300) + '.' +
                QByteArray::number(10 + i % 90) + ",\n");
    return path;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // atoi gives 0 for text that is not a number, and max clamps that to a single run.
    if (argc > 1) g_runs = std::max(1, std::atoi(argv[1]));
    Appearance::install(nullptr);
    FixedClock clock(generatedBookNow(), newYorkZone());
    ScopedClock pin(clock);

    ShellHarness::Options options;
    options.seed = [](Store& store) { store.setBook(generatedBook()); };
    ShellHarness shell(options);
    Store& store = *shell.store;
    std::printf("%lld transactions, %lld accounts\n",
                static_cast<long long>(store.book().transactions.size()),
                static_cast<long long>(store.book().accounts.size()));
    // 10,000 lines, the count the "Import 10000" save-title checks below expect.
    const QString file = bankFile(shell.folder.path(), 10'000);
    const QString huge = QDir(shell.folder.path()).filePath(QStringLiteral("huge.csv"));
    {
        QFile f(huge);
        // Twice the importer's size limit: the file is only resized, never written, so only its
        // size matters. The program quits with 1 if the file cannot be made.
        if (!f.open(QIODevice::WriteOnly) || !f.resize(CSVImporter::maxFileSize * 2)) return 1;
    }

    // ---- The import sheet ----------------------------------------------------------
    // The work runs off the UI thread: each figure lasts until its result is
    // in the model.
    const auto settled = [](ImportModel& model) {
        // Waits up to ten minutes for the model to be idle and savable. It then reads previewRows
        // so the figure includes building the preview rows.
        if (!QTest::qWaitFor([&] { return !model.busy() && model.canSave(); }, 600'000))
            std::printf("  (still at work)\n");
        (void)model.previewRows();
    };
    std::vector<Ms> load, column, account, book, flip, refused;
    for (int i = 0; i < g_runs; ++i) {
        ImportModel model;
        model.open(&store, TLSheet::importCSV());
        load.push_back(timed([&] {
            model.loadFile(file);
            settled(model);
        }));
        if (model.saveTitle() != QStringLiteral("Import 10000"))
            std::printf("  (unexpected: %s)\n", qPrintable(model.saveTitle()));
        column.push_back(timed([&] {
            model.pickColumn(5, i % 2 ? 4 : 0); // the category column on and off
            settled(model);
        }));
        account.push_back(timed([&] {
            model.account()->pick(1 + i % 2);
            settled(model);
        }));
        store.setStatus(QStringLiteral("run %1").arg(i));
        Bill touched = store.book().bills[0];
        touched.note = QStringLiteral("run %1").arg(i);
        // Saving a bill changes the book. The timed figure below only waits for the model to
        // settle after that change.
        store.saveBill(touched); // a change of the book
        book.push_back(timed([&] { settled(model); }));
        flip.push_back(timed([&] {
            model.setFlip(!model.flip());
            (void)model.previewRows();
            (void)model.saveTitle();
        }));
        // Waits only for busy to clear, not for canSave, since an oversized file is never expected
        // to become savable.
        refused.push_back(timed([&] {
            model.loadFile(huge);
            if (!QTest::qWaitFor([&] { return !model.busy(); }, 600'000))
                std::printf("  (still at work)\n");
        }));
    }
    report("load and preview a 10,000-line file", load);
    report("re-preview after a column change", column);
    report("re-preview after an account change", account);
    report("re-preview after a change of the book", book);
    report("flip the signs", flip);
    report("refuse a file over the size limit", refused);

    std::vector<Ms> imports;
    // At most three runs, because each import adds 10,000 transactions to the shared store, and
    // later figures run over the larger book.
    for (int i = 0; i < std::min(g_runs, 3); ++i) {
        ImportModel model;
        model.open(&store, TLSheet::importCSV());
        model.loadFile(file);
        model.account()->pick(3 + i); // an account where the lines are new
        settled(model);
        if (model.saveTitle() != QStringLiteral("Import 10000"))
            std::printf("  (unexpected: %s)\n", qPrintable(model.saveTitle()));
        imports.push_back(timed([&] {
            model.startImport();
            if (!QTest::qWaitFor([&] { return model.finished(); }, 600'000))
                std::printf("  (still at work)\n");
        }));
    }
    report("import 10,000 new lines (2 whole-file writes)", imports);

    // ---- Mark paid and Log it ------------------------------------------------------
    std::vector<Ms> pays, receipts;
    for (int i = 0; i < g_runs; ++i) {
        Bill bill;
        // Keeps the last active repeating bill whose account exists. If none matches, a
        // default-constructed Bill is opened.
        for (const Bill& b : store.book().bills)
            if (b.active && b.repeats != Repeat::once && store.account(b.accountID)) bill = b;
        PayBillModel payer;
        payer.open(&store, TLSheet::payBill(bill));
        pays.push_back(timed([&] { payer.save(); }));

        Royalty royalty;
        // Keeps the last pending repeating royalty with a positive expected amount, or a default
        // Royalty if none matches.
        for (const Royalty& r : store.pendingRoyalties())
            if (r.repeats != Repeat::once && r.expectedAmount > Decimal()) royalty = r;
        ReceiveRoyaltyModel receiver;
        receiver.open(&store, TLSheet::receiveRoyalty(royalty));
        receipts.push_back(timed([&] { receiver.save(); }));
    }
    report("Mark paid (4 whole-file writes)", pays);
    report("Log it, repeating royalty (7 whole-file writes)", receipts);
    return 0;
}
