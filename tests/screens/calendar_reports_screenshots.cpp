// Pictures of the Calendar and Reports screens for people to look at: the
// generated 100,000-transaction book in the studio and carbon looks at
// 100 % and 200 % zoom (at 200 % in a window of the same points and in one
// twice as large), a day's tool tip, an empty book, and both screens in
// German, whose week starts on Monday.
// Usage: screens_calendar_reports_screenshots <folder>
#include "tests/shell/shell_harness.h"
#include "ui/rootstate.h"

#include "bench/bench_support.h"
#include "shell/qmlplugin.h"
#include "tests/support/decimal.h"

#include <QGuiApplication>
#include <QQuickItem>
#include <QTest>

namespace {
void show(ShellHarness& shell, Screen::Value screen) {
    qobject_cast<RootState*>(shell.nav())->setScreen(screen);
    shell.settle();
}

// The day cell with the most items, as far as the model says.
QQuickItem* busiestDay(QQuickItem* item, QQuickItem* best = nullptr) {
    if (!item) return best;
    if (item->objectName() == QLatin1String("dayCell") &&
        (!best || item->property("toolTip").toString().count('\n') >
                      best->property("toolTip").toString().count('\n')))
        best = item;
    for (QQuickItem* child : item->childItems())
        best = busiestDay(child, best);
    return best;
}
// Monthly budgets on a few spending categories, one of them too small for
// what the book spends, so that the lists show both colours.
Book withBudgets(Book book) {
    const QHash<QString, Decimal> budgets = {{QStringLiteral("Groceries"), "30000"_dec},
                                             {QStringLiteral("Dining out"), "5000"_dec},
                                             {QStringLiteral("Taxes"), "40000"_dec}};
    for (Category& c : book.categories)
        if (const auto it = budgets.constFind(c.name); it != budgets.constEnd() && !c.income)
            c.budget = *it;
    return book;
}
} // namespace

int main(int argc, char** argv) {
    qputenv("LANG", "en_US.UTF-8");
    qunsetenv("LC_ALL");
    qunsetenv("LC_TIME");
    QGuiApplication app(argc, argv);
    PictureRun run(argc, argv, generatedBookNow());
    const auto options = [&run](const QString& look, double zoom, QSize size, bool big = true) {
        ShellHarness::Options o = run.options(look, zoom);
        o.size = size;
        if (big) o.seed = [](Store& store) { store.setBook(withBudgets(generatedBook())); };
        return o;
    };

    struct Shot {
        double zoom;
        QSize size;
        const char* name;
    };
    const Shot shots[] = {
        {1.0, QSize(1380, 900), "100"},
        {2.0, QSize(1380, 900), "200"},
        {2.0, QSize(2760, 1800), "200-large"},
    };
    for (const QString& look : {QStringLiteral("studio"), QStringLiteral("carbon")}) {
        for (const Shot& shot : shots) {
            ShellHarness shell(options(look, shot.zoom, shot.size));
            show(shell, Screen::Value::calendar);
            run.save(shell.grab(),
                     QStringLiteral("calendar-%1-%2.png").arg(look, QLatin1String(shot.name)));
            show(shell, Screen::Value::reports);
            run.save(shell.grab(),
                     QStringLiteral("reports-%1-%2.png").arg(look, QLatin1String(shot.name)));
        }
    }
    {
        // The smallest window, where everything must still be reachable.
        ShellHarness shell(options(QStringLiteral("studio"), 1.0, QSize(1180, 760)));
        show(shell, Screen::Value::calendar);
        run.save(shell.grab(), "calendar-studio-smallest.png");
        if (QQuickItem* day = busiestDay(shell.window()->contentItem())) {
            const QPointF at = day->mapToScene(QPointF(day->width() / 2, day->height() / 2));
            QTest::mouseMove(shell.window(), at.toPoint());
            // The tip comes after the pointer has rested a while.
            (void)QTest::qWaitFor([&] { return shell.find(QStringLiteral("toolTipText")); });
            shell.settle();
        }
        run.save(shell.grab(), "calendar-tooltip-studio.png");
        // May 2026 starts on a Friday: six weeks, the tallest grid.
        shell.click(shell.find(QStringLiteral("nextMonthKey")));
        shell.click(shell.find(QStringLiteral("nextMonthKey")));
        shell.settle();
        run.save(shell.grab(), "calendar-studio-smallest-six-weeks.png");
        show(shell, Screen::Value::reports);
        run.save(shell.grab(), "reports-studio-smallest.png");
    }
    {
        ShellHarness shell(options(QStringLiteral("ice"), 1.0, QSize(1380, 900), false));
        show(shell, Screen::Value::calendar);
        run.save(shell.grab(), "calendar-empty-ice.png");
        show(shell, Screen::Value::reports);
        run.save(shell.grab(), "reports-empty-ice.png");
    }
    {
        qputenv("LANG", "de_DE.UTF-8");
        ShellHarness shell(options(QStringLiteral("graphite"), 1.0, QSize(1380, 900)));
        show(shell, Screen::Value::calendar);
        run.save(shell.grab(), "calendar-graphite-de_DE.png");
        show(shell, Screen::Value::reports);
        run.save(shell.grab(), "reports-graphite-de_DE.png");
    }
    return 0;
}
