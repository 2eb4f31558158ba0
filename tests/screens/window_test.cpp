// The Dashboard and Transactions screens in the real main window, driven
// as the user would: double-clicks, keys, context menus, the export and its
// dialogs, text from a bank file, and the list keeping its place.
#include "tests/screens/window_fixture.h"

#include "bench/bench_support.h"
#include "platform/clock.h"
#include "tests/support/fakesavechooser.h"

#include <QDir>
#include <QFile>
#include <QQmlProperty>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using namespace windowtest;

const QString markupPayee = QStringLiteral("<h1>Transfer from Savings</h1>");

// A deposit, an expense with a payee that looks like markup, and a
// transfer, newest first: transfer legs, markup, deposit.
void seedSmallBook(Store& store) {
    const QList<Account> accounts = store.activeAccounts();
    Transaction deposit{.date = Cal::addDays(pinnedNow(), -3),
                        .accountID = accounts[0].id,
                        .amount = "1200"_dec,
                        .payee = "Web design client",
                        .category = "Freelance",
                        .kind = TxKind::deposit};
    store.add(deposit);
    Transaction markup{.date = Cal::addDays(pinnedNow(), -2),
                       .accountID = accounts[0].id,
                       .amount = "-12.50"_dec,
                       .payee = markupPayee,
                       .category = "<b>Groceries</b>",
                       .note = "<img src=\"http://127.0.0.1:9/x.png\">"};
    store.add(markup);
    store.transfer(accounts[0].id, accounts[1].id, "40"_dec, Cal::addDays(pinnedNow(), -1), {});
}

class ScreensWindow : public WindowTest {
protected:
    static ShellHarness::Options small() {
        ShellHarness::Options o;
        o.seed = seedSmallBook;
        return o;
    }
    static void showRegister(const ShellHarness& shell) { show(shell, Screen::Value::register_); }
    // The row drawn at the top of the list's viewport, 10 points down.
    static QQuickItem* topInView(const ShellHarness& shell, QQuickItem* list) {
        for (QQuickItem* row : all(shell, "registerRow")) {
            const qreal y = row->mapToItem(list, QPointF()).y();
            if (y <= 10 && y + row->height() > 10) return row;
        }
        return nullptr;
    }
    // The row whose payee reads so.
    static QQuickItem* rowOf(const ShellHarness& shell, const QString& rowName,
                             const QString& payee) {
        for (QQuickItem* row : all(shell, rowName))
            if (row->property("payee").toString() == payee) return row;
        return nullptr;
    }
};

} // namespace

TEST_F(ScreensWindow, DashboardDoubleClickEditsATransactionButNotATransferLeg) {
    ShellHarness shell(small());
    const auto rows = all(shell, "latestRow");
    ASSERT_EQ(rows.size(), 4);

    doubleClick(shell, rows[0]); // a transfer leg
    EXPECT_FALSE(nav(shell)->sheetOpen());

    doubleClick(shell, rowOf(shell, "latestRow", "Web design client"));
    ASSERT_TRUE(nav(shell)->sheetOpen());
    EXPECT_EQ(text(shell.find("sheetName")), "CHANGE TRANSACTION");
    EXPECT_EQ(nav(shell)->sheet().transaction()->payee, "Web design client");
    shell.key(Qt::Key_Escape);

    doubleClick(shell, all(shell, "accountRow").value(1));
    EXPECT_EQ(nav(shell)->sheet().kind(), TLSheet::Case::editAccount);
    EXPECT_EQ(nav(shell)->sheet().account()->name, "Savings");
    shell.key(Qt::Key_Escape);

    shell.click(shell.find("newAccountKey"));
    EXPECT_EQ(nav(shell)->sheetId(), "na");
    shell.key(Qt::Key_Escape);

    shell.click(shell.find("allKey"));
    EXPECT_EQ(nav(shell)->screen(), Screen::Value::register_);
    EXPECT_EQ(text(shell.find("screenTitle")), "TRANSACTIONS");
}

// The Dashboard is made once and kept while other screens show: shown again
// it is the same view, at its top, with what changed in the book meanwhile.
TEST_F(ScreensWindow, TheDashboardShownAgainShowsWhatChangedElsewhere) {
    ShellHarness shell(small());
    QQuickItem* dashboard = shell.find("dashboardView");
    ASSERT_TRUE(dashboard);
    dashboard->setProperty("contentY", 30);
    showRegister(shell);
    EXPECT_FALSE(shell.find("dashboardView"));
    EXPECT_FALSE(shell.find("latestRow"));

    const QList<Account> accounts = shell.store->activeAccounts();
    shell.store->add(Transaction{.date = pinnedNow(),
                                 .accountID = accounts[1].id,
                                 .amount = "-7"_dec,
                                 .payee = "Corner shop",
                                 .kind = TxKind::expense});
    shell.settle();
    show(shell, Screen::Value::dashboard);
    EXPECT_EQ(shell.find("dashboardView"), dashboard);
    EXPECT_EQ(dashboard->property("contentY").toReal(), 0);
    const auto rows = all(shell, "latestRow");
    ASSERT_EQ(rows.size(), 5);
    EXPECT_EQ(rows[0]->property("payee").toString(), "Corner shop");
    EXPECT_TRUE(shell.findText("-$7.00"));
}

TEST_F(ScreensWindow, DashboardBillAndRoyaltyKeysOpenTheirSheets) {
    ShellHarness::Options o;
    o.seed = [](Store& store) {
        Bill rent{
            .name = "Rent", .amount = "1400"_dec, .due = Cal::addDays(Cal::startOfToday(), -3)};
        store.saveBill(rent);
        Royalty r{.payer = "ASCAP", .expectedAmount = "640"_dec, .expectedDate = pinnedNow()};
        store.saveRoyalty(r);
    };
    ShellHarness shell(o);
    QQuickItem* bill = shell.find("billLine");
    ASSERT_TRUE(bill);
    EXPECT_EQ(text(shell.find("billStatus")), "OVERDUE · was due Mar 8");

    shell.click(shell.find("payKey"));
    EXPECT_EQ(nav(shell)->sheet().kind(), TLSheet::Case::payBill);
    shell.key(Qt::Key_Escape);

    rightClick(shell, bill);
    shell.click(shell.findText("Edit\u2026"));
    EXPECT_EQ(nav(shell)->sheet().kind(), TLSheet::Case::editBill);
    shell.key(Qt::Key_Escape);

    // Skip acts at once: the bill moves a month on and out of the list.
    rightClick(shell, bill);
    shell.click(shell.findText("Skip this one"));
    EXPECT_FALSE(nav(shell)->sheetOpen());
    EXPECT_EQ(shell.store->book().bills[0].due,
              Cal::addMonths(Cal::addDays(Cal::startOfToday(), -3), 1));

    shell.click(shell.find("gotItKey"));
    EXPECT_EQ(nav(shell)->sheet().kind(), TLSheet::Case::receiveRoyalty);
    shell.key(Qt::Key_Escape);

    shell.click(shell.find("royaltiesKey"));
    EXPECT_EQ(nav(shell)->screen(), Screen::Value::royalties);
}

// Forty overdue bills: the Dashboard makes the lines in the page's sight,
// keeps the page as tall as all of them, and makes the others as they
// scroll in, each at its place in the list.
TEST_F(ScreensWindow, TheDashboardMakesTheBillLinesInSightAndTheRestAsTheyScrollIn) {
    const int bills = 40;
    ShellHarness::Options o;
    o.seed = [](Store& store) {
        for (int i = 0; i < bills; ++i)
            store.saveBill(Bill{.name = QStringLiteral("Bill %1").arg(i, 2, 10, QLatin1Char('0')),
                                .amount = "10"_dec,
                                .due = Cal::addDays(Cal::startOfToday(), i - bills)});
    };
    ShellHarness shell(o);
    auto* view = shell.find("dashboardView");
    auto* list = shell.find("billList");
    ASSERT_TRUE(view && list);
    auto* model = list->property("model").value<QAbstractItemModel*>();
    ASSERT_TRUE(model);
    ASSERT_EQ(model->rowCount(), bills);
    const int nameRole = model->roleNames().key("name");
    const auto nameAt = [&](int row) { return model->index(row, 0).data(nameRole).toString(); };

    const auto inSight = [&] {
        const qreal top = view->mapToScene(QPointF()).y();
        QStringList names;
        for (QQuickItem* line : all(shell, "billLine")) {
            const qreal y = line->mapToScene(QPointF()).y();
            if (y + line->height() > top && y < top + view->height())
                names << line->property("name").toString();
        }
        return names;
    };
    // Each line made stands at its row's place: its row times one pitch
    // down the list.
    const auto checkPlaces = [&] {
        const auto lines = all(shell, "billLine");
        ASSERT_FALSE(lines.isEmpty());
        const qreal spacing = list->property("spacing").toReal();
        const qreal pitch = lines[0]->height() + spacing;
        for (QQuickItem* line : lines) {
            int row = 0;
            while (row < bills && nameAt(row) != line->property("name").toString())
                ++row;
            EXPECT_EQ(line->mapToItem(list, QPointF()).y(), row * pitch) << row;
        }
        EXPECT_EQ(list->height(), bills * pitch - spacing);
    };

    QStringList seen = inSight();
    ASSERT_FALSE(seen.isEmpty());
    EXPECT_EQ(seen.first(), nameAt(0));
    EXPECT_LT(all(shell, "billLine").size(), bills);
    checkPlaces();

    // At the end of the page: the last bills, and still not all the lines.
    view->setProperty("contentY", view->property("contentHeight").toReal() - view->height());
    shell.settle();
    seen = inSight();
    ASSERT_FALSE(seen.isEmpty());
    EXPECT_EQ(seen.last(), nameAt(bills - 1));
    EXPECT_LT(all(shell, "billLine").size(), bills);
    checkPlaces();
    // Its key acts on its own bill.
    QQuickItem* last = all(shell, "billLine").last();
    shell.click(last->findChild<QQuickItem*>(QStringLiteral("payKey")));
    ASSERT_EQ(nav(shell)->sheet().kind(), TLSheet::Case::payBill);
    EXPECT_EQ(nav(shell)->sheet().bill()->name, nameAt(bills - 1));
    shell.key(Qt::Key_Escape);

    // From the keyboard, at the top of the page again: End makes the last
    // bill current and the page brings it into sight, Home the first.
    view->setProperty("contentY", 0);
    shell.window()->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(shell.window()));
    QQuickItem* keys = shell.find("billRowKeys");
    ASSERT_TRUE(keys);
    keys->forceActiveFocus(Qt::TabFocusReason);
    const auto current = [&] {
        auto* row = keys->property("row").value<QQuickItem*>();
        return row ? row->property("name").toString() : QStringLiteral("(none)");
    };
    EXPECT_EQ(current(), nameAt(0));
    shell.key(Qt::Key_End);
    EXPECT_EQ(current(), nameAt(bills - 1));
    EXPECT_TRUE(inSight().contains(nameAt(bills - 1)));
    checkPlaces();
    // Nothing in the list goes on moving once the row is current: the list's
    // own invisible highlight would glide after it past every row between,
    // redrawing the window for seconds with nothing to see. A glide shows
    // within a few frames; half a second is many.
    {
        const auto content = list->property("contentItem").value<QQuickItem*>();
        ASSERT_TRUE(content);
        const auto places = [&] {
            QList<std::pair<QQuickItem*, QPointF>> out;
            for (QQuickItem* child : content->childItems())
                out.append({child, child->position()});
            return out;
        };
        const auto before = places();
        EXPECT_FALSE(QTest::qWaitFor([&] { return places() != before; }, 500));
    }
    shell.key(Qt::Key_Return);
    ASSERT_EQ(nav(shell)->sheet().kind(), TLSheet::Case::editBill);
    EXPECT_EQ(nav(shell)->sheet().bill()->name, nameAt(bills - 1));
    shell.key(Qt::Key_Escape);
    keys->forceActiveFocus(Qt::TabFocusReason);
    shell.key(Qt::Key_Home);
    EXPECT_EQ(current(), nameAt(0));
    EXPECT_TRUE(inSight().contains(nameAt(0)));
}

// Page Down, Page Up, End and Home scroll the pages, wherever the keyboard
// is: nowhere yet, on the screen's row in the sidebar, or on a control in
// the page. On the Accounts screen they scroll the accounts.
TEST_F(ScreensWindow, PageKeysScrollThePageFromAnywhereInTheWindow) {
    struct Case {
        const char* name;
        Screen::Value screen;
        const char* scrolled;              // what the keys scroll
        std::vector<const char*> startsAt; // what has the keyboard (null: nothing yet)
    };
    const std::vector<Case> cases{
        {"Dashboard",
         Screen::Value::dashboard,
         "dashboardView",
         {nullptr, "row_Dashboard", "allKey"}},
        {"Calendar", Screen::Value::calendar, "calendarPage", {nullptr, "todayKey"}},
        {"Reports", Screen::Value::reports, "reportsView", {"row_Reports", "periodPicker"}},
        {"Accounts", Screen::Value::accounts, "accountsList", {nullptr, "backupsKey"}},
    };
    ShellHarness::Options o;
    o.size = QSize(1380, 620);
    o.seed = [](Store& store) {
        for (int i = 0; i < 40; ++i)
            store.saveBill(Bill{.name = QStringLiteral("Bill %1").arg(i),
                                .amount = "10"_dec,
                                .due = Cal::addDays(Cal::startOfToday(), -i)});
        for (int i = 0; i < 30; ++i)
            store.saveAccount(Account{.name = QStringLiteral("Account %1").arg(i)});
        // Spending in every category this month: a long list in the Reports.
        for (const Category& category : store.book().categories)
            store.add(Transaction{.date = Cal::addDays(pinnedNow(), -1),
                                  .accountID = store.activeAccounts()[0].id,
                                  .amount = "-20"_dec,
                                  .payee = "Shop",
                                  .category = category.name});
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShellHarness shell(o);
        show(shell, c.screen);
        shell.window()->requestActivate();
        ASSERT_TRUE(QTest::qWaitForWindowActive(shell.window()));
        // May 2026 spans six weeks, taller than the smallest window.
        if (c.screen == Screen::Value::calendar)
            for (int i = 0; i < 2; ++i)
                shell.click(shell.find("nextMonthKey"));
        QQuickItem* page = shell.find(c.scrolled);
        ASSERT_TRUE(page);
        const auto y = [&] { return page->property("contentY").toReal(); };
        const auto at = [&](const char* end) { return page->property(end).toBool(); };
        for (const char* from : c.startsAt) {
            SCOPED_TRACE(from ? from : "nothing");
            if (from) shell.find(from)->forceActiveFocus(Qt::TabFocusReason);
            shell.settle();
            QQuickItem* focused = shell.window()->activeFocusItem();
            page->setProperty("contentY", page->property("originY"));
            ASSERT_TRUE(at("atYBeginning"));
            ASSERT_FALSE(at("atYEnd")) << "nothing to scroll: the case shows nothing";

            shell.key(Qt::Key_PageDown);
            // Most of a page, or to the end of a page only a little taller.
            const qreal down = y() - page->property("originY").toReal();
            EXPECT_TRUE(down > page->height() / 2 || (down > 0 && at("atYEnd"))) << down;
            EXPECT_LE(down, page->height());
            shell.key(Qt::Key_PageUp);
            EXPECT_TRUE(at("atYBeginning"));
            shell.key(Qt::Key_End);
            EXPECT_TRUE(at("atYEnd"));
            shell.key(Qt::Key_PageDown, Qt::KeypadModifier);
            EXPECT_TRUE(at("atYEnd"));
            shell.key(Qt::Key_Home);
            EXPECT_TRUE(at("atYBeginning"));
            EXPECT_EQ(shell.window()->activeFocusItem(), focused) << "the keyboard stays put";
        }
    }
}

// The Dashboard's latest transactions and its accounts from the keyboard
// alone: Tab reaches each list with its first row current and ringed, the
// arrows move along it, and Return or the keypad's Enter does what a
// double-click does (nothing on a transfer leg).
TEST_F(ScreensWindow, DashboardTransactionAndAccountRowsWorkFromTheKeyboard) {
    struct Step {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        QString opens; // the record's name the editor opens with ("": none)
    };
    struct Case {
        const char* name;
        const char* tabFrom; // the control before the rows
        const char* rowKeys; // the rows' stop
        std::vector<Step> steps;
    };
    const auto payee = [](const ShellHarness& shell) {
        const auto tx = nav(shell)->sheet().transaction();
        return tx ? tx->payee : QString();
    };
    const auto accountName = [](const ShellHarness& shell) {
        const auto account = nav(shell)->sheet().account();
        return account ? account->name : QString();
    };
    const std::vector<Case> cases{
        {"latest activity",
         "allKey",
         "latestRowKeys",
         {{Qt::Key_Return, Qt::NoModifier, ""}, // a transfer leg
          {Qt::Key_Down, Qt::NoModifier, ""},
          {Qt::Key_Down, Qt::NoModifier, ""},
          {Qt::Key_Return, Qt::NoModifier, markupPayee},
          {Qt::Key_End, Qt::NoModifier, ""},
          {Qt::Key_Enter, Qt::KeypadModifier, "Web design client"}}},
        {"accounts",
         "newAccountKey",
         "accountRowKeys",
         {{Qt::Key_Return, Qt::NoModifier, "Main checking"},
          {Qt::Key_Down, Qt::NoModifier, ""},
          {Qt::Key_Enter, Qt::KeypadModifier, "Savings"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShellHarness shell(small());
        shell.window()->requestActivate();
        ASSERT_TRUE(QTest::qWaitForWindowActive(shell.window()));
        QQuickItem* keys = shell.find(c.rowKeys);
        ASSERT_TRUE(keys);
        QQuickItem* ring = keys->findChild<QQuickItem*>(QStringLiteral("rowRing"));
        ASSERT_TRUE(ring);
        shell.find(c.tabFrom)->forceActiveFocus(Qt::TabFocusReason);
        shell.key(Qt::Key_Tab);
        ASSERT_TRUE(keys->hasActiveFocus());
        EXPECT_TRUE(ring->isVisible());
        for (const Step& step : c.steps) {
            SCOPED_TRACE(step.key);
            shell.key(step.key, step.modifiers);
            EXPECT_EQ(nav(shell)->sheetOpen(), !step.opens.isEmpty());
            EXPECT_EQ(c.rowKeys == std::string("accountRowKeys") ? accountName(shell)
                                                                 : payee(shell),
                      step.opens);
            if (!nav(shell)->sheetOpen()) continue;
            shell.key(Qt::Key_Escape);
            keys->forceActiveFocus(Qt::TabFocusReason);
        }
    }
}

// Forty bills due: from the panel's "Bills" key, Tab reaches the list's row
// stop, then each bill's Pay key in turn, each brought into sight although
// only the lines in the page's sight are made, and then what follows the
// list; Shift+Tab goes back the same way.
TEST_F(ScreensWindow, TabReachesEveryBillOnTheDashboard) {
    const int bills = 40;
    ShellHarness::Options o;
    o.seed = [](Store& store) {
        for (int i = 0; i < bills; ++i)
            store.saveBill(Bill{.name = QStringLiteral("Bill %1").arg(i, 2, 10, QLatin1Char('0')),
                                .amount = "10"_dec,
                                .due = Cal::addDays(Cal::startOfToday(), i - bills)});
    };
    ShellHarness shell(o);
    shell.window()->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(shell.window()));
    QQuickItem* view = shell.find("dashboardView");
    ASSERT_TRUE(view);
    // What has the keyboard: a bill's name for its Pay key, shown whole in
    // the page, or the object's name.
    const auto focused = [&] {
        QQuickItem* item = shell.window()->activeFocusItem();
        if (!item) return QStringLiteral("(nothing)");
        if (item->objectName() != "payKey") return item->objectName();
        const QRectF inView =
            item->mapRectToItem(view, QRectF(0, 0, item->width(), item->height()));
        EXPECT_GE(inView.top(), 0);
        EXPECT_LE(inView.bottom(), view->height());
        return item->parentItem()->parentItem()->property("name").toString();
    };
    QStringList expected{"billRowKeys"};
    for (int i = 0; i < bills; ++i)
        expected << QStringLiteral("Bill %1").arg(i, 2, 10, QLatin1Char('0'));
    expected << "royaltiesKey";

    shell.find("billsKey")->forceActiveFocus(Qt::TabFocusReason);
    QStringList forth;
    for (qsizetype i = 0; i < expected.size(); ++i) {
        shell.key(Qt::Key_Tab);
        forth << focused();
    }
    EXPECT_EQ(forth, expected);
    QStringList back{focused()};
    for (qsizetype i = 1; i < expected.size(); ++i) {
        shell.key(Qt::Key_Tab, Qt::ShiftModifier);
        back.prepend(focused());
    }
    EXPECT_EQ(back, expected);
    shell.key(Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(focused(), "billsKey");

    // From a row the arrows made current, Tab goes to that row's key.
    shell.key(Qt::Key_Tab);
    shell.key(Qt::Key_End);
    shell.key(Qt::Key_Up);
    shell.key(Qt::Key_Tab);
    EXPECT_EQ(focused(), "Bill 38");
}

// However a sheet closes (Escape, Cancel, its confirming button), the
// keyboard goes back to where the sheet came from, with its ring: the key
// that opened it, or the row stop, or, where the key went with its row (a
// royalty received, a bill paid on to next month), the row stop at the row
// that took its place, or the stop before it where its list has none. The
// next Tab goes on from there, not from the window's first key.
TEST_F(ScreensWindow, ClosingASheetGivesTheKeyboardBackToWhereItCameFrom) {
    enum class Close { escape, cancel, confirm };
    struct Case {
        const char* name;
        Screen::Value screen;
        const char* from; // what has the keyboard
        std::vector<Qt::Key> open;
        Close close;
        const char* back;    // what has it after
        const char* nextTab; // what the next Tab reaches ...
        bool shift = false;  // ... or Shift+Tab, from the window's last stop
    };
    const std::vector<Case> cases{
        {"Got it, then Log it",
         Screen::Value::royalties,
         "gotItKey",
         {Qt::Key_Space},
         Close::confirm,
         "royaltyRowKeys",
         "gotItKey"},
        {"Got it, then Escape",
         Screen::Value::royalties,
         "gotItKey",
         {Qt::Key_Space},
         Close::escape,
         "gotItKey",
         "gotItKey"},
        {"Got it, then Cancel",
         Screen::Value::royalties,
         "gotItKey",
         {Qt::Key_Space},
         Close::cancel,
         "gotItKey",
         "gotItKey"},
        {"a bill's Pay, paid on past the list",
         Screen::Value::dashboard,
         "payKey",
         {Qt::Key_Space},
         Close::confirm,
         "billRowKeys",
         "payKey"},
        {"a royalty's Got it on the Dashboard",
         Screen::Value::dashboard,
         "gotItKey",
         {Qt::Key_Space},
         Close::confirm,
         "royaltiesKey",
         "gotItKey"},
        {"a transaction row",
         Screen::Value::register_,
         "registerRowKeys",
         {Qt::Key_Down, Qt::Key_Down, Qt::Key_Return},
         Close::cancel,
         "registerRowKeys",
         "searchField",
         true},
        {"a row's menu",
         Screen::Value::bills,
         "billRowKeys",
         {Qt::Key_Menu, Qt::Key_Up, Qt::Key_Return},
         Close::escape,
         "billRowKeys",
         "payKey"},
        {"a header key",
         Screen::Value::dashboard,
         "moneyOutKey",
         {Qt::Key_Space},
         Close::escape,
         "moneyOutKey",
         "transferKey"},
    };
    ShellHarness::Options o;
    o.seed = [](Store& store) {
        seedSmallBook(store);
        for (int i = 0; i < 2; ++i) {
            store.saveBill(Bill{.name = QStringLiteral("Bill %1").arg(i),
                                .amount = "10"_dec,
                                .due = Cal::addDays(Cal::startOfToday(), 3 + i),
                                .accountID = store.activeAccounts()[0].id});
            store.saveRoyalty(Royalty{.payer = QStringLiteral("Payer %1").arg(i),
                                      .expectedAmount = "100"_dec,
                                      .expectedDate = Cal::addDays(pinnedNow(), 5 + i)});
        }
    };
    const auto ringShown = [](QQuickItem* item) {
        for (QQuickItem* child : item->findChildren<QQuickItem*>())
            if (QByteArray(child->metaObject()->className()).startsWith("VQFocusRing") &&
                child->isVisible())
                return true;
        return false;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShellHarness shell(o);
        show(shell, c.screen);
        shell.window()->requestActivate();
        ASSERT_TRUE(QTest::qWaitForWindowActive(shell.window()));
        QQuickItem* from = shell.find(c.from);
        ASSERT_TRUE(from);
        from->forceActiveFocus(Qt::TabFocusReason);
        for (Qt::Key key : c.open)
            shell.key(key);
        ASSERT_TRUE(nav(shell)->sheetOpen());
        switch (c.close) {
        case Close::escape:
            shell.key(Qt::Key_Escape);
            break;
        case Close::cancel:
            shell.click(shell.find("cancelButton"));
            break;
        case Close::confirm:
            shell.click(shell.find("saveButton"));
            break;
        }
        ASSERT_FALSE(nav(shell)->sheetOpen());
        QQuickItem* focused = shell.window()->activeFocusItem();
        ASSERT_TRUE(focused);
        EXPECT_EQ(focused->objectName(), c.back);
        EXPECT_TRUE(ringShown(focused));
        shell.key(Qt::Key_Tab, c.shift ? Qt::ShiftModifier : Qt::NoModifier);
        EXPECT_EQ(shell.window()->activeFocusItem()->objectName(), c.nextTab);
    }
}

TEST_F(ScreensWindow, RegisterDoubleClickAndContextMenu) {
    ShellHarness shell(small());
    showRegister(shell);
    ASSERT_EQ(all(shell, "registerRow").size(), 4);

    doubleClick(shell, rowOf(shell, "registerRow", "Transfer to Savings"));
    EXPECT_FALSE(nav(shell)->sheetOpen());
    doubleClick(shell, rowOf(shell, "registerRow", "Web design client"));
    EXPECT_EQ(nav(shell)->sheet().kind(), TLSheet::Case::editTx);
    shell.key(Qt::Key_Escape);

    // A transfer leg's menu has no Edit….
    rightClick(shell, rowOf(shell, "registerRow", "Transfer to Savings"));
    EXPECT_FALSE(shell.find("editItem"));
    EXPECT_EQ(text(shell.find("markItem")), "Mark as pending");
    shell.click(shell.find("markItem"));
    EXPECT_TRUE(rowOf(shell, "registerRow", "Transfer to Savings")->property("pending").toBool());
    EXPECT_FALSE(
        rowOf(shell, "registerRow", "Transfer from Main checking")->property("pending").toBool());

    rightClick(shell, rowOf(shell, "registerRow", "Web design client"));
    ASSERT_TRUE(shell.find("editItem"));
    shell.click(shell.find("editItem"));
    EXPECT_EQ(nav(shell)->sheet().transaction()->payee, "Web design client");
    shell.key(Qt::Key_Escape);

    // Delete on one leg takes both, at once.
    rightClick(shell, rowOf(shell, "registerRow", "Transfer from Main checking"));
    shell.click(shell.find("deleteItem"));
    EXPECT_EQ(shell.store->book().transactions.size(), 2);
    EXPECT_EQ(all(shell, "registerRow").size(), 2);
    EXPECT_EQ(text(shell.find("linesLabel")), "2 lines");
}

// The keyboard alone: Tab from the search field reaches the list with the
// first row current and ringed, the arrows move along it, Return edits
// (nothing on a transfer leg), the menu key opens the row's menu, whose
// Delete takes both legs.
TEST_F(ScreensWindow, RegisterRowsWorkFromTheKeyboard) {
    ShellHarness shell(small());
    showRegister(shell);
    shell.window()->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(shell.window()));
    QQuickItem* list = shell.find("registerList");
    QQuickItem* keys = shell.find("registerRowKeys");
    ASSERT_TRUE(keys);
    QQuickItem* ring = keys->findChild<QQuickItem*>(QStringLiteral("rowRing"));
    ASSERT_TRUE(ring);
    EXPECT_FALSE(ring->isVisible());

    shell.find("searchField")->forceActiveFocus(Qt::TabFocusReason);
    shell.key(Qt::Key_Tab);
    ASSERT_TRUE(list->hasActiveFocus());
    const auto current = [&] {
        auto* row = list->property("currentItem").value<QQuickItem*>();
        return row ? row->property("payee").toString() : QStringLiteral("(none)");
    };
    EXPECT_EQ(current(), "Transfer to Savings");
    EXPECT_TRUE(ring->isVisible());
    EXPECT_EQ(keys->y(), list->property("currentItem").value<QQuickItem*>()->y());

    shell.key(Qt::Key_Return);
    EXPECT_FALSE(nav(shell)->sheetOpen());

    shell.key(Qt::Key_Down);
    shell.key(Qt::Key_Down);
    EXPECT_EQ(current(), markupPayee);
    shell.key(Qt::Key_Return);
    ASSERT_EQ(nav(shell)->sheet().kind(), TLSheet::Case::editTx);
    EXPECT_EQ(nav(shell)->sheet().transaction()->payee, markupPayee);
    shell.key(Qt::Key_Escape);
    ASSERT_FALSE(nav(shell)->sheetOpen());

    keys->forceActiveFocus(Qt::TabFocusReason);
    shell.key(Qt::Key_Up);
    EXPECT_EQ(current(), "Transfer from Main checking");
    shell.key(Qt::Key_Menu);
    ASSERT_TRUE(shell.find("deleteItem"));
    EXPECT_FALSE(shell.find("editItem"));
    shell.key(Qt::Key_Down); // Mark as …
    shell.key(Qt::Key_Down); // Delete
    shell.key(Qt::Key_Return);
    EXPECT_EQ(shell.store->book().transactions.size(), 2);
    EXPECT_EQ(text(shell.find("linesLabel")), "2 lines");

    // Shift+F10 opens it too.
    keys->forceActiveFocus(Qt::TabFocusReason);
    shell.key(Qt::Key_F10, Qt::ShiftModifier);
    EXPECT_TRUE(shell.find("deleteItem"));
    shell.key(Qt::Key_Escape);
    EXPECT_FALSE(shell.find("deleteItem"));
}

// The other rows that have a menu, from the keyboard alone: Tab reaches
// them with the first row current and ringed, Return does what a
// double-click does, the menu key and Shift+F10 open the row's menu, also
// from the key on the row, and in that menu Up first goes to the last entry
// and Return chooses it.
TEST_F(ScreensWindow, EveryRowWithAMenuWorksFromTheKeyboard) {
    struct Case {
        const char* name;
        Screen::Value screen;
        const char* tabFrom;   // a control before the rows in the Tab order
        const char* rowKeys;   // the rows' stop in it
        const char* keyOnRow;  // a key on the row, or none
        const char* entry;     // an entry only the row's menu shows
        TLSheet::Case returns; // what Return on the first row opens
        const char* lastEntry; // the menu's last entry, which Up reaches first
        std::function<bool(const ShellHarness&)> lastDone;
    };
    const auto sheetIs = [](TLSheet::Case kind) {
        return [kind](const ShellHarness& shell) {
            return nav(shell)->sheetOpen() && nav(shell)->sheet().kind() == kind;
        };
    };
    const std::vector<Case> cases{
        {"bills", Screen::Value::bills, "addBillKey", "billRowKeys", "payKey", "Skip this one",
         TLSheet::Case::editBill, "Edit\u2026", sheetIs(TLSheet::Case::editBill)},
        {"finished bills", Screen::Value::bills, "addBillKey", "finishedRowKeys", nullptr, "Delete",
         TLSheet::Case::editBill, "Delete",
         [](const ShellHarness& shell) { return shell.store->book().bills.size() == 1; }},
        {"Dashboard bills", Screen::Value::dashboard, "billsKey", "billRowKeys", "payKey",
         "Skip this one", TLSheet::Case::editBill, "Edit\u2026", sheetIs(TLSheet::Case::editBill)},
        {"royalties", Screen::Value::royalties, "addRoyaltyKey", "royaltyRowKeys", "gotItKey",
         "Delete", TLSheet::Case::editRoyalty, "Delete",
         [](const ShellHarness& shell) { return shell.store->book().royalties.size() == 1; }},
    };
    ShellHarness::Options o;
    o.seed = [](Store& store) {
        store.saveBill(
            Bill{.name = "Rent", .amount = "1400"_dec, .due = Cal::addDays(pinnedNow(), 3)});
        Bill repair{.name = "Boiler repair",
                    .amount = "500"_dec,
                    .due = Cal::addDays(pinnedNow(), -40),
                    .repeats = Repeat::once,
                    .active = false};
        repair.history.append({Cal::addDays(pinnedNow(), -30), "480"_dec, repair.due});
        store.saveBill(repair);
        store.saveRoyalty(Royalty{.payer = "ASCAP",
                                  .expectedAmount = "640"_dec,
                                  .expectedDate = Cal::addDays(pinnedNow(), 5)});
        store.saveRoyalty(Royalty{.payer = "DistroKid",
                                  .expectedAmount = "100"_dec,
                                  .expectedDate = Cal::addDays(pinnedNow(), -20),
                                  .status = RoyaltyStatus::received,
                                  .receivedAmount = "112"_dec,
                                  .receivedDate = Cal::addDays(pinnedNow(), -15)});
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShellHarness shell(o);
        show(shell, c.screen);
        shell.window()->requestActivate();
        ASSERT_TRUE(QTest::qWaitForWindowActive(shell.window()));
        QQuickItem* keys = shell.find(c.rowKeys);
        ASSERT_TRUE(keys);
        QQuickItem* ring = keys->findChild<QQuickItem*>(QStringLiteral("rowRing"));
        ASSERT_TRUE(ring);
        EXPECT_FALSE(ring->isVisible());
        const auto row = [&] { return keys->property("row").value<QQuickItem*>(); };
        const auto focusRows = [&] {
            shell.find(c.tabFrom)->forceActiveFocus(Qt::TabFocusReason);
            for (int i = 0; i < 6 && !keys->hasActiveFocus(); ++i)
                shell.key(Qt::Key_Tab);
        };

        focusRows();
        ASSERT_TRUE(keys->hasActiveFocus());
        ASSERT_TRUE(row());
        EXPECT_TRUE(ring->isVisible());
        EXPECT_EQ(keys->mapToScene(QPointF()), row()->mapToScene(QPointF()));
        EXPECT_EQ(keys->size(), row()->size());

        // Return, and the keypad's Enter alike.
        for (const auto& [key, modifiers] : {std::pair{Qt::Key_Return, Qt::NoModifier},
                                             std::pair{Qt::Key_Enter, Qt::KeypadModifier}}) {
            SCOPED_TRACE(key);
            focusRows();
            shell.key(key, modifiers);
            EXPECT_TRUE(sheetIs(c.returns)(shell));
            shell.key(Qt::Key_Escape);
            ASSERT_FALSE(nav(shell)->sheetOpen());
        }

        for (const auto& [key, modifiers] :
             {std::pair{Qt::Key_Menu, Qt::NoModifier}, std::pair{Qt::Key_F10, Qt::ShiftModifier}}) {
            for (const char* from : {c.rowKeys, c.keyOnRow}) {
                if (!from) continue;
                SCOPED_TRACE(from);
                shell.find(from)->forceActiveFocus(Qt::TabFocusReason);
                shell.key(key, modifiers);
                EXPECT_TRUE(shell.findText(c.entry));
                shell.key(Qt::Key_Escape);
                EXPECT_FALSE(shell.findText(c.entry));
            }
        }

        focusRows();
        shell.key(Qt::Key_Menu);
        ASSERT_TRUE(shell.findText(c.entry));
        shell.key(Qt::Key_Up);
        QQuickItem* last = shell.findText(c.lastEntry);
        while (last && !last->inherits("QQuickMenuItem"))
            last = last->parentItem();
        ASSERT_TRUE(last);
        EXPECT_TRUE(last->property("highlighted").toBool());
        shell.key(Qt::Key_Return);
        EXPECT_TRUE(c.lastDone(shell));
    }
}

// On the Royalties screen the arrows pass over the heading between the
// expected and the received statements; a received one, like a
// double-click on it, opens nothing on Return, and its menu has no Delete.
TEST_F(ScreensWindow, RoyaltyRowsFromTheKeyboardPassOverTheHeading) {
    ShellHarness::Options o;
    o.seed = [](Store& store) {
        store.saveRoyalty(Royalty{.payer = "ASCAP",
                                  .expectedAmount = "640"_dec,
                                  .expectedDate = Cal::addDays(pinnedNow(), 5)});
        for (int i = 1; i <= 2; ++i)
            store.saveRoyalty(Royalty{.payer = QStringLiteral("Label %1").arg(i),
                                      .expectedAmount = "100"_dec,
                                      .expectedDate = Cal::addDays(pinnedNow(), -20 * i),
                                      .status = RoyaltyStatus::received,
                                      .receivedAmount = "112"_dec,
                                      .receivedDate = Cal::addDays(pinnedNow(), -15 * i)});
    };
    ShellHarness shell(o);
    show(shell, Screen::Value::royalties);
    shell.window()->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(shell.window()));
    QQuickItem* keys = shell.find("royaltyRowKeys");
    ASSERT_TRUE(keys);
    const auto kind = [&] {
        auto* row = keys->property("row").value<QQuickItem*>();
        return row ? row->property("kind").toString() : QStringLiteral("(none)");
    };
    keys->forceActiveFocus(Qt::TabFocusReason);
    EXPECT_EQ(kind(), "expected");
    struct Step {
        Qt::Key key;
        const char* kind;
    };
    for (const Step& step :
         {Step{Qt::Key_Down, "received"}, Step{Qt::Key_Up, "expected"},
          Step{Qt::Key_End, "received"}, Step{Qt::Key_Up, "received"}, Step{Qt::Key_Up, "expected"},
          Step{Qt::Key_Up, "expected"}, Step{Qt::Key_PageDown, "received"},
          Step{Qt::Key_Home, "expected"}, Step{Qt::Key_Down, "received"}}) {
        shell.key(step.key);
        EXPECT_EQ(kind(), step.kind) << step.key;
    }
    shell.key(Qt::Key_Return);
    EXPECT_FALSE(nav(shell)->sheetOpen());
    shell.key(Qt::Key_Menu);
    EXPECT_TRUE(shell.find("editItem"));
    EXPECT_FALSE(shell.find("deleteItem"));
    shell.key(Qt::Key_Escape);
}

// Home, End, Page Up and Page Down move the current row as in any list, and
// the list follows it.
TEST_F(ScreensWindow, RegisterHomeEndAndPageKeysMoveTheCurrentRow) {
    ShellHarness::Options o;
    o.seed = [](Store& store) {
        store.setBook(generatedBook(GeneratedBookSize{.transactions = 300}));
    };
    ShellHarness shell(o);
    showRegister(shell);
    shell.window()->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(shell.window()));
    QQuickItem* list = shell.find("registerList");
    ASSERT_TRUE(list);
    const int count = list->property("count").toInt();
    ASSERT_GT(count, 100);
    QQuickItem* keys = shell.find("registerRowKeys");
    ASSERT_TRUE(keys);
    keys->forceActiveFocus(Qt::TabFocusReason);
    const auto current = [&] { return list->property("currentIndex").toInt(); };
    ASSERT_EQ(current(), 0);

    shell.key(Qt::Key_PageDown);
    const int page = current();
    EXPECT_GT(page, 2) << "a page is more than a row";
    EXPECT_LT(page, count / 4);
    struct Step {
        Qt::Key key;
        int index;
    };
    for (const Step& step :
         {Step{Qt::Key_PageDown, 2 * page}, Step{Qt::Key_End, count - 1},
          Step{Qt::Key_PageDown, count - 1}, Step{Qt::Key_PageUp, count - 1 - page},
          Step{Qt::Key_Home, 0}, Step{Qt::Key_PageUp, 0}, Step{Qt::Key_End, count - 1}}) {
        shell.key(step.key);
        EXPECT_EQ(current(), step.index) << step.key;
        // The current row shows whole in the list.
        auto* row = list->property("currentItem").value<QQuickItem*>();
        ASSERT_TRUE(row);
        const qreal y = row->mapToItem(list, QPointF()).y();
        EXPECT_GE(y, 0) << step.key;
        EXPECT_LE(y + row->height(), list->height()) << step.key;
    }
    shell.key(Qt::Key_Return);
    ASSERT_TRUE(nav(shell)->sheetOpen());
}

TEST_F(ScreensWindow, RegisterFiltersFromItsControls) {
    ShellHarness shell(small());
    showRegister(shell);
    EXPECT_EQ(text(shell.find("summaryText")), "In $1,240.00   Out $52.50");

    shell.click(shell.find("segment_1"));
    EXPECT_EQ(all(shell, "registerRow").size(), 2);
    EXPECT_EQ(shell.find("flowPicker")->property("currentIndex").toInt(), 1);

    shell.click(shell.find("segment_0"));
    shell.click(shell.find("searchField"));
    shell.type("web");
    EXPECT_EQ(all(shell, "registerRow").size(), 1);
    shell.type("zz");
    EXPECT_EQ(all(shell, "registerRow").size(), 0);
    EXPECT_EQ(text(shell.find("registerEmptyNote")), "No transactions match.");
    EXPECT_EQ(text(shell.find("linesLabel")), "0 lines");
}

TEST_F(ScreensWindow, TextFromTheBookIsNeverMarkup) {
    ShellHarness shell(small());
    for (const bool onRegister : {false, true}) {
        SCOPED_TRACE(onRegister ? "register" : "dashboard");
        if (onRegister) showRegister(shell);
        QQuickItem* markup = nullptr;
        QQuickItem* plain = nullptr;
        for (QQuickItem* t : all(shell, "payeeText")) {
            if (text(t) == markupPayee) markup = t;
            if (text(t) == "Web design client") plain = t;
        }
        ASSERT_TRUE(markup);
        ASSERT_TRUE(plain);
        EXPECT_EQ(QQmlProperty::read(markup, "textFormat").toInt(), 0); // Text.PlainText
        // One line of the row's own size, every tag drawn as written.
        EXPECT_EQ(markup->property("lineCount").toInt(), 1);
        EXPECT_EQ(markup->property("contentHeight").toReal(),
                  plain->property("contentHeight").toReal());
        EXPECT_GT(markup->property("contentWidth").toReal(),
                  1.2 * plain->property("contentWidth").toReal());
        for (QQuickItem* sub : all(shell, "subText")) {
            if (!text(sub).contains("<b>")) continue;
            EXPECT_EQ(QQmlProperty::read(sub, "textFormat").toInt(), 0);
            EXPECT_TRUE(text(sub).contains("<img src="));
        }
    }
}

// Names that read right to left (Arabic here) start where the other rows'
// names start, not at the far end beside the amount: on every screen, in
// every kind of row.
TEST_F(ScreensWindow, TextThatReadsRightToLeftStartsAtTheRowsStart) {
    const QString account = QStringLiteral("نقدي");
    ShellHarness::Options o;
    o.seed = [&](Store& store) {
        Book book = store.book();
        book.categories.append(Category{.name = QStringLiteral("قهوة")});
        store.setBook(book);
        const Account cash{.name = account, .kind = AccountKind::cash};
        store.saveAccount(cash);
        store.add(Transaction{.date = pinnedNow(),
                              .accountID = cash.id,
                              .amount = "-3"_dec,
                              .payee = QStringLiteral("مقهى"),
                              .category = QStringLiteral("قهوة")});
        store.saveBill(Bill{.name = QStringLiteral("إيجار"),
                            .amount = "900"_dec,
                            .due = Cal::addDays(pinnedNow(), 2)});
        Bill phone{.name = QStringLiteral("هاتف"),
                   .amount = "40"_dec,
                   .due = Cal::addDays(pinnedNow(), -1),
                   .repeats = Repeat::once};
        store.saveBill(phone);
        store.pay(phone, "40"_dec, Cal::addDays(pinnedNow(), -1), cash.id);
        store.saveRoyalty(Royalty{.payer = QStringLiteral("ناشر"),
                                  .expectedAmount = "50"_dec,
                                  .expectedDate = Cal::addDays(pinnedNow(), 5)});
        Royalty label{.payer = QStringLiteral("موزع"),
                      .expectedAmount = "70"_dec,
                      .expectedDate = Cal::addDays(pinnedNow(), -3)};
        store.saveRoyalty(label);
        store.receive(label, "70"_dec, Cal::addDays(pinnedNow(), -2), cash.id);
    };
    ShellHarness shell(o);
    // Every visible text that starts with an Arabic letter, and how it is
    // aligned in the end (a Text's own choice when none is set).
    const auto rightToLeft = [&] {
        QMultiMap<QString, int> found;
        std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
            if (!item || !item->isVisible()) return;
            const QString t = item->property("text").toString();
            const QVariant aligned = item->property("effectiveHorizontalAlignment");
            if (aligned.isValid() && !t.isEmpty() && t.front().script() == QChar::Script_Arabic)
                found.insert(t, aligned.toInt());
            for (QQuickItem* child : item->childItems())
                walk(child);
        };
        walk(shell.window()->contentItem());
        return found;
    };
    const struct {
        Screen::Value screen;
        QStringList names; // of the rows of every kind the screen has
    } screens[] = {
        {Screen::Value::dashboard, {"مقهى", "قهوة · نقدي", "نقدي", "إيجار", "ناشر"}},
        {Screen::Value::register_, {"مقهى", "قهوة", "نقدي"}},
        // A bill due, a one-time bill paid, and its payment.
        {Screen::Value::bills, {"إيجار", "هاتف"}},
        // Expected, received, and who paid.
        {Screen::Value::royalties, {"ناشر", "موزع"}},
        {Screen::Value::calendar, {"إيجار", "ناشر"}},
        {Screen::Value::reports, {"قهوة"}},
        // The account and the category's monthly budget.
        {Screen::Value::accounts, {"نقدي", "قهوة"}},
    };
    for (const auto& [screen, names] : screens) {
        SCOPED_TRACE(Screen::title(screen).toStdString());
        show(shell, screen);
        if (screen == Screen::Value::register_) {
            shell.click(shell.find("accountPicker"));
            shell.click(shell.findText(account));
        }
        if (screen == Screen::Value::accounts) {
            // The new category's budget row is the last one.
            QMetaObject::invokeMethod(shell.find("budgetsList"), "positionViewAtEnd");
            shell.settle();
        }
        const QMultiMap<QString, int> found = rightToLeft();
        for (const QString& name : names)
            EXPECT_TRUE(found.contains(name)) << name.toStdString();
        for (auto it = found.begin(); it != found.end(); ++it)
            EXPECT_EQ(it.value(), int(Qt::AlignLeft)) << it.key().toStdString();
    }
    // Both rows of the paid one-time bill, and the payer's.
    show(shell, Screen::Value::bills);
    EXPECT_EQ(text(shell.find("finishedName")), QStringLiteral("هاتف"));
    EXPECT_EQ(text(shell.find("paymentName")), QStringLiteral("هاتف"));
    show(shell, Screen::Value::royalties);
    EXPECT_EQ(text(shell.find("payerName")), QStringLiteral("موزع"));
}

// A payee from a bank file can be as long as it likes: the Dashboard's side
// column keeps its 400 points and the rows end before it.
TEST_F(ScreensWindow, ALongPayeeLeavesTheSideColumnItsWidth) {
    ShellHarness::Options o;
    o.seed = [](Store& store) {
        store.add(Transaction{.date = pinnedNow(),
                              .accountID = store.activeAccounts()[0].id,
                              .amount = "-999999999999.99"_dec,
                              .payee = QString(300, u'W'),
                              .category = QString(200, u'c')});
    };
    ShellHarness shell(o);
    QQuickItem* side = shell.find("sideColumn");
    ASSERT_TRUE(side);
    EXPECT_EQ(side->width(), 400);
    const qreal sideLeft = side->mapToScene(QPointF()).x();
    const QList<QQuickItem*> rows = all(shell, "latestRow");
    ASSERT_EQ(rows.size(), 1);
    EXPECT_LT(rows[0]->mapToScene(QPointF(rows[0]->width(), 0)).x(), sideLeft);
    EXPECT_EQ(text(rows[0]->findChild<QQuickItem*>("amountText")), "-$999,999,999,999.99");
}

TEST_F(ScreensWindow, ExportFromTheKeyGoesThroughTheChooser) {
    ShellHarness shell(small());
    showRegister(shell);
    FakeSaveFileChooser chooser;
    QQuickItem* view = shell.find("registerView");
    ASSERT_TRUE(view);
    view->setProperty("chooser", QVariant::fromValue(static_cast<SaveFileChooser*>(&chooser)));

    chooser.choice = SaveFileChooser::Choice{shell.folder.filePath("export"), false};
    shell.click(shell.find("exportKey"));
    EXPECT_EQ(shell.store->status(), "Saved export.csv.");
    EXPECT_TRUE(QFile::exists(shell.folder.filePath("export.csv")));
    // The dashboard shows it.
    nav(shell)->setScreen(Screen::Value::dashboard);
    shell.settle();
    EXPECT_EQ(text(shell.find("statusLine")), "Saved export.csv.");
}

TEST_F(ScreensWindow, TheRealDialogIsAskedAndAnExistingFileNeedsAYes) {
    ShellHarness shell(small());
    showRegister(shell);
    const QString target = shell.folder.filePath("existing.csv");
    {
        QFile f(target);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("keep me");
    }
    QQuickItem* view = shell.find("registerView");
    QObject* dialog = view->findChild<QObject*>("saveFileDialog");
    ASSERT_TRUE(dialog);
    // The dialog opens in the test's folder, not in the user's documents.
    auto* chooser = view->property("chooser").value<QObject*>();
    ASSERT_TRUE(chooser);
    chooser->setProperty("folder", shell.folder.path());

    for (const bool replace : {false, true}) {
        SCOPED_TRACE(replace);
        shell.click(shell.find("exportKey"));
        ASSERT_TRUE(dialog->property("visible").toBool());
        EXPECT_EQ(dialog->property("selectedFile").toUrl().fileName(), "Tillora transactions.csv");
        // The user names the existing file in Qt's own dialog, which does
        // not ask; the screen does.
        QQuickItem* name = shell.find("fileNameTextField");
        ASSERT_TRUE(name);
        EXPECT_EQ(text(name), "Tillora transactions.csv");
        shell.click(name);
        shell.key(Qt::Key_A, Qt::ControlModifier);
        shell.type("existing.csv");
        // Its key says what it does (Qt's own labels it "Open" by itself).
        QQuickItem* save = shell.findText("Save");
        ASSERT_TRUE(save);
        EXPECT_FALSE(shell.findText("Open"));
        shell.click(save);
        QQuickItem* question = shell.find("replaceTitle");
        ASSERT_TRUE(question);
        EXPECT_EQ(text(question),
                  "\u201Cexisting.csv\u201D already exists. Do you want to replace it?");
        shell.click(shell.find(replace ? "replaceKey" : "replaceCancelKey"));
        EXPECT_FALSE(shell.find("replaceTitle"));
        QFile f(target);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        if (replace) {
            EXPECT_TRUE(f.readAll().startsWith("Date,Account,"));
            EXPECT_EQ(shell.store->status(), "Saved existing.csv.");
        } else {
            EXPECT_EQ(f.readAll(), "keep me");
            EXPECT_EQ(shell.store->status(), "");
        }
    }
}

TEST_F(ScreensWindow, TheListKeepsItsPlaceInAHundredThousandRows) {
    ShellHarness::Options o;
    o.seed = [](Store& store) { store.setBook(generatedBook()); };
    ShellHarness shell(o);
    showRegister(shell);
    QQuickItem* list = shell.find("registerList");
    ASSERT_TRUE(list);
    ASSERT_EQ(list->property("count").toInt(), 100'000);
    auto* model = qvariant_cast<QAbstractItemModel*>(list->property("model"));
    ASSERT_TRUE(model);

    QMetaObject::invokeMethod(list, "positionViewAtIndex", Q_ARG(int, 50'000), Q_ARG(int, 1));
    shell.settle();
    const auto topRow = [&] {
        int index = -1;
        QMetaObject::invokeMethod(list, "indexAt", Q_RETURN_ARG(int, index), Q_ARG(qreal, 20),
                                  Q_ARG(qreal, list->property("contentY").toReal() + 10));
        return index;
    };
    const auto idAt = [&](int row) {
        return model->data(model->index(row, 0), Qt::UserRole).toString();
    };
    const int top = topRow();
    ASSERT_GE(top, 49'990);
    const QString topId = idAt(top);
    const qreal contentY = list->property("contentY").toReal();

    // Mark the top row: nothing moves.
    ASSERT_EQ(topInView(shell, list)->property("rowId").toString(), topId);
    const QPoint nearTop = list->mapToScene(QPointF(list->width() / 2, 10)).toPoint();
    QTest::mouseClick(shell.window(), Qt::RightButton, Qt::NoModifier, nearTop);
    shell.settle();
    shell.click(shell.find("markItem"));
    EXPECT_EQ(idAt(topRow()), topId);
    EXPECT_EQ(list->property("contentY").toReal(), contentY);

    // Delete a row far above: the same rows stay in view.
    const QString above = idAt(100);
    ASSERT_TRUE(
        QMetaObject::invokeMethod(shell.find("registerView")->property("model").value<QObject*>(),
                                  "remove", Q_ARG(QString, above)));
    shell.settle();
    EXPECT_EQ(list->property("count").toInt(), 99'999);
    EXPECT_EQ(idAt(topRow()), topId);

    // Delete the top row itself: the next one takes its place.
    const QString following = idAt(topRow() + 1);
    ASSERT_EQ(topInView(shell, list)->property("rowId").toString(), topId);
    QTest::mouseClick(shell.window(), Qt::RightButton, Qt::NoModifier, nearTop);
    shell.settle();
    shell.click(shell.find("deleteItem"));
    EXPECT_EQ(list->property("count").toInt(), 99'998);
    EXPECT_EQ(idAt(topRow()), following);

    // A search lists anew from the first line that passes, and so does
    // each key after it.
    shell.click(shell.find("searchField"));
    shell.type("gr");
    ASSERT_GT(list->property("count").toInt(), 0);
    EXPECT_EQ(topRow(), 0);
    QMetaObject::invokeMethod(list, "positionViewAtIndex", Q_ARG(int, 5'000), Q_ARG(int, 1));
    shell.settle();
    shell.type("o");
    EXPECT_EQ(topRow(), 0);
}

TEST_F(ScreensWindow, TheWheelScrollsTheListNotThePageAtTwiceTheSize) {
    ShellHarness::Options o;
    o.zoom = 2.0;
    o.seed = [](Store& store) {
        Book book = generatedBook(GeneratedBookSize{.transactions = 2000});
        store.setBook(book);
    };
    ShellHarness shell(o);
    showRegister(shell);
    QQuickItem* list = shell.find("registerList");
    ASSERT_TRUE(list);
    QQuickItem* page = shell.find("zoomPage");
    QQuickItem* pageFlick = page->parentItem()->parentItem();
    ASSERT_TRUE(pageFlick->inherits("QQuickFlickable"));

    const QPoint over = list->mapToScene(QPointF(40, 40)).toPoint();
    ASSERT_LT(over.y(), shell.window()->height());
    QWheelEvent wheel(over, shell.window()->mapToGlobal(over), QPoint(), QPoint(0, -240),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QGuiApplication::sendEvent(shell.window(), &wheel);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !list->property("moving").toBool(); }))
        << "the list came to rest";
    EXPECT_GT(list->property("contentY").toReal(), 0);
    EXPECT_EQ(pageFlick->property("contentY").toReal(), 0);
}

namespace {

// A turn of the wheel or the touchpad at `at` in the window.
void turn(QQuickWindow* window, QPoint at, QPoint pixels, QPoint angle,
          Qt::KeyboardModifiers modifiers) {
    QWheelEvent wheel(at, window->mapToGlobal(at), pixels, angle, Qt::NoButton, modifiers,
                      Qt::NoScrollPhase, false);
    QGuiApplication::sendEvent(window, &wheel);
}

struct SidewaysCase {
    const char* name;
    QPoint pixels;
    QPoint angle;
    Qt::KeyboardModifiers modifiers;
};

void PrintTo(const SidewaysCase& c, std::ostream* out) {
    *out << c.name;
}

class SidewaysTurn : public ScreensWindow, public ::testing::WithParamInterface<SidewaysCase> {};

} // namespace

// At twice the size the header's keys lie off to the right of the default
// window. A sideways turn moves the page sideways until they are in view,
// with the pointer over the list too, which must not take the turn for its
// own; and the key then works where it is.
TEST_P(SidewaysTurn, BringsTheHeaderKeysIntoViewAtTwiceTheSize) {
    const SidewaysCase& c = GetParam();
    ShellHarness::Options o;
    o.zoom = 2.0;
    o.seed = [](Store& store) {
        Book book = generatedBook(GeneratedBookSize{.transactions = 2000});
        store.setBook(book);
    };
    ShellHarness shell(o);
    ASSERT_EQ(shell.window()->size(), QSize(1380, 900));
    showRegister(shell);
    QQuickItem* list = shell.find("registerList");
    QQuickItem* key = shell.find("transferKey");
    ASSERT_TRUE(list && key);
    QQuickItem* pageFlick = shell.find("zoomPage")->parentItem()->parentItem();
    ASSERT_TRUE(pageFlick->inherits("QQuickFlickable"));
    const auto keyInView = [&] {
        return key->mapRectToScene(QRectF(0, 0, key->width(), key->height())).right() <=
               shell.window()->width();
    };
    ASSERT_FALSE(keyInView());

    const QPoint over = list->mapToScene(QPointF(40, 40)).toPoint();
    for (int i = 0; i < 60 && !keyInView(); ++i)
        turn(shell.window(), over, c.pixels, c.angle, c.modifiers);
    shell.settle();
    EXPECT_TRUE(keyInView()) << "the page moved " << pageFlick->property("contentX").toReal();
    EXPECT_EQ(pageFlick->property("contentY").toReal(), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !list->property("moving").toBool(); }));
    EXPECT_EQ(list->property("contentY").toReal(), 0) << "the list took none of it";

    shell.click(key);
    EXPECT_EQ(text(shell.find("sheetName")), "MOVE MONEY BETWEEN ACCOUNTS");
}

INSTANTIATE_TEST_SUITE_P(
    Turns, SidewaysTurn,
    ::testing::Values(
        SidewaysCase{"ShiftWheel", QPoint(), QPoint(0, -120), Qt::ShiftModifier},
        SidewaysCase{"SidewaysWheel", QPoint(), QPoint(-120, 0), Qt::NoModifier},
        // A platform that turns Shift and the wheel sideways itself.
        SidewaysCase{"ShiftWheelTurnedByThePlatform", QPoint(), QPoint(-120, 0), Qt::ShiftModifier},
        SidewaysCase{"Touchpad", QPoint(-40, 3), QPoint(-120, 9), Qt::NoModifier},
        SidewaysCase{"ShiftTouchpad", QPoint(0, -40), QPoint(0, -120), Qt::ShiftModifier}),
    [](const auto& info) { return std::string(info.param.name); });

// A touchpad turn mostly down, a little sideways, is the list's: the page
// stays where it is.
TEST_F(ScreensWindow, ATurnMostlyDownStaysWithTheListAtTwiceTheSize) {
    ShellHarness::Options o;
    o.zoom = 2.0;
    o.seed = [](Store& store) {
        Book book = generatedBook(GeneratedBookSize{.transactions = 2000});
        store.setBook(book);
    };
    ShellHarness shell(o);
    showRegister(shell);
    QQuickItem* list = shell.find("registerList");
    ASSERT_TRUE(list);
    QQuickItem* pageFlick = shell.find("zoomPage")->parentItem()->parentItem();
    const QPoint over = list->mapToScene(QPointF(40, 40)).toPoint();
    turn(shell.window(), over, QPoint(-3, -40), QPoint(-9, -120), Qt::NoModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !list->property("moving").toBool(); }));
    EXPECT_GT(list->property("contentY").toReal(), 0);
    EXPECT_EQ(pageFlick->property("contentX").toReal(), 0);
    EXPECT_EQ(pageFlick->property("contentY").toReal(), 0);
}
