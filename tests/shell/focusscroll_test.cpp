// Whatever takes the keyboard focus is scrolled into view with room for its
// ring, however the page scrolls: the screen's own list, the zoom host of a
// window smaller than the page, or both.
#include "shell/helpwindow.h"
#include "tests/shell/seed.h"
#include "tests/shell/shell_harness.h"

#include "ui/rootstate.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

// How much of the item shows through every flickable around it and the
// window: 1 when all of it.
double shownPart(QQuickItem* item) {
    const QRectF whole(0, 0, item->width(), item->height());
    if (whole.isEmpty()) return 1;
    QRectF seen = whole;
    for (QQuickItem* p = item->parentItem(); p; p = p->parentItem()) {
        if (!p->inherits("QQuickFlickable") && p != item->window()->contentItem()) continue;
        const QRectF viewport = item->mapRectFromItem(p, QRectF(0, 0, p->width(), p->height()));
        seen = seen.intersected(viewport);
    }
    return seen.width() * seen.height() / (whole.width() * whole.height());
}

// Flickables around the item that can scroll at all.
bool inScrollingPage(QQuickItem* item) {
    for (QQuickItem* p = item->parentItem(); p; p = p->parentItem())
        if (p->inherits("QQuickFlickable") &&
            (p->property("contentHeight").toDouble() > p->height() + 1 ||
             p->property("contentWidth").toDouble() > p->width() + 1))
            return true;
    return false;
}

struct Case {
    const char* name;
    Screen::Value screen;
    double zoom;
    QSize size;
};

class FocusScroll : public ::testing::TestWithParam<Case> {};

TEST_P(FocusScroll, EveryTabStopShowsWhole) {
    const Case c = GetParam();
    ShellHarness::Options options;
    options.zoom = c.zoom;
    options.size = c.size;
    options.seed = [](Store& store) { seedBook(store, QDateTime::currentDateTime()); };
    ShellHarness shell(options);
    shell.window()->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(shell.window()));
    shell.nav()->setProperty("screen", QVariant::fromValue(c.screen));
    shell.settle();

    int scrolled = 0;
    QList<QQuickItem*> seen;
    for (int i = 0; i < 120; ++i) {
        shell.key(Qt::Key_Tab);
        QQuickItem* focused = shell.window()->activeFocusItem();
        ASSERT_TRUE(focused);
        if (seen.contains(focused)) break; // round the whole chain
        seen << focused;
        if (inScrollingPage(focused)) ++scrolled;
        EXPECT_DOUBLE_EQ(shownPart(focused), 1.0)
            << focused->objectName().toStdString() << " " << focused->metaObject()->className();
    }
    EXPECT_GT(scrolled, 0) << "nothing here scrolls: the case shows nothing";
}

INSTANTIATE_TEST_SUITE_P(
    Pages, FocusScroll,
    ::testing::Values(Case{"DashboardShortWindow", Screen::Value::dashboard, 1.0, QSize(1380, 620)},
                      Case{"DashboardAt200", Screen::Value::dashboard, 2.0, QSize(1380, 900)},
                      Case{"AccountsAt200", Screen::Value::accounts, 2.0, QSize(1380, 900)},
                      Case{"BillsSmallest", Screen::Value::bills, 1.3, QSize(900, 600)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FocusScroll, AWindowBackInFrontLeavesThePageWhereTheUserScrolledIt) {
    ShellHarness::Options options;
    options.size = QSize(1380, 620);
    options.seed = [](Store& store) { seedBook(store, QDateTime::currentDateTime()); };
    ShellHarness shell(options);
    shell.window()->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(shell.window()));
    // The keyboard reaches the help key at the foot of the sidebar, which
    // scrolls the page down.
    QQuickItem* page = nullptr;
    for (int i = 0; i < 40 && !page; ++i) {
        shell.key(Qt::Key_Tab);
        if (shell.window()->activeFocusItem()->objectName() == "helpKey")
            for (QQuickItem* p = shell.window()->activeFocusItem(); p; p = p->parentItem())
                if (p->inherits("QQuickFlickable") && p->property("contentY").toDouble() > 0)
                    page = p;
    }
    ASSERT_TRUE(page);
    // The wheel takes it back up; another window comes and goes.
    page->setProperty("contentY", 0);
    TLHelpWindow::show(0);
    ASSERT_TRUE(QTest::qWaitForWindowActive(TLHelpWindow::window()));
    TLHelpWindow::window()->hide();
    shell.window()->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(shell.window()));
    shell.settle();
    EXPECT_EQ(shell.window()->activeFocusItem()->objectName(), "helpKey");
    EXPECT_EQ(page->property("contentY").toDouble(), 0);
}

} // namespace
