// The help window: one per process, hidden and shown again at chapter 0,
// at the same place; the menu item and its keys; and the application
// quitting when its last window closes, the help window included.
#include "shell/helpwindow.h"
#include "tests/shell/shell_harness.h"

#include <QGuiApplication>
#include <QSignalSpy>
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
}

// Shown again, the window comes to where the user left it.
bool backWhereLeft(QQuickWindow* window) {
    return QTest::qWaitFor([&] { return window->position() == QPoint(123, 45); });
}

// Next, and the chapter after the one shown comes up.
void nextChapter(QQuickWindow* window) {
    const QString before = heading(window);
    ASSERT_NO_FATAL_FAILURE(clickIn(window, visibleIn(window, "nextButton")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return heading(window) != before; }))
        << "still at " << before.toStdString();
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
        ASSERT_NO_FATAL_FAILURE(nextChapter(help));
    EXPECT_EQ(heading(help), "REPORTS & BUDGETS");
    // Moved as the desktop moves it: the window hears of it from the platform.
    QSignalSpy moved(help, &QWindow::xChanged);
    help->setPosition(123, 45);
    ASSERT_TRUE(moved.count() > 0 || moved.wait());

    // Shown again while open: the same window, a fresh view, not moved.
    TLHelpWindow::show(0);
    EXPECT_EQ(TLHelpWindow::window(), help);
    EXPECT_TRUE(QTest::qWaitFor([&] { return heading(help) == "WELCOME"; }))
        << heading(help).toStdString();
    EXPECT_EQ(help->position(), QPoint(123, 45));

    // Done hides it; so does the close button. Either way it comes back.
    ASSERT_NO_FATAL_FAILURE(clickIn(help, visibleIn(help, "doneButton")));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !help->isVisible(); }));
    TLHelpWindow::show(0);
    EXPECT_TRUE(QTest::qWaitForWindowExposed(help));
    EXPECT_TRUE(backWhereLeft(help));
    help->close();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !help->isVisible(); }));
    TLHelpWindow::show(0);
    EXPECT_EQ(TLHelpWindow::window(), help);
    EXPECT_TRUE(QTest::qWaitForWindowExposed(help));
    EXPECT_TRUE(backWhereLeft(help));

    // The last chapter has no Next; Return presses Done.
    for (int i = 0; i < 10; ++i)
        ASSERT_NO_FATAL_FAILURE(nextChapter(help));
    EXPECT_EQ(heading(help), "ABOUT VLQ");
    EXPECT_FALSE(visibleIn(help, "nextButton"));
    EXPECT_TRUE(visibleIn(help, "backButton"));
    QTest::keyClick(help, Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !help->isVisible(); }));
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
        // Qt decides inside close() whether the last window went, and then
        // asks the loop to quit.
        QSignalSpy lastClosed(qApp, &QGuiApplication::lastWindowClosed);
        qsizetype lastClosedWithTheMainWindow = -1;
        qsizetype lastClosedWithTheHelpWindow = -1;
        QObject scope; // a call still queued when the loop ends dies with it
        QMetaObject::invokeMethod(
            &scope,
            [&] {
                if (c.hideHelpFirst) help->hide();
                main->close();
                lastClosedWithTheMainWindow = lastClosed.count();
                if (c.hideHelpFirst) return;
                help->close();
                lastClosedWithTheHelpWindow = lastClosed.count();
            },
            Qt::QueuedConnection);
        QTimer watchdog;
        watchdog.setSingleShot(true);
        QObject::connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(2); });
        watchdog.start(3000);
        EXPECT_EQ(QGuiApplication::exec(), 0) << "the application did not quit";
        // With the help window up, closing the main window left a window;
        // closing the help window then was the last. A hidden help window
        // keeps nothing alive.
        EXPECT_EQ(lastClosedWithTheMainWindow, c.hideHelpFirst ? 1 : 0);
        EXPECT_EQ(lastClosedWithTheHelpWindow, c.hideHelpFirst ? -1 : 1); // -1: not closed
    }
}
