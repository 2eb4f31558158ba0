// How fast the Dashboard and Transactions screens are over the generated
// 100,000-transaction book: a measuring harness for people, not a test.
// Build it in Release and run it offscreen or under Xvfb:
//
//   screens_speed [runs]
//
// Every figure is the median of `runs` (default 7) and is timed from the
// action to the window's next frame on screen, except the compute figures,
// which time the work alone.
#include "dashboard.h"
#include "register.h"
#include "rootstate.h"
#include "shell/shell_harness.h"

#include "appearance/appearance.h"
#include "bench/bench_support.h"
#include "platform/clock.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QTimeZone>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

int g_runs = 7;

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

void report(const char* what, std::vector<double> ms) {
    std::printf("%-58s %8.2f ms  (min %.2f, max %.2f)\n", what, median(ms),
                *std::min_element(ms.begin(), ms.end()), *std::max_element(ms.begin(), ms.end()));
}

// Milliseconds from the action to the end of the next frame of the window.
double toFrame(QQuickWindow* window, const std::function<void()>& action) {
    QEventLoop loop;
    QElapsedTimer timer;
    double ms = -1;
    auto done = QObject::connect(window, &QQuickWindow::frameSwapped, &loop, [&] {
        ms = timer.nsecsElapsed() / 1e6;
        loop.quit();
    });
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    timer.start();
    action();
    window->requestUpdate();
    loop.exec();
    QObject::disconnect(done);
    return ms;
}

double timed(const std::function<void()>& work) {
    QElapsedTimer timer;
    timer.start();
    work();
    return timer.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc > 1) g_runs = std::max(1, std::atoi(argv[1]));
    Appearance::install(nullptr);
    FixedClock clock(generatedBookNow(), QTimeZone("America/New_York"));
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

    // ---- Store ---------------------------------------------------------------
    {
        const DateRange month = store.monthRange();
        std::vector<double> onePass, perAccount;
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
    {
        std::vector<double> registerFirst, dashboardFirst, registerAgain, dashboardAgain;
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
        report("switch to Transactions, first time (to frame)", registerFirst);
        report("switch to Dashboard, first time after start (to frame)", dashboardFirst);
        report("switch to Transactions, again (to frame)", registerAgain);
        report("switch to Dashboard, again (to frame)", dashboardAgain);

        DashboardModel model;
        model.setStore(&store);
        std::vector<double> compute;
        for (int i = 0; i < g_runs; ++i)
            compute.push_back(timed([&] { model.recompute(); }));
        report("dashboard model, one recompute", compute);
    }

    // ---- The register ----------------------------------------------------------
    nav->setScreen(Screen::Value::register_);
    shell.settle();
    auto* view = shell.find(QStringLiteral("registerView"));
    auto* model = qobject_cast<RegisterModel*>(view->property("model").value<QObject*>());
    {
        std::vector<double> flow, account, month, computeFlow;
        for (int i = 0; i < g_runs; ++i) {
            flow.push_back(toFrame(window, [&] { model->setFlow(i % 2 + 1); }));
            account.push_back(toFrame(window, [&] { model->setAccountIndex(1 + i % 5); }));
            month.push_back(toFrame(window, [&] { model->setMonthOnly(i % 2 == 0); }));
        }
        model->setAccountIndex(0);
        model->setMonthOnly(false);
        model->setFlow(0);
        shell.settle();
        for (int i = 0; i < g_runs; ++i)
            computeFlow.push_back(timed([&] {
                model->setFlow(i % 2 + 1);
                model->refresh();
            }));
        model->setFlow(0);
        shell.settle();
        report("register: money in/out filter (to frame)", flow);
        report("register: account filter (to frame)", account);
        report("register: this month only (to frame)", month);
        report("register: filter, compute alone", computeFlow);
    }
    {
        // Typing "groc", one key at a time, and taking it back.
        const QString word = QStringLiteral("groc");
        std::vector<double> keys, compute;
        for (int r = 0; r < g_runs; ++r) {
            for (int n = 1; n <= word.size(); ++n)
                keys.push_back(toFrame(window, [&] { model->setSearch(word.left(n)); }));
            model->setSearch({});
            shell.settle();
            for (int n = 1; n <= word.size(); ++n)
                compute.push_back(timed([&] {
                    model->setSearch(word.left(n));
                    model->refresh();
                }));
            model->setSearch({});
            shell.settle();
        }
        report("register: search keystroke (to frame)", keys);
        report("register: search keystroke, compute alone", compute);
    }
    {
        std::vector<double> mark, remove, save;
        for (int i = 0; i < g_runs; ++i) {
            const QString id = model->data(model->index(i * 3), RegisterModel::IdRole).toString();
            // The store writes the whole file within the call; the frame
            // that shows the change is timed from its end.
            QElapsedTimer saving;
            saving.start();
            model->toggleCleared(id);
            save.push_back(saving.nsecsElapsed() / 1e6);
            mark.push_back(toFrame(window, [] {}));
            model->remove(model->data(model->index(i * 3 + 1), RegisterModel::IdRole).toString());
            remove.push_back(toFrame(window, [] {}));
        }
        report("register: Mark, the store's save itself", save);
        report("register: Mark, redraw after the save (to frame)", mark);
        report("register: Delete, redraw after the save (to frame)", remove);
    }
    return 0;
}
