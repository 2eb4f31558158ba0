// The real main window driven as the user would: keys, menus, Escape.
#include "shell/helpwindow.h"
#include "tests/shell/shell_harness.h"

#include "appearance/look.h"
#include "platform/clock.h"
#include "tests/support/decimal.h"
#include "tests/support/times.h"

#include <QDir>
#include <QFile>
#include <QQmlProperty>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {
// Wednesday 11 March 2026, 10:00 in New York.
QDateTime pinnedNow() {
    return newYorkTime(2026, 3, 11, 10);
}

// Every test here runs with the clock pinned, so the days given to billDue and the header's totals
// count from the same fixed instant.
class WindowTest : public ::testing::Test {
protected:
    // Declared before pin, which is built from it: members are constructed in declaration order
    // and destroyed in reverse, so clock outlives pin.
    FixedClock clock{pinnedNow(), newYorkZone()};
    ScopedClock pin{clock};

    // A null item gives "<missing>", so a failed find shows up in the EXPECT_EQ message instead of
    // crashing the test.
    static QString text(QQuickItem* item) {
        return item ? item->property("text").toString() : QStringLiteral("<missing>");
    }
    // These read the navigation's state, while the tests check the drawn "sheet" item separately,
    // so the two must agree.
    static QString sheetId(const ShellHarness& shell) {
        return shell.nav()->property("sheetId").toString();
    }
    static bool sheetOpen(const ShellHarness& shell) {
        return shell.nav()->property("sheetOpen").toBool();
    }
};

// The due date is a number of days from the start of today, negative in the past: -7 is a week
// overdue and 0 is due today.
Bill billDue(const char* name, Decimal amount, int days, bool active = true) {
    Bill bill;
    bill.name = QString::fromLatin1(name);
    bill.amount = amount;
    bill.due = Cal::addDays(Cal::startOfToday(), days);
    bill.active = active;
    return bill;
}
} // namespace

// Escape is pressed before the next key on each pass: an open sheet is modal (see
// SheetIsModalWhileOpen), so without it the next click would not reach its key.
TEST_F(WindowTest, HeaderAndSidebarKeysOpenTheirSheetAndEscapeEmptiesIt) {
    ShellHarness shell({});
    const QList<std::pair<QString, QString>> keys{
        {"moneyInKey", "txtrue"}, {"moneyOutKey", "txfalse"}, {"transferKey", "tr"},
        {"importKey", "csv"},     {"helpKey", "help"},
    };
    for (const auto& [key, id] : keys) {
        SCOPED_TRACE(key.toStdString());
        shell.click(shell.find(key));
        EXPECT_EQ(sheetId(shell), id);
        // ASSERT ends the whole test here, since pressing Escape with no sheet shown would prove
        // nothing.
        ASSERT_TRUE(shell.find("sheet"));
        shell.key(Qt::Key_Escape);
        EXPECT_FALSE(sheetOpen(shell));
        EXPECT_FALSE(shell.find("sheet"));
    }
    // The editor's Cancel closes it the same way.
    shell.click(shell.find("moneyOutKey"));
    EXPECT_EQ(text(shell.find("sheetName")), "MONEY OUT");
    shell.click(shell.find("cancelButton"));
    EXPECT_FALSE(sheetOpen(shell));
    EXPECT_FALSE(shell.find("sheet"));
}

TEST_F(WindowTest, SheetIsModalWhileOpen) {
    ShellHarness shell({});
    shell.click(shell.find("moneyInKey"));
    ASSERT_TRUE(sheetOpen(shell));
    // A key under the sheet does not reach through it.
    QQuickItem* transfer = shell.find("transferKey");
    // Had the click reached the key, the id would have changed to "tr".
    shell.click(transfer);
    EXPECT_EQ(sheetId(shell), "txtrue");
}

// Bills and a sheet are opened first so the rebuild has something to reset: afterwards the screen
// is back on the dashboard and the sheet is closed.
TEST_F(WindowTest, ChoosingALookFromTheMenuRebuildsTheWindowOnTheDashboard) {
    ShellHarness shell({});
    QQuickItem* before = shell.rootView();
    shell.click(shell.find("row_Bills"));
    EXPECT_EQ(text(shell.find("screenTitle")), "BILLS");
    shell.click(shell.find("transferKey"));
    ASSERT_TRUE(sheetOpen(shell));

    shell.chooseMenuItem("Theme", "Carbon");

    EXPECT_EQ(shell.settings->stringValue("look"), "carbon");
    // A new root view object shows that the window was rebuilt, not restyled in place.
    EXPECT_NE(shell.rootView(), before);
    EXPECT_FALSE(sheetOpen(shell));
    EXPECT_FALSE(shell.find("sheet"));
    EXPECT_TRUE(shell.find("dashboardView"));
    // The window's background comes from the chosen look.
    EXPECT_EQ(shell.window()->color(), Look::carbonLook().bg);

    // The same look again stores nothing new and rebuilds nothing.
    QQuickItem* carbon = shell.rootView();
    shell.chooseMenuItem("Theme", "Carbon");
    EXPECT_EQ(shell.rootView(), carbon);
}

TEST_F(WindowTest, ThePickerInTheHeaderChoosesTheLookToo) {
    ShellHarness shell({});
    QQuickItem* picker = shell.find("themePicker");
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->property("currentIndex").toInt(), 0);
    shell.click(picker);
    shell.click(shell.findText("Rose Gold"));
    EXPECT_EQ(shell.settings->stringValue("look"), "rose");
    // The picker is found again because choosing a look may rebuild the window and drop the old
    // item.
    EXPECT_EQ(shell.find("themePicker")->property("currentIndex").toInt(), 2);
}

// "chartreuse" names no look, so the picker selects nothing (-1) while the window still draws with
// studio's background.
TEST_F(WindowTest, AStoredIdThatNamesNoLookChoosesNothingAndDrawsStudio) {
    ShellHarness::Options options;
    options.look = "chartreuse";
    ShellHarness shell(options);
    EXPECT_EQ(shell.find("themePicker")->property("currentIndex").toInt(), -1);
    EXPECT_EQ(shell.window()->color(), Look::studio().bg);
}

TEST_F(WindowTest, HeaderTotalsFollowTheBook) {
    ShellHarness::Options options;
    options.seed = [](Store& store) {
        // Indexing [0] and [1] needs the store to start with at least two active accounts.
        QList<Account> accounts = store.activeAccounts();
        accounts[0].opening = "50"_dec;
        accounts[1].opening = "25"_dec;
        for (const Account& a : accounts)
            store.saveAccount(a);
        store.saveAccount(Account{.name = "Closed", .opening = "1000"_dec, .archived = true});

        store.saveBill(billDue("Overdue since last week", "100"_dec, -7));
        store.saveBill(billDue("Due today", "20"_dec, 0));
        store.saveBill(billDue("Due in 14 days", "3"_dec, 14));
        store.saveBill(billDue("Due in 15 days", "7"_dec, 15));
        store.saveBill(billDue("Inactive", "300"_dec, -3, false));

        Royalty ahead;
        ahead.expectedAmount = "640"_dec;
        ahead.expectedDate = Cal::addDays(Cal::now(), 365);
        store.saveRoyalty(ahead);
        Royalty disputed;
        disputed.expectedAmount = "10"_dec;
        disputed.status = RoyaltyStatus::disputed;
        store.saveRoyalty(disputed);
        Royalty received;
        received.expectedAmount = "90"_dec;
        received.status = RoyaltyStatus::received;
        received.receivedAmount = "88"_dec;
        store.saveRoyalty(received);
    };
    ShellHarness shell(options);
    // The active openings give 50 + 25 = 75; the archived account's 1000 is left out.
    EXPECT_EQ(text(shell.find("total")), "$75.00");
    // 100 overdue + 20 due today + 3 due in 14 days = 123; the bill 15 days out and the inactive
    // one are left out.
    EXPECT_EQ(text(shell.find("dueSoon")), "$123.00");
    // 640 expected a year ahead + 10 disputed = 650; the received royalty counts neither its 90
    // nor its 88.
    EXPECT_EQ(text(shell.find("royaltiesDue")), "$650.00");

    Transaction tx;
    tx.date = Cal::now();
    tx.accountID = shell.store->activeAccounts().first().id;
    tx.amount = "25.50"_dec;
    shell.store->add(tx);
    // settle() lets the header catch up with the store: 75 + 25.50 = 100.50.
    shell.settle();
    EXPECT_EQ(text(shell.find("total")), "$100.50");
}

TEST_F(WindowTest, EmptyBookShowsZeroEverywhere) {
    ShellHarness shell({});
    for (const char* name : {"total", "dueSoon", "royaltiesDue"}) {
        SCOPED_TRACE(name);
        // An empty book still shows each total as currency with two decimals.
        EXPECT_EQ(text(shell.find(name)), "$0.00");
    }
}

TEST_F(WindowTest, BillsRowCountsOverdueBillsAndRowsSwitchTheScreen) {
    ShellHarness::Options options;
    options.seed = [](Store& store) {
        store.saveBill(billDue("Rent", "1400"_dec, -7));
        store.saveBill(billDue("Phone", "45"_dec, -1));
        store.saveBill(billDue("Water", "30"_dec, -2));
        store.saveBill(billDue("Due today", "20"_dec, 0));
        store.saveBill(billDue("Inactive", "300"_dec, -3, false));
    };
    ShellHarness shell(options);
    QQuickItem* bills = shell.find("row_Bills");
    ASSERT_TRUE(bills);
    // Rent, Phone and Water are past due, which makes 3; the bill due today and the inactive one
    // are not counted.
    EXPECT_EQ(text(shell.find("badge")), "3");
    // The badge sits on the Bills row only.
    QQuickItem* badge = shell.find("badge");
    EXPECT_TRUE(bills->isAncestorOf(badge));

    // Skipping moves a bill past today: the count drops, and at zero the
    // badge goes.
    for (int left : {2, 1, 0}) {
        // The list is read again on each pass because skipping changes the bills.
        const QList<Bill> active = shell.store->activeBills();
        shell.store->skip(active.first());
        shell.settle();
        if (left > 0)
            EXPECT_EQ(text(shell.find("badge")), QString::number(left));
        else
            EXPECT_FALSE(shell.find("badge"));
    }

    EXPECT_TRUE(shell.find("row_Dashboard")->property("selected").toBool());
    shell.click(shell.find("row_Transactions"));
    EXPECT_EQ(text(shell.find("screenTitle")), "TRANSACTIONS");
    EXPECT_TRUE(shell.find("row_Transactions")->property("selected").toBool());
    EXPECT_FALSE(shell.find("row_Dashboard")->property("selected").toBool());
    // A sheet over the screen leaves the screen as it was.
    shell.click(shell.find("helpKey"));
    shell.key(Qt::Key_Escape);
    EXPECT_EQ(text(shell.find("screenTitle")), "TRANSACTIONS");
}

TEST_F(WindowTest, FirstRunShowsHelpOnceAndReturnPressesDone) {
    QTemporaryDir kept; // the user defaults, across two launches
    ShellHarness::Options options;
    // A first run: help opens at start, and the program stores welcomed as true, which is checked
    // below.
    options.welcomed = false;
    options.defaultsFile = kept.filePath("defaults.ini");
    {
        ShellHarness shell(options);
        EXPECT_TRUE(shell.settings->boolValue("welcomed"));
        EXPECT_EQ(sheetId(shell), "help");
        ASSERT_TRUE(shell.find("helpView"));
        EXPECT_EQ(text(shell.find("chapterHeading")), "WELCOME");
        // The first chapter has no Back button; it appears from the second chapter on.
        EXPECT_FALSE(shell.find("backButton"));
        shell.click(shell.find("nextButton"));
        EXPECT_EQ(text(shell.find("chapterHeading")), "ACCOUNTS & BALANCES");
        EXPECT_TRUE(shell.find("backButton"));

        shell.key(Qt::Key_Return);
        EXPECT_FALSE(sheetOpen(shell));

        // A rebuilt window does not welcome again.
        shell.chooseMenuItem("Theme", "Lavender");
        EXPECT_FALSE(sheetOpen(shell));
    }
    // The second launch still passes welcomed as false yet shows no sheet: the test expects the
    // flag that the first launch stored in the kept file to count.
    ShellHarness again(options);
    EXPECT_FALSE(sheetOpen(again));
}
