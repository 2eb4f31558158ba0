// The help window: one per process, hidden and shown again at chapter 0,
// at the same place; the menu item and its keys; and the application
// quitting when its last window closes, the help window included.
#include "shell/helpwindow.h"
#include "tests/shell/shell_harness.h"

#include <QGuiApplication>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {
QString heading(QQuickWindow* window) {
    const auto found = window->findChildren<QQuickItem*>("chapterHeading");
    for (QQuickItem* item : found)
        if (item->isVisible()) return item->property("text").toString();
    return QStringLiteral("<missing>");
}

QQuickItem* visibleIn(QQuickWindow* window, const char* name) {
    const auto found = window->findChildren<QQuickItem*>(QString::fromLatin1(name));
    for (QQuickItem* item : found)
        if (item->isVisible()) return item;
    return nullptr;
}

void clickIn(QQuickWindow* window, QQuickItem* item) {
    ASSERT_TRUE(item);
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, centre.toPoint());
    QTest::qWait(30);
}
} // namespace

TEST(HelpWindow, OneWindowShownAgainAtChapterZeroWhereTheUserLeftIt) {
    ShellHarness shell({});
    TLHelpWindow::show(0);
    QQuickWindow* help = TLHelpWindow::window();
    ASSERT_TRUE(help);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(help));
    EXPECT_EQ(help->title(), "VLQ Tillora Help");
    EXPECT_EQ(help->size(), QSize(860, 560));
    EXPECT_EQ(help->minimumSize(), help->maximumSize()); // not resizable
    EXPECT_EQ(heading(help), "WELCOME");
    EXPECT_FALSE(visibleIn(help, "backButton"));

    for (int i = 0; i < 7; ++i)
        clickIn(help, visibleIn(help, "nextButton"));
    EXPECT_EQ(heading(help), "REPORTS & BUDGETS");
    help->setPosition(123, 45);
    QTest::qWait(30);

    // Shown again while open: the same window, a fresh view, not moved.
    TLHelpWindow::show(0);
    QTest::qWait(30);
    EXPECT_EQ(TLHelpWindow::window(), help);
    EXPECT_EQ(heading(help), "WELCOME");
    EXPECT_EQ(help->position(), QPoint(123, 45));

    // Done hides it; so does the close button. Either way it comes back.
    clickIn(help, visibleIn(help, "doneButton"));
    EXPECT_FALSE(help->isVisible());
    TLHelpWindow::show(0);
    QTest::qWait(30);
    EXPECT_TRUE(help->isVisible());
    EXPECT_EQ(help->position(), QPoint(123, 45));
    help->close();
    QTest::qWait(30);
    EXPECT_FALSE(help->isVisible());
    TLHelpWindow::show(0);
    QTest::qWait(30);
    EXPECT_EQ(TLHelpWindow::window(), help);
    EXPECT_TRUE(help->isVisible());
    EXPECT_EQ(help->position(), QPoint(123, 45));

    // The last chapter has no Next; Return presses Done.
    for (int i = 0; i < 10; ++i)
        clickIn(help, visibleIn(help, "nextButton"));
    EXPECT_EQ(heading(help), "ABOUT VLQ");
    EXPECT_FALSE(visibleIn(help, "nextButton"));
    EXPECT_TRUE(visibleIn(help, "backButton"));
    QTest::keyClick(help, Qt::Key_Return);
    QTest::qWait(30);
    EXPECT_FALSE(help->isVisible());
}

TEST(HelpWindow, TheHelpMenuAndItsKeysOpenIt) {
    ShellHarness shell({});
    QQuickWindow* help = TLHelpWindow::window();
    if (help) help->hide();

    shell.chooseMenuItem("Help", "VLQ Tillora Help");
    help = TLHelpWindow::window();
    ASSERT_TRUE(help);
    EXPECT_TRUE(help->isVisible());
    help->hide();

    // Ctrl+? and F1. (A desktop's key mapper offers Ctrl+Shift+/ as Ctrl+?
    // too; the offscreen test platform has none, so the event is sent as
    // that.)
    for (auto [key, modifiers] :
         {std::pair{Qt::Key_Question, Qt::KeyboardModifiers(Qt::ControlModifier)},
          std::pair{Qt::Key_F1, Qt::KeyboardModifiers()}}) {
        SCOPED_TRACE(key);
        shell.window()->requestActivate();
        ASSERT_TRUE(QTest::qWaitForWindowActive(shell.window()));
        shell.key(key, modifiers);
        EXPECT_TRUE(help->isVisible());
        help->hide();
    }
}

TEST(HelpWindow, OpensWithTheChapterListTakingTheArrows) {
    ShellHarness shell({});
    for (int showing = 0; showing < 2; ++showing) {
        SCOPED_TRACE(showing);
        TLHelpWindow::show(0);
        QQuickWindow* help = TLHelpWindow::window();
        ASSERT_TRUE(help);
        ASSERT_TRUE(QTest::qWaitForWindowActive(help));
        QQuickItem* list = visibleIn(help, "chapterList");
        ASSERT_TRUE(list);
        EXPECT_TRUE(list->hasActiveFocus());
        QTest::keyClick(help, Qt::Key_Down);
        QTest::keyClick(help, Qt::Key_Down);
        EXPECT_EQ(heading(help), "MONEY IN & MONEY OUT");
        help->hide();
    }
}

// The application's own event loop runs here, as it quits only from it.
TEST(HelpWindow, TheLastWindowClosedQuitsTheApplication) {
    struct Case {
        const char* name;
        bool hideHelpFirst; // Done before the main window closes
    };
    for (const Case& c : {Case{"help shown", false}, Case{"help hidden", true}}) {
        SCOPED_TRACE(c.name);
        ShellHarness shell({});
        QQuickWindow* main = shell.window();
        TLHelpWindow::show(0);
        QQuickWindow* help = TLHelpWindow::window();
        ASSERT_TRUE(help);
        bool runningAfterMainClosed = false;
        bool quitAfterHelpClosed = false;
        QObject scope; // timers still pending when the loop ends die with it
        QTimer::singleShot(50, &scope, [&] {
            if (c.hideHelpFirst) help->hide();
            main->close();
        });
        QTimer::singleShot(300, &scope, [&] {
            runningAfterMainClosed = true;
            help->close();
            quitAfterHelpClosed = true;
        });
        QTimer watchdog;
        watchdog.setSingleShot(true);
        QObject::connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(2); });
        watchdog.start(3000);
        const int status = QGuiApplication::exec();
        EXPECT_EQ(status, 0);
        // With the help window up, closing the main window did not quit;
        // closing the help window did. A hidden help window keeps nothing
        // alive.
        EXPECT_EQ(runningAfterMainClosed, !c.hideHelpFirst);
        EXPECT_EQ(quitAfterHelpClosed, !c.hideHelpFirst);
    }
}
