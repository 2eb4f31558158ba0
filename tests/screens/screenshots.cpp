// Pictures of the screens for people to look at:
// the generated 100,000-transaction book in the studio and carbon looks at
// 100 % and 200 % zoom (at 200 % in a window of the same points and in one
// twice as large), an empty book, a row's context menu and the question
// before an export replaces a file.
// Usage: screens_screenshots <folder>
#include "tests/shell/shell_harness.h"
#include "ui/rootstate.h"

#include "bench/bench_support.h"
#include "shell/qmlplugin.h"

#include <QGuiApplication>
#include <QQuickItem>
#include <QTest>

namespace {
// The screen is switched through RootState, and the shell settles before returning so the next
// grab shows the new screen.
void show(ShellHarness& shell, Screen::Value screen) {
    qobject_cast<RootState*>(shell.nav())->setScreen(screen);
    shell.settle();
}
} // namespace

int main(int argc, char** argv) {
    // LANG is set before the application is made, so dates and months come out in US English. An
    // LC_ALL or LC_TIME already in the environment still takes precedence for dates, as the date
    // tests show.
    qputenv("LANG", "en_US.UTF-8");
    QGuiApplication app(argc, argv);
    PictureRun run(argc, argv, generatedBookNow());
    // This builds harness options for a look, a zoom and a window size. With big it seeds the
    // generated book, and without it the store is left empty for the empty-book pictures.
    const auto options = [&run](const QString& look, double zoom, QSize size, bool big = true) {
        ShellHarness::Options o = run.options(look, zoom);
        o.size = size;
        if (big) o.seed = [](Store& store) { store.setBook(generatedBook()); };
        return o;
    };

    struct Shot {
        double zoom;
        QSize size;
        const char* name;
    };
    // "200" keeps the 1380 by 900 point window at double zoom. "200-large" doubles the window as
    // well, so both layouts at 200 % can be compared.
    const Shot shots[] = {
        {1.0, QSize(1380, 900), "100"},
        {2.0, QSize(1380, 900), "200"},
        {2.0, QSize(2760, 1800), "200-large"},
    };
    // Each look and shot gets a fresh shell. The Dashboard is grabbed first, as the screen the
    // shell opens on, then Transactions and the other three screens. Every picture is named by
    // screen, look and shot.
    for (const QString& look : {QStringLiteral("studio"), QStringLiteral("carbon")}) {
        for (const Shot& shot : shots) {
            ShellHarness shell(options(look, shot.zoom, shot.size));
            run.save(shell.grab(),
                     QStringLiteral("dashboard-%1-%2.png").arg(look, QLatin1String(shot.name)));
            show(shell, Screen::Value::register_);
            run.save(shell.grab(),
                     QStringLiteral("register-%1-%2.png").arg(look, QLatin1String(shot.name)));
            for (const auto& [screen, name] : {std::pair{Screen::Value::bills, "bills"},
                                               std::pair{Screen::Value::royalties, "royalties"},
                                               std::pair{Screen::Value::accounts, "accounts"}}) {
                show(shell, screen);
                run.save(shell.grab(),
                         QStringLiteral("%1-%2-%3.png")
                             .arg(QLatin1String(name), look, QLatin1String(shot.name)));
            }
        }
    }
    {
        // The ice look is shot without the seed, so every screen shows its empty-book form.
        ShellHarness shell(options(QStringLiteral("ice"), 1.0, QSize(1380, 900), false));
        run.save(shell.grab(), "dashboard-empty-ice.png");
        show(shell, Screen::Value::register_);
        run.save(shell.grab(), "register-empty-ice.png");
        for (const auto& [screen, name] : {std::pair{Screen::Value::bills, "bills"},
                                           std::pair{Screen::Value::royalties, "royalties"},
                                           std::pair{Screen::Value::accounts, "accounts"}}) {
            show(shell, screen);
            run.save(shell.grab(), QStringLiteral("%1-empty-ice.png").arg(QLatin1String(name)));
        }
    }
    {
        ShellHarness shell(options(QStringLiteral("rose"), 1.0, QSize(1380, 900)));
        show(shell, Screen::Value::register_);
        // A right click in the middle of the first register row opens its context menu. If no row
        // is found, the picture is still saved, only without a menu.
        QQuickItem* row = shell.find(QStringLiteral("registerRow"));
        if (row) {
            const QPointF at = row->mapToScene(QPointF(row->width() / 2, row->height() / 2));
            QTest::mouseClick(shell.window(), Qt::RightButton, Qt::NoModifier, at.toPoint());
        }
        run.save(shell.grab(), "register-menu-rose.png");
    }
    return 0;
}
