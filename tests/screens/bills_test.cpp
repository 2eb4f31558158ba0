// The Bills screen's figures and lists, computed from the store without a
// window.
#include "tests/screens/screens_fixture.h"

#include "screens/bills.h"
#include "ui/rootstate.h"

#include <QSignalSpy>

using namespace screenstest;

namespace {

// The due date defaults to noon on 20 March 2026, New York time; every other field keeps Bill's
// own default.
Bill bill(const char* name, Decimal amount, Repeat repeats,
          const QDateTime& due = newYorkTime(2026, 3, 20, 12)) {
    Bill b;
    b.name = QString::fromUtf8(name);
    b.amount = amount;
    b.repeats = repeats;
    b.due = due;
    return b;
}

// Each test gets a BillsModel already wired to the fixture's store.
class Bills : public ScreensTest {
protected:
    Bills() { model.setStore(store.get()); }

    QStringList column(KeyedListModel* list, const char* role) const {
        QStringList out;
        for (const QVariantMap& row : list->rows())
            out.append(row.value(QLatin1String(role)).toString());
        return out;
    }

    BillsModel model;
};

struct AverageCase {
    const char* name;
    QList<Bill> bills;
    const char* average;
};

class BillsAverage : public Bills, public ::testing::WithParamInterface<AverageCase> {};

// Each bill's monthly share is summed first, and only the sum is rounded to cents.
TEST_P(BillsAverage, IsTheSumOfTwelfthsRoundedOnce) {
    for (const Bill& b : GetParam().bills)
        store->saveBill(b);
    settle();
    EXPECT_EQ(model.average(), GetParam().average);
}

// Returns a copy with active cleared; the argument is taken by value.
Bill inactive(Bill b) {
    b.active = false;
    return b;
}

// Weekly 12 gives 12 × 52 / 12 = 52. Biweekly 100 gives 100 × 26 / 12 = 216.666…, which rounds to
// 216.67. Quarterly plus yearly 100 gives 33.33… + 8.33… = 41.666…, which rounds to 41.67.
INSTANTIATE_TEST_SUITE_P(
    Table, BillsAverage,
    ::testing::Values(
        AverageCase{"none", {}, "$0.00"},
        AverageCase{"weekly12", {bill("Gym", "12"_dec, Repeat::weekly)}, "$52.00"},
        AverageCase{"biweekly100", {bill("Sitter", "100"_dec, Repeat::biweekly)}, "$216.67"},
        AverageCase{
            "quarterlyAndYearly",
            {bill("Tax", "100"_dec, Repeat::quarterly), bill("Domain", "100"_dec, Repeat::yearly)},
            "$41.67"},
        // 0.00333… each: summed before rounding, not rounded away each.
        AverageCase{"threeQuarterlyCents",
                    {bill("A", "0.01"_dec, Repeat::quarterly),
                     bill("B", "0.01"_dec, Repeat::quarterly),
                     bill("C", "0.01"_dec, Repeat::quarterly)},
                    "$0.01"},
        // Exactly 0.025: half to even.
        AverageCase{"yearlyThirtyCents", {bill("Tiny", "0.30"_dec, Repeat::yearly)}, "$0.02"},
        AverageCase{
            "oneTimeAddsNothing",
            {bill("Rent", "1400"_dec, Repeat::monthly), bill("Repair", "500"_dec, Repeat::once)},
            "$1,400.00"},
        AverageCase{"finishedAddNothing",
                    {bill("Rent", "1400"_dec, Repeat::monthly),
                     inactive(bill("Old", "99"_dec, Repeat::weekly))},
                    "$1,400.00"}),
    [](const auto& info) { return std::string(info.param.name); });

// With no bills, every figure has its zero form and all three lists are empty.
TEST_F(Bills, AnEmptyBookShowsItsEmptyForms) {
    EXPECT_EQ(model.average(), "$0.00");
    EXPECT_EQ(model.overdueText(), "0");
    EXPECT_FALSE(model.anyOverdue());
    EXPECT_EQ(model.active()->count(), 0);
    EXPECT_EQ(model.finished()->count(), 0);
    EXPECT_EQ(model.payments()->count(), 0);
}

// Overdue means due before the start of today: midnight today is not overdue, but 23:59 yesterday
// is. The finished bill is not counted, and active bills are sorted by due date. 25 March is 14
// days after 11 March.
TEST_F(Bills, OverdueCountsActiveBillsDueBeforeTodayOnly) {
    // Today is 11 March, 10:00.
    store->saveBill(bill("Later", "10"_dec, Repeat::monthly, newYorkTime(2026, 3, 25, 12)));
    store->saveBill(bill("Last week", "10"_dec, Repeat::monthly, newYorkTime(2026, 3, 4, 12)));
    store->saveBill(bill("Today, early", "10"_dec, Repeat::monthly, newYorkTime(2026, 3, 11, 0)));
    store->saveBill(
        bill("Yesterday late", "10"_dec, Repeat::monthly, newYorkTime(2026, 3, 10, 23, 59)));
    store->saveBill(
        inactive(bill("Finished long ago", "10"_dec, Repeat::once, newYorkTime(2025, 1, 1, 12))));
    settle();
    EXPECT_EQ(model.overdueText(), "2");
    EXPECT_TRUE(model.anyOverdue());
    EXPECT_EQ(column(model.active(), "name"),
              QStringList({"Last week", "Yesterday late", "Today, early", "Later"}));
    EXPECT_EQ(column(model.active(), "status"),
              QStringList({"OVERDUE · was due Mar 4", "OVERDUE · was due Mar 10", "Due today",
                           "Due Mar 25 · in 14 days"}));
    EXPECT_EQ(column(model.active(), "overdue"), QStringList({"true", "true", "false", "false"}));
}

// The thirteen payments are sorted newest first by their first date, and only twelve are kept, so
// Rent's January payment drops off. Ties keep book order, then history order.
TEST_F(Bills, RecentlyPaidIsTheTwelveNewestPaymentsWithTiesInBookOrder) {
    // 13 payments over two bills; the second bill's first payment ties
    // with one of the first bill's.
    Bill rent = bill("Rent", "1400"_dec, Repeat::monthly);
    for (int month = 1; month <= 10; ++month)
        rent.history.append(
            {newYorkTime(2025, month, 1, 12), "1300"_dec, newYorkTime(2025, month, 1, 12)});
    Bill phone = bill("Phone", "40"_dec, Repeat::monthly);
    phone.history.append({newYorkTime(2025, 10, 1, 12), "35.50"_dec, newYorkTime(2025, 10, 3, 12)});
    phone.history.append({newYorkTime(2025, 12, 5, 12), "41"_dec, newYorkTime(2025, 12, 3, 12)});
    phone.history.append({newYorkTime(2025, 10, 1, 12), "2"_dec, newYorkTime(2025, 10, 3, 12)});
    store->saveBill(rent);
    store->saveBill(phone);
    settle();

    ASSERT_EQ(model.payments()->count(), 12);
    EXPECT_EQ(column(model.payments(), "dateText"),
              QStringList({"Dec 5", "Oct 1", "Oct 1", "Oct 1", "Sep 1", "Aug 1", "Jul 1", "Jun 1",
                           "May 1", "Apr 1", "Mar 1", "Feb 1"}));
    // Rent's October payment, then Phone's two in history order.
    EXPECT_EQ(column(model.payments(), "name").mid(0, 4),
              QStringList({"Phone", "Rent", "Phone", "Phone"}));
    // What was paid, not what the bill costs now.
    EXPECT_EQ(column(model.payments(), "amountText").mid(0, 4),
              QStringList({"$41.00", "$1,300.00", "$35.50", "$2.00"}));
    // Row ids are simply positions 0 to 11, not ids from the book.
    EXPECT_EQ(column(model.payments(), "rowId"), [] {
        QStringList ids;
        for (int i = 0; i < 12; ++i)
            ids.append(QString::number(i));
        return ids;
    }());
}

// Active bills are sorted by due date, so the repair, due 12 March, comes before Rent, due 20
// March.
TEST_F(Bills, APaidOneTimeBillIsFinishedAndDeletingItTakesItsPayments) {
    Bill repair = bill("Boiler repair", "500"_dec, Repeat::once, newYorkTime(2026, 3, 12, 12));
    store->saveBill(bill("Rent", "1400"_dec, Repeat::monthly));
    store->saveBill(repair);
    store->saveBill(inactive(bill("Old skipped", "20"_dec, Repeat::once)));
    settle();
    EXPECT_EQ(column(model.active(), "name"), QStringList({"Boiler repair", "Rent"}));

    // Once paid, the one-time bill leaves the active list and its payment appears under recently
    // paid.
    store->pay(repair, std::nullopt, newYorkTime(2026, 3, 11, 12), std::nullopt);
    settle();
    EXPECT_EQ(column(model.active(), "name"), QStringList({"Rent"}));
    // Book order, not the order they finished in.
    EXPECT_EQ(column(model.finished(), "name"), QStringList({"Boiler repair", "Old skipped"}));
    EXPECT_EQ(column(model.finished(), "amountText"), QStringList({"$500.00", "$20.00"}));
    EXPECT_EQ(column(model.payments(), "name"), QStringList({"Boiler repair"}));

    // Deleting the bill also removes its payment from the list.
    ASSERT_TRUE(model.deleteBill(repair.id.toString()));
    settle();
    EXPECT_EQ(column(model.finished(), "name"), QStringList({"Old skipped"}));
    EXPECT_EQ(model.payments()->count(), 0);
    // Gone already: nothing to delete.
    EXPECT_FALSE(model.deleteBill(repair.id.toString()));
}

// The amount is changed without a settle, so the sheet shows 1450 only if editBill reads the store
// at call time.
TEST_F(Bills, EditOpensTheBillAsStoredWhenTheUserActs) {
    RootState nav;
    Bill rent = bill("Rent", "1400"_dec, Repeat::monthly);
    store->saveBill(rent);
    settle();
    const QString id = column(model.active(), "rowId").first();

    Bill changed = rent;
    changed.amount = "1450"_dec;
    store->saveBill(changed);
    ASSERT_TRUE(model.editBill(&nav, id));
    EXPECT_EQ(nav.sheet().kind(), TLSheet::Case::editBill);
    ASSERT_TRUE(nav.sheet().bill());
    EXPECT_EQ(nav.sheet().bill()->amount, "1450"_dec);

    // Closes the first sheet so that the failed edit below can be seen to open none.
    nav.done();
    store->deleteBill(rent);
    EXPECT_FALSE(model.editBill(&nav, id));
    EXPECT_FALSE(nav.sheetOpen());
}

// Two saves before the settle give one changed signal. The existing row is updated with a single
// dataChanged and no reset, and the average follows the new amount.
TEST_F(Bills, ComputesOncePerTurnAndChangesRowsInPlace) {
    store->saveBill(bill("Rent", "1400"_dec, Repeat::monthly));
    settle();
    QSignalSpy changed(&model, &BillsModel::changed);
    QSignalSpy resets(model.active(), &QAbstractItemModel::modelReset);
    QSignalSpy updates(model.active(), &QAbstractItemModel::dataChanged);
    Bill b = store->book().bills.first();
    b.amount = "1500"_dec;
    store->saveBill(b);
    b.autopay = true;
    store->saveBill(b);
    EXPECT_EQ(changed.size(), 0);
    settle();
    EXPECT_EQ(changed.size(), 1);
    EXPECT_EQ(resets.size(), 0);
    EXPECT_EQ(updates.size(), 1);
    EXPECT_EQ(column(model.active(), "amountText"), QStringList({"$1,500.00"}));
    EXPECT_EQ(model.average(), "$1,500.00");
}

} // namespace
