// How fast the Calendar and Reports screens are over the generated
// 100,000-transaction book: a measuring harness for people, not a test.
// Build it in Release and run it offscreen or under Xvfb:
//
//   screens_calendar_reports_speed [runs] [step|ahead|period|calendar|reports]
//
// Every figure is the median of `runs` (default 7) and is timed from the
// action to the window's next frame on screen, except the compute figures,
// which time the work alone; the phases then split each action up to its
// frame. Naming an action runs only it, untimed, for a profiler: a month
// step, a month step five years ahead, a period change, or switching to
// either screen from the Dashboard.
#include "screens/calendar.h"
#include "screens/reports.h"
#include "tests/shell/shell_harness.h"
#include "tests/support/frametiming.h"
#include "ui/rootstate.h"

#include "appearance/appearance.h"
#include "bench/bench_support.h"
#include "platform/clock.h"
#include "shell/qmlplugin.h"
#include "tests/support/times.h"

#include <QGuiApplication>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace frametiming;

// The run keeps a fixed order: the profiler branch returns early, then compute alone, switching,
// within each screen, and phases. The "first time" switches are measured before any other screen
// change in the process, so the Calendar and Reports screens must not be shown before that
// section.
int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    // A missing count gives 7 runs; a count that is not a number, zero or negative becomes 1, so
    // "abc" or "-3" each give one run.
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    Appearance::install(nullptr);
    // The clock is held at the generated book's own now in New York for as long as `pin` lives, so
    // every run measures the same months of the book.
    FixedClock clock(generatedBookNow(), newYorkZone());
    ScopedClock pin(clock);

    ShellHarness::Options options;
    options.seed = [](Store& store) { store.setBook(generatedBook()); };
    ShellHarness shell(options);
    Store& store = *shell.store;
    auto* nav = qobject_cast<RootState*>(shell.nav());
    QQuickWindow* window = shell.window();
    // The sizes are cast to long long to match %lld, whatever size type the book's lists use.
    std::printf("%lld transactions, %lld bills, %lld royalties\n",
                static_cast<long long>(store.book().transactions.size()),
                static_cast<long long>(store.book().bills.size()),
                static_cast<long long>(store.book().royalties.size()));

    // For a profiler (perf, callgrind): only the one action, `runs` times,
    // untimed.
    if (argc > 2) {
        // With an action named, the function returns 0 after it, or 2 when the name is unknown,
        // and none of the reports below run.
        const QByteArray only = argv[2];
        // Even runs go forward and odd runs go back, so the model swings between two months
        // instead of drifting; with 7 runs it ends one month after where it started.
        const auto step = [](CalendarModel* model, int i) {
            if (i % 2)
                model->previousMonth();
            else
                model->nextMonth();
        };
        if (only == "step" || only == "ahead") {
            nav->setScreen(Screen::Value::calendar);
            shell.settle();
            auto* model = qobject_cast<CalendarModel*>(
                shell.find(QStringLiteral("calendarView"))->property("model").value<QObject*>());
            // 60 months is five years ahead, where bills have the most due dates to walk before
            // reaching the month shown.
            if (only == "ahead") model->setMonth(Cal::addMonths(Cal::now(), 60));
            shell.settle();
            // The frame time is thrown away, but each step still waits for its frame, so a
            // profiler sees the drawing as well as the work.
            for (int i = 0; i < runs; ++i)
                (void)toFrame(window, [&] { step(model, i); });
        } else if (only == "period") {
            nav->setScreen(Screen::Value::reports);
            shell.settle();
            auto* model = qobject_cast<ReportsModel*>(
                shell.find(QStringLiteral("reportsView"))->property("model").value<QObject*>());
            // The period index is (i + 1) % kReportPeriods, so the first run asks for period 1 and
            // later runs wrap round to 0.
            for (int i = 0; i < runs; ++i)
                (void)toFrame(window, [&] { model->setPeriod((i + 1) % kReportPeriods); });
        } else if (only == "calendar" || only == "reports") {
            const Screen::Value screen =
                only == "calendar" ? Screen::Value::calendar : Screen::Value::reports;
            // Each pass goes to the Dashboard first, so the switch to the named screen is always a
            // real change of screen.
            for (int i = 0; i < runs; ++i) {
                (void)toFrame(window, [&] { nav->setScreen(Screen::Value::dashboard); });
                (void)toFrame(window, [&] { nav->setScreen(screen); });
            }
        } else {
            std::fprintf(stderr, "unknown action %s\n", only.constData());
            return 2;
        }
        return 0;
    }

    // ---- Compute alone ------------------------------------------------------------
    {
        // The compute-alone figures call the model code directly, with no window, so no frame time
        // is included.
        const QDateTime now = Cal::now();
        const QDateTime ahead = Cal::addMonths(now, 60);
        std::vector<Ms> month, fiveYears, fiveYearsKept, period, reports;
        // This untimed call at `ahead` fills `walks`, so the timed kept-walk calls below start
        // from walks already made.
        BillDueDates walks;
        (void)calendarMonth(store, ahead, 1, &walks);
        for (int i = 0; i < runs; ++i) {
            // The month and fiveYears calls pass no `walks`, so each call works from nothing.
            month.push_back(timed([&] { (void)calendarMonth(store, now, 1); }));
            fiveYears.push_back(timed([&] { (void)calendarMonth(store, ahead, 1); }));
            // `next` alternates between one month after and one month before `ahead` (i = 0 gives
            // +1, i = 1 gives −1), so each timed call is a neighbouring step with the same kept
            // walks.
            const QDateTime next = Cal::addMonths(ahead, i % 2 ? -1 : 1);
            fiveYearsKept.push_back(timed([&] { (void)calendarMonth(store, next, 1, &walks); }));
        }
        // A ReportsModel of its own, on the shared store and outside any window, so only its
        // computing is timed.
        ReportsModel model;
        model.setStore(&store);
        for (int i = 0; i < runs; ++i) {
            // Each run moves the period on by one from the current one, wrapping at
            // kReportPeriods, so every call is a real change.
            period.push_back(
                timed([&] { model.setPeriod((model.period() + 1) % kReportPeriods); }));
            reports.push_back(timed([&] { model.recompute(); }));
        }
        report("calendar: this month, compute alone", month);
        report("calendar: five years ahead, compute alone", fiveYears);
        report("calendar: five years ahead, a step with the walks kept", fiveYearsKept);
        report("reports: a period's figures, compute alone", period);
        report("reports: everything with the chart, compute alone", reports);
    }

    // ---- Switching screens ----------------------------------------------------------
    const auto away = [&] {
        (void)toFrame(window, [&] { nav->setScreen(Screen::Value::dashboard); });
    };
    {
        // The first-time lists hold one sample each, because the compiling they measure happens
        // only once per process.
        std::vector<Ms> calendarFirst, reportsFirst, calendarAgain, reportsAgain;
        // The first switch in the process compiles the screen's QML.
        calendarFirst.push_back(toFrame(window, [&] { nav->setScreen(Screen::Value::calendar); }));
        // This first Reports switch comes straight from Calendar, not from the Dashboard as the
        // later ones do.
        reportsFirst.push_back(toFrame(window, [&] { nav->setScreen(Screen::Value::reports); }));
        // away() goes back to the Dashboard before each switch, so every sample starts from the
        // same screen.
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
        // `idle` is timed first, with an empty action, so it gives the cost of a frame with
        // nothing changed.
        std::vector<Ms> idle, step, stepAhead;
        // What a frame costs here when nothing changed (under Xvfb): the
        // floor under every figure "to frame".
        for (int i = 0; i < runs; ++i)
            idle.push_back(toFrame(window, [] {}));
        for (int i = 0; i < runs; ++i)
            step.push_back(toFrame(window, [&] {
                // The same alternation as in the profiler branch: forward on even runs, back on
                // odd ones.
                if (i % 2)
                    model->previousMonth();
                else
                    model->nextMonth();
            }));
        // settle() waits out the jump's own work, so the first timed step ahead does not include
        // it.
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
        // The month-step figures are reported even when `idle` is not.
        report("calendar: a month step (to frame)", step);
        report("calendar: a month step five years ahead (to frame)", stepAhead);
    }
    {
        // Reports is shown and settled before its model is read from the view, so the timed period
        // changes include only the change itself.
        nav->setScreen(Screen::Value::reports);
        shell.settle();
        auto* model = qobject_cast<ReportsModel*>(
            shell.find(QStringLiteral("reportsView"))->property("model").value<QObject*>());
        std::vector<Ms> period;
        for (int i = 0; i < runs; ++i)
            period.push_back(toFrame(window, [&] { model->setPeriod((i + 1) % kReportPeriods); }));
        report("reports: a period change (to frame)", period);
    }

    // ---- Where the time goes -----------------------------------------------------------
    std::printf("phases (wall ms, medians):\n");
    {
        // The same switches as above, split into phases; away() still comes before each one.
        std::vector<Phases> calendar, reports;
        for (int i = 0; i < runs; ++i) {
            away();
            calendar.push_back(
                phasedToFrame(window, [&] { nav->setScreen(Screen::Value::calendar); }));
            away();
            reports.push_back(
                phasedToFrame(window, [&] { nav->setScreen(Screen::Value::reports); }));
        }
        reportPhases("switch to Calendar", calendar);
        reportPhases("switch to Reports", reports);
    }
    {
        nav->setScreen(Screen::Value::calendar);
        shell.settle();
        auto* model = qobject_cast<CalendarModel*>(
            shell.find(QStringLiteral("calendarView"))->property("model").value<QObject*>());
        std::vector<Phases> step, stepAhead;
        // The same alternation again, shared by the step and stepAhead loops.
        const auto stepOnce = [&](int i) {
            if (i % 2)
                model->previousMonth();
            else
                model->nextMonth();
        };
        for (int i = 0; i < runs; ++i)
            step.push_back(phasedToFrame(window, [&] { stepOnce(i); }));
        // The five-years-ahead steps start only after the model has settled on that month.
        model->setMonth(Cal::addMonths(Cal::now(), 60));
        shell.settle();
        for (int i = 0; i < runs; ++i)
            stepAhead.push_back(phasedToFrame(window, [&] { stepOnce(i); }));
        reportPhases("calendar: a month step", step);
        reportPhases("calendar: a month step five years ahead", stepAhead);
    }
    {
        nav->setScreen(Screen::Value::reports);
        shell.settle();
        auto* model = qobject_cast<ReportsModel*>(
            shell.find(QStringLiteral("reportsView"))->property("model").value<QObject*>());
        std::vector<Phases> period;
        for (int i = 0; i < runs; ++i)
            period.push_back(
                phasedToFrame(window, [&] { model->setPeriod((i + 1) % kReportPeriods); }));
        reportPhases("reports: a period change", period);
    }
    return 0;
}
