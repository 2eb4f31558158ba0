// How fast the screens are over a large book: a measuring harness for
// people, not a test. Build it in Release and run it offscreen or under
// Xvfb:
//
//   screens_speed [runs] [part] [book] [--no-signatures] [--no-workers]
//                 [--no-sums] [--index-ahead]
//
// where part is "store", "switch", "register" or "ledger" (Bills,
// Royalties and Accounts) (all when not given, or "all"), or "search": the
// register's search alone, or "mark": its Mark and Delete alone, or
// "sheet": a Change transaction sheet saved from it and over the
// Dashboard, then adds on the Dashboard, or
// "index": the register's index made afresh; "key" only types the first
// key and takes it back, untimed, for a profiler.
// The book is generated with `book` transactions (100,000 when not given),
// or read from the money file `book` names (bench/load_probe writes one),
// its records then lying in memory as a load leaves them.
// For the gain of a speed-up, run in turn with and without:
// --no-signatures makes the register's search look into every text, and
// --no-workers makes the register's index on the calling thread alone.
// --no-sums makes the store walk the book for every balance and month
// total instead of answering from the sums it keeps.
// --index-ahead makes the register's index before anything is timed, as if
// it had been made ahead of the first opening of Transactions.
// Every figure is the median of `runs` (default 7) and is timed from the
// action to the window's next frame on screen, except the compute figures,
// which time the work alone.
#include "screens/accounts.h"
#include "screens/bills.h"
#include "screens/dashboard.h"
#include "screens/register.h"
#include "screens/registerindex.h"
#include "screens/rows.h"
#include "screens/royalties.h"
#include "screens/textsearch.h"
#include "sheets/txeditor.h"
#include "tests/shell/shell_harness.h"
#include "tests/support/frametiming.h"
#include "ui/rootstate.h"

#include "appearance/appearance.h"
#include "bench/bench_support.h"
#include "book/booksums.h"
#include "book/codec.h"
#include "platform/atomicfile.h"
#include "platform/clock.h"
#include "shell/qmlplugin.h"
#include "tests/support/times.h"

#include <QGuiApplication>
#include <QKeyEvent>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace frametiming;

namespace {

int g_runs = 7;
QString g_part;
int g_transactions = GeneratedBookSize{}.transactions;
// A money file to take the book from instead.
QString g_bookFile;

// One change from the user's action to the frame that shows it, and the
// store's save of the same book alone, taken right before it: the same
// bytes written the way the store writes them, to another file in the
// same folder.
struct BeyondSave {
    Ms toFrame;
    Ms save;
};

BeyondSave beyondSave(Store& store, QQuickWindow* window, const std::function<void()>& action) {
    BeyondSave out;
    // The first write of the process warms what the later ones find warm.
    static bool warm = false;
    const QString path = store.dir() + QStringLiteral("/save-alone.json");
    const auto saveAlone = [&] {
        QString refusal;
        AtomicFile::write(
            path,
            [&](const AtomicFile::Sink& sink) {
                return MoneyFile::encode(store.book(), sink, &refusal);
            },
            AtomicFile::Options{.mode = 0600, .releaseLaterFrom = qint64(1) << 20});
    };
    if (!std::exchange(warm, true)) {
        saveAlone();
        AtomicFile::waitForReleases();
    }
    out.save = timed(saveAlone);
    AtomicFile::waitForReleases();
    out.toFrame = toFrame(window, action);
    AtomicFile::waitForReleases();
    return out;
}

void reportBeyondSave(const char* what, const std::vector<BeyondSave>& runs) {
    if (runs.empty()) return;
    const auto line = [&](const char* figure, const std::function<double(const BeyondSave&)>& of) {
        std::vector<double> v;
        for (const BeyondSave& r : runs)
            v.push_back(of(r));
        std::sort(v.begin(), v.end());
        std::printf("%s, %-40s min %7.2f  median %7.2f  max %7.2f ms\n", what, figure, v.front(),
                    median(v), v.back());
    };
    line("to frame (save included)", [](const BeyondSave& r) { return r.toFrame.wall; });
    line("the save alone (paired)", [](const BeyondSave& r) { return r.save.wall; });
    line("to frame minus the save",
         [](const BeyondSave& r) { return r.toFrame.wall - r.save.wall; });
    // The main thread's processor time moves less with the disk and the
    // machine's other work.
    line("cpu: to frame (save included)", [](const BeyondSave& r) { return r.toFrame.cpu; });
    line("cpu: the save alone (paired)", [](const BeyondSave& r) { return r.save.cpu; });
    line("cpu: to frame minus the save",
         [](const BeyondSave& r) { return r.toFrame.cpu - r.save.cpu; });
}

std::optional<Transaction> transactionWithId(const Store& store, const QString& id) {
    for (const Transaction& t : store.book().transactions)
        if (idText(t.id) == id) return t;
    return std::nullopt;
}

bool wanted(const char* part) {
    return g_part.isEmpty() || g_part == QLatin1String("all") || g_part == QLatin1String(part);
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.removeAll(QStringLiteral("--no-signatures")) > 0) TextSearch::useSignatures(false);
    if (args.removeAll(QStringLiteral("--no-workers")) > 0) RegisterIndex::useWorkers(false);
    if (args.removeAll(QStringLiteral("--no-sums")) > 0) BookSums::use(false);
    const bool indexAhead = args.removeAll(QStringLiteral("--index-ahead")) > 0;
    if (args.size() > 0) g_runs = std::max(1, args[0].toInt());
    if (args.size() > 1) g_part = args[1];
    if (args.size() > 2) {
        bool number = false;
        g_transactions = std::max(0, args[2].toInt(&number));
        if (!number) g_bookFile = args[2];
    }
    Appearance::install(nullptr);
    FixedClock clock(generatedBookNow(), newYorkZone());
    ScopedClock pin(clock);

    ShellHarness::Options options;
    options.seed = [](Store& store) {
        if (!g_bookFile.isEmpty()) {
            std::optional<Book> book = MoneyFile::read(g_bookFile);
            if (!book) {
                std::fprintf(stderr, "cannot read %s\n", qPrintable(g_bookFile));
                std::exit(1);
            }
            store.setBook(std::move(*book));
            return;
        }
        store.setBook(generatedBook(GeneratedBookSize{.transactions = g_transactions}));
    };
    ShellHarness shell(options);
    Store& store = *shell.store;
    auto* nav = qobject_cast<RootState*>(shell.nav());
    QQuickWindow* window = shell.window();
    if (indexAhead) RegisterIndex::of(store).make();
    std::printf("%lld transactions, %lld accounts\n",
                static_cast<long long>(store.book().transactions.size()),
                static_cast<long long>(store.book().accounts.size()));

    // ---- Store ---------------------------------------------------------------
    if (wanted("store")) {
        const DateRange month = store.monthRange();
        std::vector<Ms> onePass, perAccount;
        for (int i = 0; i < g_runs; ++i) {
            onePass.push_back(timed([&] { (void)store.accountTotals(month); }));
            perAccount.push_back(timed([&] {
                for (const Account& a : store.activeAccounts())
                    (void)store.balance(a);
            }));
        }
        report("balances and counts, one pass (all accounts)", onePass);
        report("balances, balance(a) per open account", perAccount);
    }

    // ---- Switching screens ------------------------------------------------------
    if (wanted("switch")) {
        std::vector<Ms> registerFirst, dashboardFirst, registerAgain, dashboardAgain;
        std::vector<Ms> registerFromLight, dashboardFromLight;
        // The first switch in the process compiles the screen's QML.
        registerFirst.push_back(toFrame(window, [&] { nav->setScreen(Screen::Value::register_); }));
        dashboardFirst.push_back(
            toFrame(window, [&] { nav->setScreen(Screen::Value::dashboard); }));
        for (int i = 0; i < g_runs; ++i) {
            registerAgain.push_back(
                toFrame(window, [&] { nav->setScreen(Screen::Value::register_); }));
            dashboardAgain.push_back(
                toFrame(window, [&] { nav->setScreen(Screen::Value::dashboard); }));
        }
        // The same from the screen that is cheapest to take down (Bills,
        // whose list makes only the rows in sight): close to the screen's
        // own cost.
        for (int i = 0; i < g_runs; ++i) {
            (void)toFrame(window, [&] { nav->setScreen(Screen::Value::bills); });
            registerFromLight.push_back(
                toFrame(window, [&] { nav->setScreen(Screen::Value::register_); }));
            (void)toFrame(window, [&] { nav->setScreen(Screen::Value::bills); });
            dashboardFromLight.push_back(
                toFrame(window, [&] { nav->setScreen(Screen::Value::dashboard); }));
        }
        // The Dashboard is made once, at start-up here, and then kept: what
        // making it afresh costs, from Bills with the kept one dropped.
        std::vector<Ms> dashboardMade;
        QQuickItem* dashboardLoader = shell.find(QStringLiteral("dashboardLoader"), false);
        for (int i = 0; dashboardLoader && i < g_runs; ++i) {
            (void)toFrame(window, [&] { nav->setScreen(Screen::Value::bills); });
            dashboardLoader->setProperty("active", false);
            shell.settle();
            dashboardMade.push_back(
                toFrame(window, [&] { nav->setScreen(Screen::Value::dashboard); }));
        }
        report("switch Bills to Dashboard, made afresh (to frame)", dashboardMade);
        // What any frame costs, whatever the screen: the Dashboard redrawn
        // for a change too small to see.
        std::vector<Ms> floor;
        for (int i = 0; i < g_runs; ++i)
            floor.push_back(
                toFrame(window, [&] { window->contentItem()->setOpacity(i % 2 ? 1.0 : 0.999); }));
        window->contentItem()->setOpacity(1.0);
        report("a frame for a change too small to see (the floor)", floor);
        report("switch to Transactions, first time (to frame)", registerFirst);
        report("switch to Dashboard, first time after start (kept)", dashboardFirst);
        report("switch Dashboard to Transactions, again (to frame)", registerAgain);
        report("switch Transactions to Dashboard, again (to frame)", dashboardAgain);
        report("switch Bills to Transactions (to frame)", registerFromLight);
        report("switch Bills to Dashboard (to frame)", dashboardFromLight);

        DashboardModel model;
        model.setStore(&store);
        std::vector<Ms> compute;
        for (int i = 0; i < g_runs; ++i)
            compute.push_back(timed([&] { model.recompute(); }));
        report("dashboard model, one recompute", compute);

        std::vector<Ms> registerCompute;
        for (int i = 0; i < g_runs; ++i)
            registerCompute.push_back(timed([&] {
                RegisterModel model;
                model.setStore(&store);
            }));
        report("register model, made and filled", registerCompute);
    }

    // What the store keeps for the register, made afresh from the book: what
    // the first opening of Transactions pays.
    if (wanted("switch") || g_part == QLatin1String("index")) {
        std::vector<Ms> made;
        for (int i = 0; i < g_runs; ++i) {
            RegisterIndex index(store);
            made.push_back(timed([&] { index.make(); }));
        }
        report("register index, made afresh", made);
        if (!wanted("switch")) return 0;
    }

    // ---- Bills, Royalties and Accounts -----------------------------------------
    if (wanted("ledger")) {
        struct Target {
            const char* name;
            Screen::Value screen;
        };
        const Target targets[] = {{"Bills", Screen::Value::bills},
                                  {"Royalties", Screen::Value::royalties},
                                  {"Accounts", Screen::Value::accounts}};
        nav->setScreen(Screen::Value::dashboard);
        shell.settle();
        // The first switch in the process compiles the screen's QML.
        for (const Target& t : targets) {
            const Ms first = toFrame(window, [&] { nav->setScreen(t.screen); });
            report(qPrintable(QStringLiteral("switch to %1, first time (to frame)").arg(t.name)),
                   {first});
            (void)toFrame(window, [&] { nav->setScreen(Screen::Value::dashboard); });
        }
        for (const Target& t : targets) {
            std::vector<Ms> again;
            for (int i = 0; i < g_runs; ++i) {
                (void)toFrame(window, [&] { nav->setScreen(Screen::Value::dashboard); });
                again.push_back(toFrame(window, [&] { nav->setScreen(t.screen); }));
            }
            report(
                qPrintable(QStringLiteral("switch Dashboard to %1, again (to frame)").arg(t.name)),
                again);
        }
        // Close to the screen's own cost: from the screen that is cheapest
        // to take down (Bills; Bills itself from Royalties).
        for (const Target& t : targets) {
            const bool bills = t.screen == Screen::Value::bills;
            const Screen::Value from = bills ? Screen::Value::royalties : Screen::Value::bills;
            std::vector<Ms> light;
            for (int i = 0; i < g_runs; ++i) {
                (void)toFrame(window, [&] { nav->setScreen(from); });
                light.push_back(toFrame(window, [&] { nav->setScreen(t.screen); }));
            }
            report(
                qPrintable(QStringLiteral("switch %1 to %2 (to frame)")
                               .arg(bills ? QStringLiteral("Royalties") : QStringLiteral("Bills"),
                                    t.name)),
                light);
        }

        std::vector<Ms> bills, royalties, accounts;
        BillsModel billsModel;
        billsModel.setStore(&store);
        RoyaltiesModel royaltiesModel;
        royaltiesModel.setStore(&store);
        AccountsModel accountsModel;
        accountsModel.setStore(&store);
        for (int i = 0; i < g_runs; ++i) {
            bills.push_back(timed([&] { billsModel.recompute(); }));
            royalties.push_back(timed([&] { royaltiesModel.recompute(); }));
            accounts.push_back(timed([&] { accountsModel.recompute(); }));
        }
        report("bills model, one recompute", bills);
        report("royalties model, one recompute", royalties);
        report("accounts model, one recompute", accounts);

        // A budget typed and committed: the one assignment of the book with
        // its whole save (the screen then recomputes, as timed above, and
        // draws nothing new).
        nav->setScreen(Screen::Value::accounts);
        shell.settle();
        std::vector<Ms> commit, unchanged;
        BudgetRowModel row;
        row.setStore(&store);
        row.setIndex(budgetPositions(store.book().categories).value(0));
        row.load();
        for (int i = 0; i < g_runs; ++i) {
            row.setText(QString::number(100 + i));
            commit.push_back(timed([&] { row.commit(); }));
            unchanged.push_back(timed([&] { row.commit(); }));
        }
        row.setText(QString());
        row.commit();
        report("budget commit, the store's save itself", commit);
        report("budget commit of an unchanged amount", unchanged);
        nav->setScreen(Screen::Value::dashboard);
        shell.settle();
    }

    // ---- The register ----------------------------------------------------------
    const bool searchOnly = g_part == QLatin1String("search");
    const bool firstKeyOnly = g_part == QLatin1String("key");
    const bool markOnly = g_part == QLatin1String("mark");
    const bool sheetOnly = g_part == QLatin1String("sheet");
    if (!wanted("register") && !searchOnly && !firstKeyOnly && !markOnly && !sheetOnly) return 0;
    nav->setScreen(Screen::Value::register_);
    shell.settle();
    auto* view = shell.find(QStringLiteral("registerView"));
    auto* model = qobject_cast<RegisterModel*>(view->property("model").value<QObject*>());
    if (firstKeyOnly) {
        // The first key and its frame, and the search taken back, `runs`
        // times over: nearly every sample a profiler takes is of one of them.
        for (int r = 0; r < g_runs; ++r) {
            (void)toFrame(window, [&] { model->setSearch(QStringLiteral("g")); });
            (void)toFrame(window, [&] { model->setSearch({}); });
        }
        return 0;
    }
    if (!searchOnly && !markOnly && !sheetOnly) {
        std::vector<Ms> flow, account, month, computeFlow;
        for (int i = 0; i < g_runs; ++i) {
            flow.push_back(toFrame(window, [&] {
                model->setFlow(i % 2 ? RegisterModel::Flow::MoneyOut
                                     : RegisterModel::Flow::MoneyIn);
            }));
            account.push_back(toFrame(window, [&] { model->setAccountIndex(1 + i % 5); }));
            month.push_back(toFrame(window, [&] { model->setMonthOnly(i % 2 == 0); }));
        }
        model->setAccountIndex(0);
        model->setMonthOnly(false);
        model->setFlow(RegisterModel::Flow::All);
        shell.settle();
        for (int i = 0; i < g_runs; ++i)
            computeFlow.push_back(timed([&] {
                model->setFlow(i % 2 ? RegisterModel::Flow::MoneyOut
                                     : RegisterModel::Flow::MoneyIn);
                model->refresh();
            }));
        model->setFlow(RegisterModel::Flow::All);
        shell.settle();
        report("register: money in/out filter (to frame)", flow);
        report("register: account filter (to frame)", account);
        report("register: this month only (to frame)", month);
        report("register: filter, compute alone", computeFlow);

        // Scrolling: a step of three lines (a wheel's notch) and a page at
        // a time, each to its frame; every frame has to come within 16.7 ms
        // for the list to follow at 60 frames a second.
        auto* list = shell.find(QStringLiteral("registerList"));
        std::vector<Ms> notch, page;
        const qreal pageHeight = list->height();
        const qreal line =
            list->property("contentHeight").toReal() / std::max(1, model->rowCount());
        for (int i = 0; i < std::max(g_runs, 30); ++i)
            notch.push_back(toFrame(window, [&] {
                list->setProperty("contentY", list->property("contentY").toReal() + 3 * line);
            }));
        for (int i = 0; i < std::max(g_runs, 30); ++i)
            page.push_back(toFrame(window, [&] {
                list->setProperty("contentY", list->property("contentY").toReal() + pageHeight);
            }));
        list->setProperty("contentY", 0);
        shell.settle();
        report("register: scroll by three lines (to frame)", notch);
        report("register: scroll by a page (to frame)", page);
    }
    // Typing "groc", one key at a time, and taking it back. The first key
    // searches the whole book; the next ones the previous key's hits, or
    // the whole text again when that is quicker. `within` names what else
    // the window holds.
    const auto measureSearch = [&](const char* within) {
        const auto label = [&](const char* what) {
            return QStringLiteral("register%1: %2").arg(QLatin1String(within), QLatin1String(what));
        };
        const QString word = QStringLiteral("groc");
        std::vector<Ms> firstKey, nextKeys, firstCompute, nextCompute, typed, floor;
        std::vector<int> hits(size_t(word.size()));
        // Each key of the word to its frame, timed by `measure`, then the
        // search taken back.
        const auto typeWord = [&](auto measure, auto& first, auto& next) {
            for (int n = 1; n <= word.size(); ++n)
                (n == 1 ? first : next).push_back(measure(window, [&] {
                    model->setSearch(word.left(n));
                }));
            model->setSearch({});
            shell.settle();
        };
        for (int r = 0; r < g_runs; ++r) {
            typeWord(toFrame, firstKey, nextKeys);
            for (int n = 1; n <= word.size(); ++n) {
                (n == 1 ? firstCompute : nextCompute).push_back(timed([&] {
                    model->setSearch(word.left(n));
                    model->refresh();
                }));
                hits[size_t(n - 1)] = model->count();
            }
            model->setSearch({});
            shell.settle();
            floor.push_back(
                toFrame(window, [&] { window->contentItem()->setOpacity(r % 2 ? 1.0 : 0.999); }));
        }
        window->contentItem()->setOpacity(1.0);
        // Where the time of a key goes: the model's work, then polish, sync
        // and rendering up to the frame.
        std::vector<Phases> firstPhases, nextPhases, floorPhases;
        for (int r = 0; r < g_runs; ++r) {
            typeWord(phasedToFrame, firstPhases, nextPhases);
            floorPhases.push_back(phasedToFrame(
                window, [&] { window->contentItem()->setOpacity(r % 2 ? 1.0 : 0.999); }));
        }
        window->contentItem()->setOpacity(1.0);
        // The same keys typed into the search field, each with the field's
        // own redraw. The key goes straight to the window: QTest's click
        // runs the event loop itself, and the frame would be drawn (and
        // missed) inside it.
        QQuickItem* field = shell.find(QStringLiteral("searchField"));
        field->forceActiveFocus();
        shell.settle();
        const auto type = [window](QChar c) {
            const int key = c.toUpper().unicode();
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
            QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
            QCoreApplication::sendEvent(window, &press);
            QCoreApplication::sendEvent(window, &release);
        };
        for (int r = 0; r < g_runs; ++r) {
            for (const QChar c : word)
                typed.push_back(toFrame(window, [&] { type(c); }));
            field->setProperty("text", QString());
            shell.settle();
        }
        std::printf("lines found for g, gr, gro, groc: %d, %d, %d, %d\n", hits[0], hits[1], hits[2],
                    hits[3]);
        report(qPrintable(label("search, first key (to frame)")), firstKey);
        report(qPrintable(label("search, next keys (to frame)")), nextKeys);
        report(qPrintable(label("search, keys typed in the field (to frame)")), typed);
        report(qPrintable(label("search, first key, compute alone")), firstCompute);
        report(qPrintable(label("search, next keys, compute alone")), nextCompute);
        report(qPrintable(label("a frame for a change too small to see")), floor);
        std::printf("phases (wall ms, medians):\n");
        reportPhases(qPrintable(label("search, first key")), firstPhases);
        reportPhases(qPrintable(label("search, next keys")), nextPhases);
        reportPhases(qPrintable(label("a frame for a change too small to see")), floorPhases);
    };
    if (!markOnly && !sheetOnly) measureSearch("");
    if (!searchOnly && !sheetOnly) {
        std::vector<Ms> mark, remove, save;
        for (int i = 0; i < g_runs; ++i) {
            const QString id = model->data(model->index(i * 3), RegisterModel::IdRole).toString();
            // The store writes the whole file within the call; the frame
            // that shows the change is timed from its end.
            save.push_back(timed([&] { model->toggleCleared(id); }));
            mark.push_back(toFrame(window, [] {}));
            model->remove(model->data(model->index(i * 3 + 1), RegisterModel::IdRole).toString());
            remove.push_back(toFrame(window, [] {}));
        }
        report("register: Mark, the store's call (save included)", save);
        report("register: Mark, redraw after the call (to frame)", mark);
        report("register: Delete, redraw after the call (to frame)", remove);
        // What the user waits for beyond the save: each Mark from the call
        // to its frame, paired with the same bytes written alone right
        // before it.
        std::vector<BeyondSave> marks;
        for (int i = 0; i < g_runs; ++i) {
            // A row in sight, or no frame would show the change.
            const QString id = model->data(model->index(i % 4), RegisterModel::IdRole).toString();
            marks.push_back(beyondSave(store, window, [&] { model->toggleCleared(id); }));
        }
        reportBeyondSave("register: Mark", marks);
    }
    if (sheetOnly || (!searchOnly && !markOnly)) {
        // Change transaction on the register's rows in sight: a new amount,
        // then Return to the first frame with the sheet closed (one save),
        // over the register and over the Dashboard.
        std::vector<Transaction> inSight;
        for (int row = 0; row < model->rowCount() && inSight.size() < 4; ++row) {
            if (model->data(model->index(row), RegisterModel::IsTransferRole).toBool()) continue;
            const QString id = model->data(model->index(row), RegisterModel::IdRole).toString();
            if (const std::optional<Transaction> t = transactionWithId(store, id))
                inSight.push_back(*t);
        }
        const auto sheetSaves = [&](const char* what) {
            std::vector<BeyondSave> saves;
            for (int i = 0; i < g_runs && !inSight.empty(); ++i) {
                const std::optional<Transaction> t =
                    transactionWithId(store, idText(inSight[size_t(i) % inSight.size()].id));
                if (!t) continue;
                nav->open(TLSheet::editTx(*t));
                shell.settle();
                auto* editor = window->findChild<TxEditorModel*>();
                if (!editor) {
                    std::printf("  (no editor opened)\n");
                    continue;
                }
                editor->setAmount(QStringLiteral("%1.%2").arg(10 + i).arg(i % 10));
                shell.settle();
                saves.push_back(beyondSave(store, window, [&] {
                    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
                    QGuiApplication::sendEvent(window, &press);
                    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
                    QGuiApplication::sendEvent(window, &release);
                }));
                if (nav->sheetOpen()) std::printf("  (the sheet did not close)\n");
                shell.settle();
            }
            reportBeyondSave(what, saves);
        };
        sheetSaves("sheet over Transactions: Change transaction, Return");
        nav->setScreen(Screen::Value::dashboard);
        shell.settle();
        sheetSaves("sheet over the Dashboard: Change transaction, Return");
        // An add dated today, as the Money In sheet makes it: two saves,
        // and the record goes to the top of the newest-first list.
        std::vector<BeyondSave> adds;
        const QUuid account = store.book().accounts.value(0).id;
        for (int i = 0; i < g_runs; ++i)
            adds.push_back(beyondSave(store, window, [&] {
                store.add(Transaction{.date = Cal::now(),
                                      .accountID = account,
                                      .amount = Decimal::fromParts(500 + i, 2),
                                      .payee = QStringLiteral("Probe"),
                                      .kind = TxKind::deposit});
            }));
        reportBeyondSave("add on the Dashboard (two saves)", adds);
        nav->setScreen(Screen::Value::register_);
        shell.settle();
    }
    if (markOnly || sheetOnly) return 0;
    // What the hidden Dashboard, kept for a quick way back, costs each
    // frame: its nodes are visited and weighed on every frame of the other
    // screens too.
    if (QQuickItem* dashboardLoader = shell.find(QStringLiteral("dashboardLoader"), false)) {
        dashboardLoader->setProperty("active", false);
        shell.settle();
        measureSearch(" (no Dashboard kept)");
    }
    return 0;
}
