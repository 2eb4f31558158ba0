// The Bills, Royalties and Accounts screens in the real main window, driven
// as the user would: keys, double-clicks, context menus, the account list's
// scrolling, the privacy switch, a budget typed and left, and the backups
// folder handed to the desktop.
#include "tests/screens/window_fixture.h"

#include "tests/support/fakefolderopener.h"

#include <QDir>
#include <QQmlProperty>
#include <QWheelEvent>

namespace {

using namespace windowtest;

// Drives the real main window through ShellHarness; the static helpers find rows, test what lies
// in sight, and scroll a list as a wheel would.
class LedgerWindow : public WindowTest {
protected:
    // Turns the wheel over the item a notch at a time, as far as the list
    // goes; a notch may set the list gliding, so each waits for it to stop.
    static void scrollToEnd(const ShellHarness& shell, QQuickItem* over, QQuickItem* flickable) {
        // Each notch goes to the window at the item's centre, so the wheel lands on the list
        // beneath it.
        const QPoint at = centre(over);
        // Sends at most 60 notches, stopping as soon as the list reports its end.
        for (int i = 0; i < 60 && !flickable->property("atYEnd").toBool(); ++i) {
            // An angle delta of −360 is three of Qt's 120-unit wheel steps, downward, per event.
            QWheelEvent wheel(at, shell.window()->mapToGlobal(at), QPoint(), QPoint(0, -360),
                              Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            // The list ignores a notch stamped no later than the one before.
            wheel.setTimestamp(ulong(1000 + 500 * i));
            QGuiApplication::sendEvent(shell.window(), &wheel);
            // Each notch gets up to two seconds to come to rest before the next one.
            ASSERT_TRUE(
                QTest::qWaitFor([&] { return !flickable->property("moving").toBool(); }, 2000))
                << "the list came to rest";
            shell.settle();
        }
        // A failed ASSERT only ends this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE to
        // stop the test as well.
        ASSERT_TRUE(flickable->property("atYEnd").toBool()) << "the list reached its end";
    }
    // Whether the item's middle lies inside the flickable's viewport.
    static bool inView(QQuickItem* item, QQuickItem* flickable) {
        // Only the vertical position is checked: a row whose centre maps to y 410 in a viewport
        // 400 high is out of view.
        const QPointF p =
            item->mapToItem(flickable, QPointF(item->width() / 2, item->height() / 2));
        return p.y() >= 0 && p.y() <= flickable->height();
    }
    // Rows exist only for delegates the list has made, so a category scrolled far away yields
    // nullptr.
    static QQuickItem* budgetRowOf(const ShellHarness& shell, const QString& category) {
        for (QQuickItem* row : all(shell, "budgetRow")) {
            QObject* model = row->property("model").value<QObject*>();
            if (model && model->property("name").toString() == category) return row;
        }
        return nullptr;
    }
    // Tolerates a null item, so a missing row gives a null child rather than a crash.
    static QQuickItem* child(QQuickItem* item, const QString& name) {
        return item ? item->findChild<QQuickItem*>(name) : nullptr;
    }
    // The category's index in the book, or −1 if it is absent; the tests use it to index
    // categories directly.
    static int position(const Store& store, const QString& category) {
        const QList<Category>& categories = store.book().categories;
        for (qsizetype i = 0; i < categories.size(); ++i)
            if (categories[i].name == category) return int(i);
        return -1;
    }
};

} // namespace

TEST_F(LedgerWindow, TheThirtiethAccountCanBeScrolledToAndEdited) {
    ShellHarness::Options o;
    // Adds accounts 3 to 30 as cash, with the thirtieth archived.
    o.seed = [](Store& store) {
        for (int i = 3; i <= 30; ++i)
            store.saveAccount(Account{.name = QStringLiteral("Account %1").arg(i),
                                      .kind = AccountKind::cash,
                                      .archived = i == 30});
    };
    ShellHarness shell(o);
    show(shell, Screen::Value::accounts);
    QQuickItem* list = shell.find("accountsList");
    ASSERT_TRUE(list);
    // Returns a row by its title only if its middle is in the list's viewport, because rows made
    // off screen exist too.
    const auto inSight = [&](const QString& title) -> QQuickItem* {
        for (QQuickItem* row : all(shell, "accountRow"))
            if (text(child(row, "accountTitle")) == title && inView(row, list)) return row;
        return nullptr;
    };
    EXPECT_TRUE(inSight("Account 3"));
    // The archived account's title carries "(closed)", and it starts below the visible part of the
    // list.
    EXPECT_FALSE(inSight("Account 30 (closed)"));

    // The wheel turns over the first row, which lies on the list.
    ASSERT_NO_FATAL_FAILURE(scrollToEnd(shell, all(shell, "accountRow").first(), list));
    QQuickItem* lastRow = inSight("Account 30 (closed)");
    ASSERT_TRUE(lastRow);
    QQuickItem* last = child(lastRow, "editAccountKey");
    ASSERT_TRUE(last);
    // The page itself never scrolled: the window is its default size.
    shell.click(last);
    ASSERT_TRUE(nav(shell)->sheetOpen());
    EXPECT_EQ(nav(shell)->sheet().kind(), TLSheet::Case::editAccount);
    // The sheet holds the stored name, without the "(closed)" that the row title adds.
    EXPECT_EQ(nav(shell)->sheet().account()->name, "Account 30");
    // Escape closes the sheet, so the add key opens a fresh one.
    shell.key(Qt::Key_Escape);

    shell.click(shell.find("addAccountKey"));
    EXPECT_EQ(nav(shell)->sheet().kind(), TLSheet::Case::newAccount);
}

TEST_F(LedgerWindow, ThePrivacySwitchGoesBackWhenTheStoreRefuses) {
    ShellHarness shell({});
    show(shell, Screen::Value::accounts);
    QQuickItem* toggle = shell.find("unlockToggle");
    ASSERT_TRUE(toggle);
    EXPECT_EQ(text(toggle), "Ask for your password when Tillora opens");
    EXPECT_FALSE(toggle->property("checked").toBool());

    // With no one to ask, the click is refused: the switch springs back and the store still does
    // not require unlock.
    shell.owner.available = false;
    shell.click(toggle);
    EXPECT_FALSE(toggle->property("checked").toBool());
    EXPECT_FALSE(shell.store->requireUnlock());

    // On once the owner said yes to the question the click asked; a no
    // leaves it off.
    shell.owner.available = true;
    // The click only asks the question; the switch stays off until an answer comes.
    shell.click(toggle);
    EXPECT_FALSE(toggle->property("checked").toBool());
    shell.owner.answer(false);
    shell.settle();
    EXPECT_FALSE(toggle->property("checked").toBool());
    EXPECT_FALSE(shell.store->requireUnlock());
    shell.click(toggle);
    shell.owner.answer(true);
    shell.settle();
    EXPECT_TRUE(toggle->property("checked").toBool());
    EXPECT_TRUE(shell.store->requireUnlock());
    EXPECT_FALSE(shell.store->locked());
    // Turning it off again takes effect on the click, with no question asked.
    shell.click(toggle);
    EXPECT_FALSE(toggle->property("checked").toBool());
    EXPECT_FALSE(shell.store->requireUnlock());
}

TEST_F(LedgerWindow, ABudgetTypedWithoutReturnIsKeptWhenTheScreenIsLeft) {
    ShellHarness shell({});
    show(shell, Screen::Value::accounts);
    // Indexes into the book's categories, looked up once before any edit.
    const int groceries = position(*shell.store, "Groceries");
    const int dining = position(*shell.store, "Dining out");
    // Every spending category but "Transfer", the later ones by scrolling.
    QQuickItem* budgets = shell.find("budgetsList");
    ASSERT_TRUE(budgets);
    QStringList names;
    // Gathers the names of rows in sight at the current scroll position, skipping repeats.
    const auto collect = [&] {
        for (QQuickItem* row : all(shell, "budgetRow"))
            if (inView(row, budgets) && !names.contains(text(child(row, "budgetName"))))
                names.append(text(child(row, "budgetName")));
    };
    collect();
    ASSERT_NO_FATAL_FAILURE(scrollToEnd(shell, budgets, budgets));
    collect();
    // Seventeen distinct names across the top and the end of the list, with Transfer not among
    // them.
    EXPECT_EQ(names.size(), 17);
    EXPECT_FALSE(names.contains("Transfer"));
    // Back to the top, so the Dining out and Groceries rows are made again.
    budgets->setProperty("contentY", 0);
    shell.settle();

    // Return stores at once.
    QQuickItem* diningField = child(budgetRowOf(shell, "Dining out"), "budgetField");
    ASSERT_TRUE(diningField);
    EXPECT_EQ(diningField->property("placeholderText").toString(), "no limit");
    shell.click(diningField);
    // The typed "$1,200.50" is stored as 1200.50 once Return is pressed.
    shell.type("$1,200.50");
    shell.key(Qt::Key_Return);
    EXPECT_EQ(shell.store->book().categories[dining].budget, "1200.50"_dec);

    QQuickItem* groceriesField = child(budgetRowOf(shell, "Groceries"), "budgetField");
    ASSERT_TRUE(groceriesField);
    shell.click(groceriesField);
    // Without Return, the typed 75 is not yet stored.
    shell.type("75");
    EXPECT_FALSE(shell.store->book().categories[groceries].budget.has_value());

    // Leaving the screen commits the pending text.
    show(shell, Screen::Value::dashboard);
    EXPECT_EQ(shell.store->book().categories[groceries].budget, "75"_dec);

    show(shell, Screen::Value::accounts);
    // Shown again from the store, each budget is written with two decimals and no sign or
    // separator.
    EXPECT_EQ(text(child(budgetRowOf(shell, "Groceries"), "budgetField")), "75.00");
    EXPECT_EQ(text(child(budgetRowOf(shell, "Dining out"), "budgetField")), "1200.50");
}

// Only the budget rows in sight are made: one scrolled away and back shows
// what was typed into it, whatever it was, and the amount is stored when
// the row went away.
TEST_F(LedgerWindow, ABudgetTypedKeepsItsTextWhenItsRowScrollsAwayAndBack) {
    ShellHarness::Options o;
    // Twenty extra categories make the budget list long enough for Groceries to scroll out of
    // sight.
    o.seed = [](Store& store) {
        Book book = store.book();
        for (int i = 1; i <= 20; ++i)
            book.categories.append(Category{QStringLiteral("Extra %1").arg(i), false, {}});
        store.setBook(book);
    };
    ShellHarness shell(o);
    show(shell, Screen::Value::accounts);
    QQuickItem* budgets = shell.find("budgetsList");
    ASSERT_TRUE(budgets);
    const int groceries = position(*shell.store, "Groceries");
    const int dining = position(*shell.store, "Dining out");

    shell.click(child(budgetRowOf(shell, "Groceries"), "budgetField"));
    // "abc" is not an amount, while "$40" is.
    shell.type("abc");
    shell.click(child(budgetRowOf(shell, "Dining out"), "budgetField"));
    shell.type("$40");
    ASSERT_NO_FATAL_FAILURE(scrollToEnd(shell, budgets, budgets));
    // Groceries either has no row at all or lies outside the viewport.
    ASSERT_FALSE(budgetRowOf(shell, "Groceries") &&
                 inView(budgetRowOf(shell, "Groceries"), budgets));
    // By the end of the scroll, "$40" is stored as 40, and "abc" has stored nothing.
    EXPECT_EQ(shell.store->book().categories[dining].budget, "40"_dec);
    EXPECT_FALSE(shell.store->book().categories[groceries].budget.has_value());

    budgets->setProperty("contentY", 0);
    shell.settle();
    // Back at the top, each row shows the text that was typed, not a stored value.
    EXPECT_EQ(text(child(budgetRowOf(shell, "Groceries"), "budgetField")), "abc");
    EXPECT_EQ(text(child(budgetRowOf(shell, "Dining out"), "budgetField")), "$40");
    // Rows that come back commit nothing new.
    show(shell, Screen::Value::dashboard);
    EXPECT_EQ(shell.store->book().categories[dining].budget, "40"_dec);
    EXPECT_FALSE(shell.store->book().categories[groceries].budget.has_value());
}

TEST_F(LedgerWindow, ShowBackupsFolderAsksTheDesktop) {
    ShellHarness shell({});
    show(shell, Screen::Value::accounts);
    FakeFolderOpener opener;
    QQuickItem* view = shell.find("accountsView");
    ASSERT_TRUE(view);
    // The view hands folders to this fake instead of the desktop, and the fake records each one.
    view->setProperty("opener", QVariant::fromValue(static_cast<FolderOpener*>(&opener)));
    // The folder is made first, so it exists when the key asks for it.
    ASSERT_TRUE(QDir().mkpath(shell.store->backupsFolder()));
    QQuickItem* key = shell.find("backupsKey");
    ASSERT_TRUE(key);
    // The key's symbol is in the table, so it is drawn.
    EXPECT_EQ(key->property("icon").toString(), "folder");
    shell.click(key);
    // One click makes one request, naming the store's backups folder as a local file, and opens no
    // sheet.
    ASSERT_EQ(opener.shown.size(), 1);
    EXPECT_EQ(opener.shown[0].toLocalFile(), shell.store->backupsFolder());
    EXPECT_FALSE(nav(shell)->sheetOpen());
}

TEST_F(LedgerWindow, BillsOpenTheirSheetsAndAFinishedBillIsDeletedAtOnce) {
    ShellHarness::Options o;
    o.seed = [](Store& store) {
        // Rent is active and due three days after the pinned now.
        store.saveBill(
            Bill{.name = "Rent", .amount = "1400"_dec, .due = Cal::addDays(pinnedNow(), 3)});
        // The repair is inactive, due 40 days back, with one payment of 480 made 30 days back.
        Bill repair{.name = "<b>Boiler</b> repair",
                    .amount = "500"_dec,
                    .due = Cal::addDays(pinnedNow(), -40),
                    .repeats = Repeat::once,
                    .active = false};
        repair.history.append({Cal::addDays(pinnedNow(), -30), "480"_dec, repair.due});
        store.saveBill(repair);
    };
    ShellHarness shell(o);
    show(shell, Screen::Value::bills);
    EXPECT_EQ(text(shell.find("screenTitle")), "BILLS");
    // Only the active bill is listed as a bill; the single payment row is the repair's one
    // payment.
    EXPECT_EQ(all(shell, "billLine").size(), 1);
    EXPECT_EQ(all(shell, "paymentRow").size(), 1);

    // Double-clicking a bill line opens it for editing.
    doubleClick(shell, shell.find("billLine"));
    EXPECT_EQ(nav(shell)->sheet().kind(), TLSheet::Case::editBill);
    EXPECT_EQ(nav(shell)->sheet().bill()->name, "Rent");
    shell.key(Qt::Key_Escape);

    shell.click(shell.find("addBillKey"));
    EXPECT_EQ(nav(shell)->sheet().kind(), TLSheet::Case::newBill);
    shell.key(Qt::Key_Escape);

    // The inactive repair shows as a finished row.
    QQuickItem* finished = shell.find("finishedRow");
    ASSERT_TRUE(finished);
    // A name from the book is drawn as written.
    EXPECT_TRUE(shell.findText("<b>Boiler</b> repair"));
    rightClick(shell, finished);
    shell.click(shell.find("editItem"));
    EXPECT_EQ(nav(shell)->sheet().kind(), TLSheet::Case::editBill);
    EXPECT_EQ(nav(shell)->sheet().bill()->name, "<b>Boiler</b> repair");
    shell.key(Qt::Key_Escape);

    rightClick(shell, finished);
    // Delete acts at once with no sheet and leaves Rent; with the finished row gone its label goes
    // too, and the payments empty note shows.
    shell.click(shell.find("deleteItem"));
    EXPECT_FALSE(nav(shell)->sheetOpen());
    EXPECT_EQ(shell.store->book().bills.size(), 1);
    EXPECT_FALSE(shell.find("finishedRow"));
    EXPECT_FALSE(shell.find("finishedLabel"));
    EXPECT_TRUE(shell.find("paymentsEmptyNote"));
}

TEST_F(LedgerWindow, RoyaltyRowsOpenTheirSheetsAndOnlyExpectedOnesDelete) {
    ShellHarness::Options o;
    o.seed = [](Store& store) {
        // The first royalty was expected two days ago and is not yet received.
        store.saveRoyalty(Royalty{.payer = "<h1>ASCAP</h1>",
                                  .work = "Night Drive",
                                  .expectedAmount = "640"_dec,
                                  .expectedDate = Cal::addDays(pinnedNow(), -2)});
        // The second expected 100 and got 112.
        store.saveRoyalty(Royalty{.payer = "DistroKid",
                                  .expectedAmount = "100"_dec,
                                  .expectedDate = Cal::addDays(pinnedNow(), -20),
                                  .status = RoyaltyStatus::received,
                                  .receivedAmount = "112"_dec,
                                  .receivedDate = Cal::addDays(pinnedNow(), -15)});
    };
    ShellHarness shell(o);
    show(shell, Screen::Value::royalties);
    // The received tile shows the received amount, 112.
    EXPECT_EQ(text(shell.find("receivedTile")->findChild<QQuickItem*>("tileValue")), "$112.00");
    QQuickItem* expectedRow = shell.find("expectedRow");
    ASSERT_TRUE(expectedRow);
    QQuickItem* title = child(expectedRow, "royaltyTitle");
    // Payer and work are joined by an em dash, with the markup kept as text.
    EXPECT_EQ(text(title), "<h1>ASCAP</h1> \u2014 Night Drive");
    EXPECT_EQ(QQmlProperty::read(title, "textFormat").toInt(), 0); // Text.PlainText
    EXPECT_EQ(title->property("lineCount").toInt(), 1);
    // Expected two days back and still not received, so the detail ends with LATE.
    EXPECT_TRUE(text(child(expectedRow, "royaltyDetail")).endsWith(" \u00B7 LATE"));
    // 112 received against 100 expected gives +$12.00.
    EXPECT_EQ(text(shell.find("differenceNote")), "+$12.00 vs expected");

    // The Got it key opens the receive sheet.
    shell.click(shell.find("gotItKey"));
    EXPECT_EQ(nav(shell)->sheet().kind(), TLSheet::Case::receiveRoyalty);
    shell.key(Qt::Key_Escape);
    doubleClick(shell, expectedRow);
    EXPECT_EQ(nav(shell)->sheet().kind(), TLSheet::Case::editRoyalty);
    shell.key(Qt::Key_Escape);
    // A received row does nothing on a double-click and has no Delete.
    doubleClick(shell, shell.find("receivedRow"));
    EXPECT_FALSE(nav(shell)->sheetOpen());
    rightClick(shell, shell.find("receivedRow"));
    EXPECT_TRUE(shell.find("editItem"));
    EXPECT_FALSE(shell.find("deleteItem"));
    shell.click(shell.find("editItem"));
    EXPECT_EQ(nav(shell)->sheet().royalty()->payer, "DistroKid");
    shell.key(Qt::Key_Escape);

    // Deleting the expected royalty leaves only the received one, and the expected list shows its
    // empty note.
    rightClick(shell, expectedRow);
    shell.click(shell.find("deleteItem"));
    EXPECT_EQ(shell.store->book().royalties.size(), 1);
    EXPECT_FALSE(shell.find("expectedRow"));
    EXPECT_TRUE(shell.find("expectedEmptyNote"));

    shell.click(shell.find("addRoyaltyKey"));
    EXPECT_EQ(nav(shell)->sheet().kind(), TLSheet::Case::newRoyalty);
}
