// The dashboard's figures and lists, computed from the store without a
// window.
#include "tests/screens/screens_fixture.h"

#include "screens/dashboard.h"
#include "ui/rootstate.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

using namespace screenstest;

namespace {

// Each test reads a DashboardModel that tracks the fixture's store; the chart's six bars run from
// Oct to Mar, so the fixture's clock stands in March 2026.
class Dashboard : public ScreensTest {
protected:
    // The model is bound in the constructor, so it tracks the store from the start of every test.
    Dashboard() { model.setStore(store.get()); }

    // Reads one role from every row of a list, in row order, as strings; a bool role comes out as
    // "true" or "false", which is how the tests below compare flags.
    QStringList column(KeyedListModel* list, const char* role) const {
        QStringList out;
        for (const QVariantMap& row : list->rows())
            out.append(row.value(QLatin1String(role)).toString());
        return out;
    }

    DashboardModel model;
};

// Builds a royalty for the given payer and date; every one expects 10, so each listed amount reads
// "$10.00".
Royalty royalty(const char* payer, const QDateTime& expected,
                RoyaltyStatus status = RoyaltyStatus::expected) {
    Royalty r;
    r.payer = QString::fromUtf8(payer);
    r.expectedAmount = "10"_dec;
    r.expectedDate = expected;
    r.status = status;
    return r;
}

} // namespace

// The fixture's book starts with two accounts, no money and nothing listed.
TEST_F(Dashboard, AnEmptyBookShowsZerosTwoAccountsAndThreeEmptyLists) {
    EXPECT_EQ(model.totalBalance(), "$0.00");
    EXPECT_EQ(model.inThisMonth(), "$0.00");
    EXPECT_EQ(model.outThisMonth(), "$0.00");
    EXPECT_EQ(model.netThisMonth(), "$0.00");
    EXPECT_FALSE(model.netBelowZero());
    EXPECT_EQ(model.royaltiesThisYear(), "$0.00");
    EXPECT_TRUE(model.noTransactions());

    const QVariantList bars = model.chart()->bars();
    // Six months ending with the current one: Oct, Nov, Dec, Jan, Feb and Mar.
    ASSERT_EQ(bars.size(), 6);
    for (const QVariant& bar : bars)
        EXPECT_EQ(bar.toMap().value("inValue").toDouble() +
                      bar.toMap().value("outValue").toDouble(),
                  0.0);
    EXPECT_EQ(bars.first().toMap().value("label").toString(), "Oct");
    EXPECT_EQ(bars.last().toMap().value("label").toString(), "Mar");

    EXPECT_EQ(column(model.accounts(), "name"), QStringList({"Main checking", "Savings"}));
    EXPECT_EQ(column(model.accounts(), "balanceText"), QStringList({"$0.00", "$0.00"}));
    EXPECT_EQ(model.latest()->count(), 0);
    EXPECT_EQ(model.bills()->count(), 0);
    EXPECT_EQ(model.royalties()->count(), 0);
}

TEST_F(Dashboard, NetIsSignedAndMarkedWhenMoreWentOutThanCameIn) {
    add(tx("Client", "100"_dec, newYorkTime(2026, 3, 2, 12), TxKind::deposit));
    add(tx("Landlord", "-250"_dec, newYorkTime(2026, 3, 3, 12)));
    settle();
    // In 100 and out 250 give a net of 100 − 250 = −150, shown with a minus and flagged below
    // zero.
    EXPECT_EQ(model.netThisMonth(), "-$150.00");
    EXPECT_TRUE(model.netBelowZero());

    // A further 300 in makes in 400 against out 250, so net turns to +150 and takes an explicit
    // plus sign.
    add(tx("Client", "300"_dec, newYorkTime(2026, 3, 4, 12), TxKind::deposit));
    settle();
    EXPECT_EQ(model.inThisMonth(), "$400.00");
    EXPECT_EQ(model.outThisMonth(), "$250.00");
    EXPECT_EQ(model.netThisMonth(), "+$150.00");
    EXPECT_FALSE(model.netBelowZero());
}

TEST_F(Dashboard, ATransferMovesNoTileAndShowsBothLegs) {
    add(tx("Client", "100"_dec, newYorkTime(2026, 3, 2, 12), TxKind::deposit));
    settle();
    const QString total = model.totalBalance();
    // The 40 moves between two of the book's own accounts, so the total and both month tiles stay
    // as they were.
    store->transfer(accounts()[0].id, accounts()[1].id, "40"_dec, newYorkTime(2026, 3, 5, 12), {});
    settle();
    EXPECT_EQ(model.totalBalance(), total);
    EXPECT_EQ(model.inThisMonth(), "$100.00");
    EXPECT_EQ(model.outThisMonth(), "$0.00");
    // Each leg is a row of its own, newest first, named from the other account's side, ahead of
    // the older deposit.
    EXPECT_EQ(column(model.latest(), "payee"),
              QStringList({"Transfer to Savings", "Transfer from Main checking", "Client"}));
    EXPECT_EQ(column(model.latest(), "isTransfer"), QStringList({"true", "true", "false"}));
}

TEST_F(Dashboard, LatestActivityIsTheFirstEightInStoredOrder) {
    // Nine spends of 1, one a day from Mar 1 to Mar 9.
    for (int day = 1; day <= 9; ++day)
        add(tx(QByteArray::number(day).constData(), "-1"_dec, newYorkTime(2026, 3, day, 12)));
    settle();
    // Only eight rows are kept; the store holds them newest first, so day 1 is the one left out.
    EXPECT_EQ(column(model.latest(), "payee"),
              QStringList({"9", "8", "7", "6", "5", "4", "3", "2"}));
    // The sub line joins the category and the account with a middle dot.
    EXPECT_EQ(column(model.latest(), "sub").first(), "Groceries · Main checking");
    EXPECT_EQ(column(model.latest(), "amountText").first(), "-$1.00");
}

TEST_F(Dashboard, FutureMoneyCountsInBalancesButNotInThisMonth) {
    // Midnight starting Apr 1 lies in the next month: it adds 500 to the balances but nothing to
    // March's in.
    add(tx("Next month", "500"_dec, newYorkTime(2026, 4, 1, 0), TxKind::deposit));
    settle();
    EXPECT_EQ(model.totalBalance(), "$500.00");
    EXPECT_EQ(column(model.accounts(), "balanceText").first(), "$500.00");
    EXPECT_EQ(model.inThisMonth(), "$0.00");
}

TEST_F(Dashboard, ClosedAccountsStayOutAndNegativeBalancesAreMarked) {
    // An archived account stays out of the list and out of the total, however large its opening.
    store->saveAccount(Account{.name = "Closed", .opening = "1000"_dec, .archived = true});
    Account overdrawn{.name = "Card", .opening = "-0.01"_dec};
    // A balance of −0.01 is below zero, and the total becomes 0 + 0 − 0.01 = −$0.01.
    store->saveAccount(overdrawn);
    settle();
    EXPECT_EQ(column(model.accounts(), "name"), QStringList({"Main checking", "Savings", "Card"}));
    EXPECT_EQ(column(model.accounts(), "belowZero"), QStringList({"false", "false", "true"}));
    EXPECT_EQ(model.totalBalance(), "-$0.01");
}

TEST_F(Dashboard, RoyaltiesOnTheWayAreTheFiveEarliestNotReceived) {
    // A received royalty is dropped, while a disputed one still counts as not received.
    store->saveRoyalty(royalty("Received", newYorkTime(2026, 3, 1, 12), RoyaltyStatus::received));
    store->saveRoyalty(royalty("Sixth", newYorkTime(2026, 3, 20, 12)));
    store->saveRoyalty(royalty("Disputed", newYorkTime(2026, 3, 3, 12), RoyaltyStatus::disputed));
    // Days 4 to 7, with Disputed on day 3, make the five earliest, so Sixth on Mar 20 falls off
    // the end.
    for (int day = 4; day <= 7; ++day)
        store->saveRoyalty(
            royalty(QByteArray::number(day).constData(), newYorkTime(2026, 3, day, 12)));
    settle();
    EXPECT_EQ(column(model.royalties(), "payer"), QStringList({"Disputed", "4", "5", "6", "7"}));
    EXPECT_EQ(column(model.royalties(), "detail").first(), "Expected Mar 3");
    EXPECT_EQ(column(model.royalties(), "amountText").first(), "$10.00");
}

TEST_F(Dashboard, BillsDueWithinTwoWeeksIncludeOverdueOnes) {
    // A bill is active and repeats monthly unless told otherwise.
    const auto bill = [](const char* name, const QDateTime& due, bool active = true,
                         Repeat repeats = Repeat::monthly) {
        Bill b;
        b.name = QString::fromUtf8(name);
        b.amount = "20"_dec;
        b.due = due;
        b.active = active;
        b.repeats = repeats;
        return b;
    };
    // The expected status texts put today at Mar 11, so the window closes at midnight starting Mar
    // 25, and Mar 26 lies a day beyond it.
    store->saveBill(bill("In 15 days", newYorkTime(2026, 3, 26, 0)));
    store->saveBill(bill("Month ago", newYorkTime(2026, 2, 11, 9)));
    // Due on or before the start of the day 14 days ahead.
    store->saveBill(bill("In 14 days", newYorkTime(2026, 3, 25, 0)));
    // Nine in the morning of Mar 25 comes after that midnight, so this bill stays out.
    store->saveBill(bill("Later that day", newYorkTime(2026, 3, 25, 9)));
    // An inactive bill is not listed, even with its due date inside the window.
    store->saveBill(bill("Finished", newYorkTime(2026, 3, 12, 9), false, Repeat::once));
    settle();
    // The overdue bill comes ahead of the one due later, marked red, while the one still ahead is
    // green.
    EXPECT_EQ(column(model.bills(), "name"), QStringList({"Month ago", "In 14 days"}));
    EXPECT_EQ(column(model.bills(), "status"),
              QStringList({"OVERDUE · was due Feb 11", "Due Mar 25 · in 14 days"}));
    EXPECT_EQ(column(model.bills(), "dot"), QStringList({"red", "green"}));
}

TEST_F(Dashboard, ComputesOncePerTurnHoweverOftenTheBookChanges) {
    // Counts the model's recomputes against the store's change notices.
    QSignalSpy changed(&model, &DashboardModel::changed);
    QSignalSpy books(store.get(), &Store::bookChanged);
    add(tx("Client", "100"_dec, newYorkTime(2026, 3, 2, 12), TxKind::deposit));
    store->transfer(accounts()[0].id, accounts()[1].id, "40"_dec, newYorkTime(2026, 3, 5, 12), {});
    // One add and one transfer send four notices, yet the model has recomputed nothing before
    // settle.
    EXPECT_EQ(books.size(), 4);
    EXPECT_EQ(changed.size(), 0);
    settle();
    // All four are folded into a single recompute, which sees the deposit and both transfer legs.
    EXPECT_EQ(changed.size(), 1);
    EXPECT_EQ(model.latest()->count(), 3);
}

TEST_F(Dashboard, ListsChangeRowsInPlaceWhenOnlyValuesChange) {
    add(tx("Client", "100"_dec, newYorkTime(2026, 3, 2, 12), TxKind::deposit));
    settle();
    // The tester checks the list's consistency through the update and stops the test on any
    // breach.
    QAbstractItemModelTester tester(model.latest(),
                                    QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy resets(model.latest(), &QAbstractItemModel::modelReset);
    QSignalSpy updates(model.latest(), &QAbstractItemModel::dataChanged);
    // Only the cleared flag changes, so the existing row is updated in place rather than the list
    // being reset, and the uncleared row reads as pending.
    Transaction t = store->book().transactions.first();
    t.cleared = false;
    store->update(t);
    settle();
    EXPECT_EQ(resets.size(), 0);
    EXPECT_EQ(updates.size(), 1);
    EXPECT_EQ(column(model.latest(), "pending"), QStringList({"true"}));
}

TEST_F(Dashboard, RowsOpenTheirSheetsByIdButATransferLegOpensNothing) {
    RootState nav;
    const Transaction deposit =
        add(tx("Client", "100"_dec, newYorkTime(2026, 3, 2, 12), TxKind::deposit));
    store->transfer(accounts()[0].id, accounts()[1].id, "40"_dec, newYorkTime(2026, 3, 5, 12), {});
    Royalty r = royalty("ASCAP", newYorkTime(2026, 3, 20, 12));
    store->saveRoyalty(r);
    settle();

    // The newest row is a transfer leg; its id opens no sheet, and the call returns false.
    const QString leg = column(model.latest(), "rowId").first();
    EXPECT_FALSE(model.openTransaction(&nav, leg));
    EXPECT_FALSE(nav.sheetOpen());

    // The record as stored when the user acts, not as it was listed.
    Transaction changed = deposit;
    changed.payee = QStringLiteral("Changed since");
    store->update(changed);
    // No settle ran after the update, so the listed row still holds the old payee, while the sheet
    // gets the stored record.
    ASSERT_TRUE(model.openTransaction(&nav, deposit.id.toString()));
    ASSERT_TRUE(nav.currentSheet()->transaction());
    EXPECT_EQ(nav.currentSheet()->transaction()->payee, "Changed since");

    // An account row's id opens that account's edit sheet.
    ASSERT_TRUE(model.openAccount(&nav, accounts()[1].id.toString()));
    EXPECT_EQ(nav.sheet().kind(), TLSheet::Case::editAccount);
    // A royalty row's id opens the receive sheet for it.
    ASSERT_TRUE(model.receiveRoyalty(&nav, r.id.toString()));
    EXPECT_EQ(nav.sheet().kind(), TLSheet::Case::receiveRoyalty);

    // With the royalty deleted and the sheet closed, its id finds nothing, so the call fails and
    // no sheet opens.
    store->deleteRoyalty(r);
    nav.done();
    EXPECT_FALSE(model.receiveRoyalty(&nav, r.id.toString()));
    EXPECT_FALSE(nav.sheetOpen());
}

// A hidden dashboard only notes a change of the book, and catches up at
// once when it shows again; so does one shown again on another day.
TEST_F(Dashboard, WhileNotActiveItComputesNothingAndCatchesUpWhenActive) {
    QSignalSpy changed(&model, &DashboardModel::changed);
    // While inactive, the store's change is noted but not computed, so the figures still show an
    // empty book.
    model.setActive(false);
    add(tx("Client", "100"_dec, newYorkTime(2026, 3, 2, 12), TxKind::deposit));
    settle();
    EXPECT_EQ(changed.size(), 0);
    EXPECT_TRUE(model.noTransactions());

    // Becoming active catches up at once, without a settle, in a single recompute.
    model.setActive(true);
    EXPECT_EQ(changed.size(), 1);
    EXPECT_EQ(column(model.latest(), "payee"), QStringList({"Client"}));
    EXPECT_EQ(model.inThisMonth(), "$100.00");

    // Shown again the same day with the book as it was: nothing to do.
    model.setActive(false);
    model.setActive(true);
    EXPECT_EQ(changed.size(), 1);

    // The next month: the month's figures start again.
    model.setActive(false);
    // The clock moves into April while the dashboard is hidden; showing it again recomputes even
    // though the book is unchanged, and March's 100 no longer counts.
    clock.setNow(newYorkTime(2026, 4, 1, 9));
    model.setActive(true);
    EXPECT_EQ(changed.size(), 2);
    EXPECT_EQ(model.inThisMonth(), "$0.00");
}
