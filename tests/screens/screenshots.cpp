// Pictures of the Dashboard and Transactions screens for people to look at:
// the generated 100,000-transaction book in the studio and carbon looks at
// 100 % and 200 % zoom (at 200 % in a window of the same points and in one
// twice as large), an empty book, a row's context menu and the question
// before an export replaces a file.
// Usage: screens_screenshots <folder>
#include "rootstate.h"
#include "shell/shell_harness.h"

#include "appearance/appearance.h"
#include "bench/bench_support.h"
#include "platform/clock.h"

#include <QDir>
#include <QGuiApplication>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

#include <cstdio>

namespace {
Settings* s_palette = nullptr;

ShellHarness::Options options(const QString& look, double zoom, QSize size, bool big = true) {
    ShellHarness::Options o;
    o.look = look;
    o.zoom = zoom;
    o.size = size;
    o.palette = s_palette;
    if (big) o.seed = [](Store& store) { store.setBook(generatedBook()); };
    return o;
}

void show(ShellHarness& shell, Screen::Value screen) {
    qobject_cast<RootState*>(shell.nav())->setScreen(screen);
    shell.settle(100);
}
} // namespace

int main(int argc, char** argv) {
    qputenv("LANG", "en_US.UTF-8");
    QGuiApplication app(argc, argv);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    QDir().mkpath(out);
    QTemporaryDir scratch;
    Settings palette(scratch.filePath(QStringLiteral("palette.ini")));
    s_palette = &palette;
    Appearance::install(&palette);
    FixedClock clock(generatedBookNow(), QTimeZone("America/New_York"));
    ScopedClock pin(clock);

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
            saveShot(
                shell.grab(),
                QStringLiteral("%1/dashboard-%2-%3.png").arg(out, look, QLatin1String(shot.name)));
            show(shell, Screen::Value::register_);
            saveShot(
                shell.grab(),
                QStringLiteral("%1/register-%2-%3.png").arg(out, look, QLatin1String(shot.name)));
        }
    }
    {
        ShellHarness shell(options(QStringLiteral("ice"), 1.0, QSize(1380, 900), false));
        saveShot(shell.grab(), out + QStringLiteral("/dashboard-empty-ice.png"));
        show(shell, Screen::Value::register_);
        saveShot(shell.grab(), out + QStringLiteral("/register-empty-ice.png"));
    }
    {
        ShellHarness shell(options(QStringLiteral("rose"), 1.0, QSize(1380, 900)));
        show(shell, Screen::Value::register_);
        QQuickItem* row = shell.find(QStringLiteral("registerRow"));
        if (row) {
            const QPointF at = row->mapToScene(QPointF(row->width() / 2, row->height() / 2));
            QTest::mouseClick(shell.window(), Qt::RightButton, Qt::NoModifier, at.toPoint());
        }
        saveShot(shell.grab(), out + QStringLiteral("/register-menu-rose.png"));
    }
    return 0;
}
