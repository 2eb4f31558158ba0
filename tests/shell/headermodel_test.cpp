// The header's read-outs: worked out once per turn of the event loop however
// many times the book changed in it, and right away when the store is set.
#include "shell/headermodel.h"
#include "tests/shell/shell_harness.h"

#include "book/money.h"
#include "tests/support/decimal.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

TEST(HeaderModel, RecomputesOncePerTurnAfterTheBookChanged) {
    ShellHarness shell({});
    Store& store = *shell.store;
    HeaderModel model;
    QSignalSpy changed(&model, &HeaderModel::changed);
    model.setStore(&store);
    EXPECT_EQ(changed.count(), 1) << "at once when the store is set";
    EXPECT_EQ(model.total(), Money::s(store.totalBalance()));
    const QString before = model.total();

    // A transfer assigns the book twice, and one more change follows in
    // the same turn.
    const QList<Account> accounts = store.book().accounts;
    ASSERT_GE(accounts.size(), 2);
    Transaction t;
    t.payee = QStringLiteral("Paycheck");
    t.amount = "1234.56"_dec;
    t.date = Cal::now();
    t.kind = TxKind::deposit;
    t.category = QStringLiteral("Salary");
    t.accountID = accounts[0].id;
    QSignalSpy books(&store, &Store::bookChanged);
    store.transfer(accounts[0].id, accounts[1].id, "10"_dec, Cal::now(), QString());
    store.add(t);
    ASSERT_GE(books.count(), 3);
    EXPECT_EQ(changed.count(), 1) << "nothing recomputed inside the changes";
    EXPECT_EQ(model.total(), before);

    QCoreApplication::processEvents();
    EXPECT_EQ(changed.count(), 2) << "once for all of them";
    EXPECT_EQ(model.total(), Money::s(store.totalBalance()));
    EXPECT_NE(model.total(), before);
    QCoreApplication::processEvents();
    EXPECT_EQ(changed.count(), 2);
}

// The header's row as the room shrinks: the inset before the title goes
// first (down to 14), then the lines under the title, then the read-out;
// the title keeps its own width to the end.
TEST(HeaderFit, GivesWayInsetFirstThenTheLinesThenTheReadoutNeverTheTitle) {
    // Keys and picker 600 wide, the title 150, its widest line 300, the
    // read-out 400; `room` is what is left of the row after the keys, the
    // picker and the four gaps between the row's items.
    const struct {
        const char* name;
        double room;
        HeaderFit fit;
    } cases[] = {
        {"ample", 1344, {64, 300, 400}},
        {"just enough", 64 + 300 + 400, {64, 300, 400}},
        {"the inset gives way", 30 + 300 + 400, {30, 300, 400}},
        {"the inset at its least", 14 + 300 + 400, {14, 300, 400}},
        {"the lines give way", 14 + 200 + 400, {14, 200, 400}},
        {"the lines down to the title", 14 + 150 + 400, {14, 150, 400}},
        {"the read-out gives way", 14 + 150 + 100, {14, 150, 100}},
        {"no room at all", 0, {14, 150, 0}},
    };
    for (const auto& c : cases) {
        const double row = c.room + 600 + 4 * HeaderFit::spacing;
        const HeaderFit fit = HeaderFit::of(row, 600, 150, 300, 400);
        EXPECT_EQ(fit.inset, c.fit.inset) << c.name;
        EXPECT_EQ(fit.titleBlock, c.fit.titleBlock) << c.name;
        EXPECT_EQ(fit.readout, c.fit.readout) << c.name;
    }
}
