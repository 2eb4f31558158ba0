#pragma once

// Shared set-up of the tests that drive the screens in the real main
// window: the clock pinned at Wednesday 11 March 2026, 10:00 in New York
// (the zone the test process runs in), and the ways a user reaches items.

#include "tests/shell/shell_harness.h"
#include "ui/rootstate.h"

#include "platform/clock.h"
#include "tests/support/decimal.h"
#include "tests/support/times.h"

#include <QQuickItem>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace windowtest {

inline QDateTime pinnedNow() {
    return newYorkTime(2026, 3, 11, 10);
}

class WindowTest : public ::testing::Test {
protected:
    FixedClock clock{pinnedNow(), newYorkZone()};
    ScopedClock pin{clock};

    static RootState* nav(const ShellHarness& shell) {
        return qobject_cast<RootState*>(shell.nav());
    }
    static void show(const ShellHarness& shell, Screen::Value screen) {
        nav(shell)->setScreen(screen);
        shell.settle();
    }
    static QString text(QQuickItem* item) {
        return item ? item->property("text").toString() : QStringLiteral("<missing>");
    }
    // The visible items with that object name, top to bottom.
    static QList<QQuickItem*> all(const ShellHarness& shell, const QString& name) {
        QList<QQuickItem*> out;
        std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
            if (!item || !item->isVisible()) return;
            if (item->objectName() == name) out.append(item);
            for (QQuickItem* child : item->childItems())
                walk(child);
        };
        walk(shell.window()->contentItem());
        std::stable_sort(out.begin(), out.end(), [](QQuickItem* a, QQuickItem* b) {
            return a->mapToScene(QPointF()).y() < b->mapToScene(QPointF()).y();
        });
        return out;
    }
    static QPoint centre(QQuickItem* item) {
        return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
    }
    static void doubleClick(const ShellHarness& shell, QQuickItem* item) {
        ASSERT_TRUE(item);
        QTest::mouseDClick(shell.window(), Qt::LeftButton, Qt::NoModifier, centre(item));
        shell.settle();
    }
    static void rightClick(const ShellHarness& shell, QQuickItem* item) {
        ASSERT_TRUE(item);
        QTest::mouseClick(shell.window(), Qt::RightButton, Qt::NoModifier, centre(item));
        shell.settle();
    }
};

} // namespace windowtest
