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
#include "tests/shell/shell_harness.h"
#include "tests/support/frametiming.h"
#include "ui/rootstate.h"

#include "appearance/appearance.h"
#include "bench/bench_support.h"
#include "platform/clock.h"
#include "shell/qmlplugin.h"
#include "tests/support/times.h"

#include <QGuiApplication>
#include <QKeyEvent>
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

// A key pressed and let go, delivered to the window at once: its work is
// the action, and the frame that shows it comes after (a test key click
// would let the window draw that frame before the timing waits for it).
void pressKey(QQuickWindow* window, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
              const QString& text = {}) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QGuiApplication::sendEvent(window, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QGuiApplication::sendEvent(window, &release);
}

} // namespace

int main(int argc, char** argv) {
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

    // ---- The day field ----------------------------------------------------------
    // Each step of the open month grid, from the key to the frame that shows
    // the new month, and a typed date from the last key to its frame.
    {
        nav->open(TLSheet::newTx(false));
        shell.settle();
        QQuickItem* field = shell.find(QStringLiteral("dateField"));
        QQuickItem* face = field ? field->property("control").value<QQuickItem*>() : nullptr;
        if (face) {
            shell.click(face->findChild<QQuickItem*>(QStringLiteral("calendarButton")));
            const auto steps = [&](Qt::KeyboardModifiers modifiers) {
                std::vector<Ms> runs;
                for (int i = 0; i < std::max(g_runs, 30); ++i)
                    runs.push_back(toFrame(window, [&] {
                        pressKey(window, i % 2 ? Qt::Key_PageDown : Qt::Key_PageUp, modifiers);
                    }));
                return runs;
            };
            report("day grid: a month on (Page Up/Down to frame)", steps(Qt::NoModifier));
            report("day grid: a year on (Shift+Page Up/Down to frame)", steps(Qt::ShiftModifier));
            QTest::keyClick(window, Qt::Key_Escape);
            shell.settle();
            std::vector<Ms> typed;
            for (int i = 0; i < g_runs; ++i) {
                QTest::keyClick(window, Qt::Key_A, Qt::ControlModifier);
                for (const QChar c : QStringLiteral("1/2/190"))
                    QTest::keyClick(window, c.toLatin1());
                const QChar digit('0' + i % 10);
                typed.push_back(toFrame(window, [&] {
                    pressKey(window, Qt::Key_0 + i % 10, Qt::NoModifier, QString(digit));
                }));
            }
            report("day field: typing a date's last digit (key to frame)", typed);
        }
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
