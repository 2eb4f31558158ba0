// How fast the Calendar and Reports screens are over the generated
// 100,000-transaction book: a measuring harness for people, not a test.
// Build it in Release and run it offscreen or under Xvfb:
//
//   screens_calendar_reports_speed [runs]
//
// Every figure is the median of `runs` (default 7) and is timed from the
// action to the window's next frame on screen, except the compute figures,
// which time the work alone.
#include "calendar.h"
#include "reports.h"
#include "rootstate.h"
#include "shell/shell_harness.h"
#include "support/frametiming.h"

#include "appearance/appearance.h"
#include "bench/bench_support.h"
#include "platform/clock.h"

#include <QGuiApplication>
#include <QTimeZone>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace frametiming;

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    Appearance::install(nullptr);
    FixedClock clock(generatedBookNow(), QTimeZone("America/New_York"));
    ScopedClock pin(clock);

    ShellHarness::Options options;
    options.seed = [](Store& store) { store.setBook(generatedBook()); };
    ShellHarness shell(options);
    Store& store = *shell.store;
    auto* nav = qobject_cast<RootState*>(shell.nav());
    QQuickWindow* window = shell.window();
    std::printf("%lld transactions, %lld bills, %lld royalties\n",
                static_cast<long long>(store.book().transactions.size()),
                static_cast<long long>(store.book().bills.size()),
                static_cast<long long>(store.book().royalties.size()));

    // ---- Compute alone ------------------------------------------------------------
    {
        const QDateTime now = Cal::now();
        const QDateTime ahead = Cal::addMonths(now, 60);
        std::vector<Ms> month, fiveYears, period, reports;
        for (int i = 0; i < runs; ++i) {
            month.push_back(timed([&] { (void)calendarMonth(store, now, 1); }));
            fiveYears.push_back(timed([&] { (void)calendarMonth(store, ahead, 1); }));
        }
        ReportsModel model;
        model.setStore(&store);
        for (int i = 0; i < runs; ++i) {
            period.push_back(
                timed([&] { model.setPeriod((model.period() + 1) % kReportPeriods); }));
            reports.push_back(timed([&] { model.recompute(); }));
        }
        report("calendar: this month, compute alone", month);
        report("calendar: five years ahead, compute alone", fiveYears);
        report("reports: a period's figures, compute alone", period);
        report("reports: everything with the chart, compute alone", reports);
    }

    // ---- Switching screens ----------------------------------------------------------
    const auto away = [&] {
        (void)toFrame(window, [&] { nav->setScreen(Screen::Value::dashboard); });
    };
    {
        std::vector<Ms> calendarFirst, reportsFirst, calendarAgain, reportsAgain;
        // The first switch in the process compiles the screen's QML.
        calendarFirst.push_back(toFrame(window, [&] { nav->setScreen(Screen::Value::calendar); }));
        reportsFirst.push_back(toFrame(window, [&] { nav->setScreen(Screen::Value::reports); }));
        for (int i = 0; i < runs; ++i) {
            away();
            calendarAgain.push_back(
                toFrame(window, [&] { nav->setScreen(Screen::Value::calendar); }));
            away();
            reportsAgain.push_back(
                toFrame(window, [&] { nav->setScreen(Screen::Value::reports); }));
        }
        report("switch to Calendar, first time (to frame)", calendarFirst);
        report("switch to Reports, first time (to frame)", reportsFirst);
        report("switch to Calendar from the Dashboard (to frame)", calendarAgain);
        report("switch to Reports from the Dashboard (to frame)", reportsAgain);
    }

    // ---- Within the screens -----------------------------------------------------------
    {
        nav->setScreen(Screen::Value::calendar);
        shell.settle();
        auto* model = qobject_cast<CalendarModel*>(
            shell.find(QStringLiteral("calendarView"))->property("model").value<QObject*>());
        std::vector<Ms> idle, step, stepAhead;
        // What a frame costs here when nothing changed (under Xvfb): the
        // floor under every figure "to frame".
        for (int i = 0; i < runs; ++i)
            idle.push_back(toFrame(window, [] {}));
        for (int i = 0; i < runs; ++i)
            step.push_back(toFrame(window, [&] {
                if (i % 2)
                    model->previousMonth();
                else
                    model->nextMonth();
            }));
        model->setMonth(Cal::addMonths(Cal::now(), 60));
        shell.settle();
        for (int i = 0; i < runs; ++i)
            stepAhead.push_back(toFrame(window, [&] {
                if (i % 2)
                    model->previousMonth();
                else
                    model->nextMonth();
            }));
        // Offscreen, a window with nothing to draw draws no frame.
        if (std::any_of(idle.begin(), idle.end(), [](const Ms& m) { return m.wall > 0; }))
            report("calendar: a frame with nothing changed", idle);
        report("calendar: a month step (to frame)", step);
        report("calendar: a month step five years ahead (to frame)", stepAhead);
    }
    {
        nav->setScreen(Screen::Value::reports);
        shell.settle();
        auto* model = qobject_cast<ReportsModel*>(
            shell.find(QStringLiteral("reportsView"))->property("model").value<QObject*>());
        std::vector<Ms> period;
        for (int i = 0; i < runs; ++i)
            period.push_back(toFrame(window, [&] { model->setPeriod((i + 1) % kReportPeriods); }));
        report("reports: a period change (to frame)", period);
    }
    return 0;
}
