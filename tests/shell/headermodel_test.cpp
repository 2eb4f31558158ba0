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
