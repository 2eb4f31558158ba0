// The window used from the keyboard alone: Tab reaches every key, sidebar
// row and the maker's link in order, the focused one wears the accent
// ring, and the arrows move through the sidebar and the help chapters.
#include "tests/shell/shell_harness.h"

#include "appearance/look.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

QString focusedName(const ShellHarness& shell) {
    QQuickItem* item = shell.window()->activeFocusItem();
    return item ? item->objectName() : QString();
}

// The item's focus ring (its one VQFocusRing), or null.
QQuickItem* ringOf(QQuickItem* item) {
    for (QQuickItem* child : item->findChildren<QQuickItem*>())
        if (QByteArray(child->metaObject()->className()).startsWith("VQFocusRing")) return child;
    return nullptr;
}

QColor ringColour(QQuickItem* ring) {
    QQuickItem* line = ring->childItems().first();
    return line->property("border").value<QObject*>()->property("color").value<QColor>();
}

TEST(Keyboard, TabReachesEveryKeyRowAndTheMakersLinkInOrderWithTheAccentRing) {
    ShellHarness::Options options;
    options.look = QStringLiteral("lavender");
    ShellHarness shell(options);
    shell.window()->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(shell.window()));

    const QStringList expected{"makerLink",     "moneyInKey",    "moneyOutKey",      "transferKey",
                               "themePicker",   "row_Dashboard", "row_Transactions", "row_Bills",
                               "row_Royalties", "row_Calendar",  "row_Reports",      "row_Accounts",
                               "importKey",     "helpKey"};
    QStringList reached;
    for (int i = 0; i < 40 && reached.size() < expected.size(); ++i) {
        shell.key(Qt::Key_Tab);
        const QString name = focusedName(shell);
        if (expected.contains(name) && !reached.contains(name)) {
            reached << name;
            QQuickItem* focused = shell.window()->activeFocusItem();
            QQuickItem* ring = ringOf(focused);
            ASSERT_TRUE(ring) << name.toStdString();
            EXPECT_TRUE(ring->isVisible()) << name.toStdString();
            EXPECT_EQ(ringColour(ring), Look::lavender().accent) << name.toStdString();
        }
    }
    EXPECT_EQ(reached, expected);
    // Only the focused one wears a ring.
    const QString focused = focusedName(shell);
    ASSERT_TRUE(expected.contains(focused)) << focused.toStdString();
    for (const QString& name : expected) {
        QQuickItem* item = shell.find(name, false);
        ASSERT_TRUE(item) << name.toStdString();
        const QQuickItem* ring = ringOf(item);
        EXPECT_EQ(ring && ring->isVisible(), name == focused) << name.toStdString();
    }
    // Space on a key presses it.
    shell.key(Qt::Key_Space);
    EXPECT_EQ(shell.nav()->property("sheetId").toString(), "help");
}

TEST(Keyboard, ArrowsMoveThroughTheSidebarAndTheScreenFollows) {
    ShellHarness shell({});
    shell.window()->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(shell.window()));
    shell.find("row_Dashboard")->forceActiveFocus(Qt::TabFocusReason);
    shell.key(Qt::Key_Up); // already the first
    EXPECT_EQ(focusedName(shell), "row_Dashboard");
    shell.key(Qt::Key_Down);
    shell.key(Qt::Key_Down);
    EXPECT_EQ(focusedName(shell), "row_Bills");
    EXPECT_EQ(shell.findText("BILLS") != nullptr, true);
    EXPECT_TRUE(shell.find("row_Bills")->property("selected").toBool());
    for (int i = 0; i < 6; ++i)
        shell.key(Qt::Key_Down);
    EXPECT_EQ(focusedName(shell), "row_Accounts") << "the last row stays";
    shell.key(Qt::Key_Up);
    EXPECT_EQ(focusedName(shell), "row_Reports");
    EXPECT_TRUE(shell.find("row_Reports")->property("selected").toBool());
    // Return on a row shows its screen too.
    shell.find("row_Calendar")->forceActiveFocus(Qt::TabFocusReason);
    shell.key(Qt::Key_Return);
    EXPECT_TRUE(shell.find("row_Calendar")->property("selected").toBool());
}

TEST(Keyboard, ArrowsMoveThroughTheHelpChapters) {
    ShellHarness shell({});
    shell.window()->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(shell.window()));
    // Opened from the keyboard, the help sheet has the chapter list ringed
    // and taking the arrows at once, as every sheet has its first field.
    shell.find("helpKey")->forceActiveFocus(Qt::TabFocusReason);
    shell.key(Qt::Key_Space);
    QQuickItem* list = shell.find("chapterList");
    ASSERT_TRUE(list);
    EXPECT_TRUE(list->hasActiveFocus());
    // The ring shows on screen, in the accent, across the chapters' rows.
    QQuickItem* ring = shell.find("chapterListRing", false);
    ASSERT_TRUE(ring);
    const auto ringDrawn = [&] {
        const QImage shot = shell.grab();
        const QColor accent = Look::studio().accent;
        for (double y : {0.1, 0.5, 0.9}) {
            bool found = false;
            for (int dx = 0; dx < 4; ++dx) {
                const QPoint at = ring->mapToScene(QPointF(dx, y * ring->height())).toPoint() *
                                  shot.devicePixelRatio();
                const QColor seen = shot.pixelColor(at);
                found = found ||
                        (qAbs(seen.red() - accent.red()) + qAbs(seen.green() - accent.green()) +
                             qAbs(seen.blue() - accent.blue()) <
                         30);
            }
            if (!found) return false;
        }
        return true;
    };
    EXPECT_TRUE(ringDrawn());
    shell.key(Qt::Key_Down);
    shell.key(Qt::Key_Down);
    EXPECT_EQ(shell.find("chapterHeading")->property("text").toString(), "MONEY IN & MONEY OUT");
    shell.key(Qt::Key_Up);
    EXPECT_EQ(shell.find("chapterHeading")->property("text").toString(), "ACCOUNTS & BALANCES");
    // Next moves the list with it, and the arrows go on from there.
    shell.click(shell.find("nextButton"));
    EXPECT_EQ(list->property("currentIndex").toInt(), 2);
    EXPECT_FALSE(ringDrawn());
    list->forceActiveFocus(Qt::TabFocusReason);
    shell.key(Qt::Key_Down);
    EXPECT_EQ(shell.find("chapterHeading")->property("text").toString(), "BILLS & REMINDERS");
}

// Return and the keypad's Enter press the help's Back or Next while it has
// the ring, and Done everywhere else in the sheet.
TEST(Keyboard, ReturnInTheHelpPressesTheButtonWithTheRing) {
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
        SCOPED_TRACE(key == Qt::Key_Return ? "Return" : "Enter");
        ShellHarness shell({});
        shell.window()->requestActivate();
        ASSERT_TRUE(QTest::qWaitForWindowActive(shell.window()));
        shell.find("helpKey")->forceActiveFocus(Qt::TabFocusReason);
        shell.key(Qt::Key_Space);
        QQuickItem* list = shell.find("chapterList");
        ASSERT_TRUE(list);
        const int first = list->property("currentIndex").toInt();
        for (const char* button : {"nextButton", "nextButton", "backButton"}) {
            QQuickItem* item = shell.find(button);
            ASSERT_TRUE(item);
            item->forceActiveFocus(Qt::TabFocusReason);
            ASSERT_TRUE(item->property("visualFocus").toBool()) << button;
            shell.key(key);
            ASSERT_TRUE(shell.find("helpView", false))
                << "Return on " << button << " closed the help";
        }
        EXPECT_EQ(list->property("currentIndex").toInt(), first + 1);
        list->forceActiveFocus(Qt::TabFocusReason);
        shell.key(key);
        EXPECT_FALSE(shell.find("helpView", false)) << "Return on the chapter list pressed no Done";
    }
}

// A closed sheet leaves nothing behind that takes keys: after the help
// (whose Return presses Done) closes, Return picks a menu's entry again.
TEST(Keyboard, ReturnPicksAMenuEntryAfterTheHelpSheetClosed) {
    for (const int closeKey : {Qt::Key_Escape, Qt::Key_Return}) {
        ShellHarness shell({});
        shell.window()->requestActivate();
        ASSERT_TRUE(QTest::qWaitForWindowActive(shell.window()));
        shell.click(shell.find("helpKey"));
        ASSERT_TRUE(shell.find("helpView"));
        shell.key(closeKey);
        ASSERT_EQ(shell.nav()->property("sheetId").toString(), "");
        EXPECT_FALSE(shell.find("helpView", false));

        shell.find("themePicker")->forceActiveFocus(Qt::TabFocusReason);
        shell.key(Qt::Key_Space);
        shell.key(Qt::Key_Down);
        shell.key(Qt::Key_Return);
        EXPECT_EQ(shell.settings->stringValue("look"), QStringLiteral("ice")) << closeKey;
    }
}

} // namespace
