// How fast the sheets are over the generated 100,000-transaction book: a
// measuring harness for people, not a test. Build it in Release and run it
// offscreen or under Xvfb:
//
//   sheets_speed [runs]
//
// Every figure is the median of `runs` (default 7). Opening and saving are
// timed from the action to the window's next frame on screen; the payee's
// category guess times the work alone.
#include "sheets/accounteditor.h"
#include "sheets/txeditor.h"
#include "shell/startmemory.h"
#include "tests/shell/shell_harness.h"
#include "tests/support/frametiming.h"
#include "ui/rootstate.h"

#include "appearance/appearance.h"
#include "bench/bench_support.h"
#include "platform/clock.h"
#include "shell/qmlplugin.h"
#include "tests/support/times.h"

#include <QGuiApplication>
#include <QTest>

using namespace frametiming;

namespace {

int g_runs = 7;

struct Case {
    const char* name;
    std::function<TLSheet(const Store&)> sheet;
};

// The newest transaction that is not a transfer leg.
Transaction editable(const Store& store) {
    for (const Transaction& t : store.book().transactions)
        if (t.kind != TxKind::transfer) return t;
    return {};
}

} // namespace

int main(int argc, char** argv) {
    // Memory as the program has it: fresh pages cost much of a first use.
    reserveHeapInHugePages();
    QGuiApplication app(argc, argv);
    if (argc > 1) g_runs = std::max(1, std::atoi(argv[1]));
    Appearance::install(nullptr);
    FixedClock clock(generatedBookNow(), newYorkZone());
    ScopedClock pin(clock);

    ShellHarness::Options options;
    options.seed = [](Store& store) { store.setBook(generatedBook()); };
    ShellHarness shell(options);
    Store& store = *shell.store;
    auto* nav = qobject_cast<RootState*>(shell.nav());
    QQuickWindow* window = shell.window();
    std::printf("%lld transactions, %lld accounts\n",
                static_cast<long long>(store.book().transactions.size()),
                static_cast<long long>(store.book().accounts.size()));

    const std::vector<Case> cases{
        {"Money in", [](const Store&) { return TLSheet::newTx(true); }},
        {"Money out", [](const Store&) { return TLSheet::newTx(false); }},
        {"Change transaction", [](const Store& s) { return TLSheet::editTx(editable(s)); }},
        {"Transfer", [](const Store&) { return TLSheet::transfer(); }},
        {"New account", [](const Store&) { return TLSheet::newAccount(); }},
        {"Change account",
         [](const Store& s) { return TLSheet::editAccount(s.book().accounts[0]); }},
    };

    // ---- Opening ---------------------------------------------------------------
    {
        // The first sheet of the process loads the sheets' QML.
        const Ms first = toFrame(window, [&] { nav->open(cases[0].sheet(store)); });
        (void)toFrame(window, [&] { nav->done(); });
        report("first sheet of the run: Money in (to frame)", {first});
        for (const Case& c : cases) {
            std::vector<Ms> runs;
            for (int i = 0; i < g_runs; ++i) {
                runs.push_back(toFrame(window, [&] { nav->open(c.sheet(store)); }));
                (void)toFrame(window, [&] { nav->done(); });
            }
            report(qPrintable(QStringLiteral("open %1 (to frame)").arg(c.name)), runs);
        }
    }

    // ---- The payee's guess ------------------------------------------------------
    {
        nav->open(TLSheet::newTx(false));
        shell.settle();
        auto* editor = window->findChild<TxEditorModel*>();
        editor->setAmount(QStringLiteral("12"));
        std::vector<Ms> unknown, known;
        for (int i = 0; i < g_runs; ++i) {
            editor->setPayee(QStringLiteral("Nobody ever paid %1").arg(i));
            unknown.push_back(timed([&] { editor->guessCategory(); }));
            editor->setPayee(editable(store).payee);
            known.push_back(timed([&] { editor->guessCategory(); }));
        }
        report("guess, a payee never seen (walks the book)", unknown);
        report("guess, the newest payee", known);
        nav->done();
        shell.settle();
    }

    // ---- Saving -------------------------------------------------------------------
    // From Return to the first frame with the sheet closed.
    const auto saveWith = [&](const TLSheet& sheet, const std::function<void(QObject*)>& fill) {
        std::vector<Ms> runs;
        for (int i = 0; i < g_runs; ++i) {
            nav->open(sheet);
            shell.settle();
            fill(window);
            shell.settle();
            runs.push_back(toFrame(window, [&] { QTest::keyClick(window, Qt::Key_Return); }));
            if (nav->sheetOpen()) std::printf("  (the sheet did not close)\n");
            shell.settle();
        }
        return runs;
    };
    report("save a new transaction (Return to frame)",
           saveWith(TLSheet::newTx(false), [](QObject* w) {
               auto* e = w->findChild<TxEditorModel*>();
               e->setAmount(QStringLiteral("12.34"));
               e->setPayee(QStringLiteral("Corner shop"));
           }));
    report("save a transfer (Return to frame)", saveWith(TLSheet::transfer(), [](QObject* w) {
               w->findChild<TransferEditorModel*>()->setAmount(QStringLiteral("40"));
           }));
    report("save a new account (Return to frame)", saveWith(TLSheet::newAccount(), [](QObject* w) {
               w->findChild<AccountEditorModel*>()->setName(QStringLiteral("Cash box"));
           }));
    return 0;
}
