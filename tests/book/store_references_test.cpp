// Callers hand the store references into its own book: the record a row
// shows, the date of the bill being paid. Every operation must come out as
// if it had been given copies. The sanitizer pass of CI runs these too,
// where reading freed memory fails the test outright.
#include "tests/book/store_fixture.h"

using namespace storetest;

namespace {

// Each test gets a new store; the two accounts are copies taken by value, so they outlive any
// change to the book's lists.
class StoreReferences : public StoreTest {
protected:
    StoreReferences() {
        store = open();
        checking = store->book().accounts[0];
        savings = store->book().accounts[1];
    }

    std::unique_ptr<Store> store;
    Account checking, savings;
};

TEST_F(StoreReferences, DeletingTheFirstTransactionLeavesTheTransferAfterIt) {
    // The starter accounts open at zero, so this leaves checking at -250 and savings at 250.
    store->transfer(checking.id, savings.id, "250"_dec, newYorkTime(2026, 5, 1, 12), {});
    store->add(Transaction{.date = newYorkTime(2026, 5, 2, 12),
                           .accountID = checking.id,
                           .amount = "-12"_dec,
                           .payee = QStringLiteral("Lunch"),
                           .category = QStringLiteral("Dining out")});
    // The 2 May lunch comes ahead of the 1 May legs, so slot 0 holds it.
    ASSERT_EQ(store->book().transactions[0].payee, QStringLiteral("Lunch"));

    // The argument is the element being removed; the checks below catch it if the leg that moves
    // into slot 0 is removed as well.
    store->deleteTransaction(store->book().transactions[0]);

    ASSERT_EQ(store->book().transactions.size(), 2);
    for (const Transaction& t : store->book().transactions)
        EXPECT_EQ(t.kind, TxKind::transfer);
    EXPECT_EQ(store->balance(savings), "250"_dec);
    EXPECT_EQ(store->balance(checking), "-250"_dec);
}

TEST_F(StoreReferences, UpdatingAndSavingWithTheStoredRecordsChangesNothing) {
    store->saveBill(Bill{
        .name = QStringLiteral("Rent"), .amount = "900"_dec, .due = newYorkTime(2026, 6, 1, 12)});
    store->saveRoyalty(Royalty{.payer = QStringLiteral("ASCAP"),
                               .expectedAmount = "50"_dec,
                               .expectedDate = newYorkTime(2026, 6, 15, 12)});
    store->add(Transaction{.date = newYorkTime(2026, 5, 2, 12),
                           .accountID = checking.id,
                           .amount = "-12"_dec,
                           .payee = QStringLiteral("Lunch"),
                           .category = QStringLiteral("Dining out")});
    // A full copy, so the comparisons do not read the store's own lists.
    const Book before = store->book();

    // Each call gets the stored element itself; saving a record over itself must leave every list
    // equal to the copy.
    store->update(store->book().transactions[0]);
    store->saveBill(store->book().bills[0]);
    store->saveRoyalty(store->book().royalties[0]);
    store->saveAccount(store->book().accounts[1]);
    EXPECT_EQ(store->book().transactions, before.transactions);
    EXPECT_EQ(store->book().bills, before.bills);
    EXPECT_EQ(store->book().royalties, before.royalties);
    EXPECT_EQ(store->book().accounts, before.accounts);

    store->deleteBill(store->book().bills[0]);
    store->deleteRoyalty(store->book().royalties[0]);
    EXPECT_TRUE(store->book().bills.isEmpty());
    EXPECT_TRUE(store->book().royalties.isEmpty());
}

// Every argument a reference into the book, the date paid included.
TEST_F(StoreReferences, PayingTheStoredBillRecordsWhatItWas) {
    store->saveBill(Bill{.name = QStringLiteral("Rent"),
                         .amount = "900"_dec,
                         .due = newYorkTime(2026, 6, 1, 9),
                         .accountID = checking.id});
    const Bill& stored = store->book().bills[0];
    // Every argument refers into the stored bill, the due date that paying moves included, so the
    // payment must record the values from before the call.
    store->pay(stored, stored.amount, stored.due, stored.accountID);

    const Bill& paid = store->book().bills[0];
    ASSERT_EQ(paid.history.size(), 1);
    EXPECT_EQ(paid.history[0],
              (Bill::Payment{newYorkTime(2026, 6, 1, 9), "900"_dec, newYorkTime(2026, 6, 1, 9)}));
    EXPECT_EQ(paid.due, newYorkTime(2026, 7, 1, 9));
    ASSERT_EQ(store->book().transactions.size(), 1);
    EXPECT_EQ(store->book().transactions[0].payee, QStringLiteral("Rent"));
    EXPECT_EQ(store->book().transactions[0].date, newYorkTime(2026, 6, 1, 9));
    EXPECT_EQ(store->status(), QStringLiteral("Paid Rent: $900.00."));

    // Skipping moves the due date a further month.
    store->skip(store->book().bills[0]);
    EXPECT_EQ(store->book().bills[0].due, newYorkTime(2026, 8, 1, 9));
}

TEST_F(StoreReferences, ReceivingTheStoredRoyaltyLinesUpTheNextOne) {
    store->saveRoyalty(Royalty{.payer = QStringLiteral("ASCAP"),
                               .work = QStringLiteral("Songs"),
                               .period = QStringLiteral("Q1"),
                               .expectedAmount = "50"_dec,
                               .expectedDate = newYorkTime(2026, 6, 15, 12),
                               .accountID = savings.id,
                               .repeats = Repeat::quarterly});
    const Royalty& stored = store->book().royalties[0];
    // As with paying, amount and date are read from the record that receiving changes.
    store->receive(stored, stored.expectedAmount, stored.expectedDate, stored.accountID);

    // The received record keeps index 0; the next one, three months later for a quarterly royalty,
    // is added after it with an empty period.
    ASSERT_EQ(store->book().royalties.size(), 2);
    const Royalty& received = store->book().royalties[0];
    EXPECT_EQ(received.status, RoyaltyStatus::received);
    EXPECT_EQ(received.receivedAmount, "50"_dec);
    EXPECT_EQ(received.receivedDate, newYorkTime(2026, 6, 15, 12));
    const Royalty& following = store->book().royalties[1];
    EXPECT_EQ(following.payer, QStringLiteral("ASCAP"));
    EXPECT_EQ(following.expectedDate, newYorkTime(2026, 9, 15, 12));
    EXPECT_EQ(following.period, QString());
    ASSERT_EQ(store->book().transactions.size(), 1);
    // The note joins work and period with a middle dot; the money goes to the royalty's account.
    EXPECT_EQ(store->book().transactions[0].note, QStringLiteral("Songs \u00B7 Q1"));
    EXPECT_EQ(store->book().transactions[0].accountID, savings.id);
    EXPECT_EQ(store->status(), QStringLiteral("Logged $50.00 from ASCAP."));
}

TEST_F(StoreReferences, ATransferBetweenStoredAccountsWithAStoredNote) {
    store->add(Transaction{.date = newYorkTime(2026, 5, 2, 12),
                           .accountID = checking.id,
                           .amount = "-30"_dec,
                           .payee = QStringLiteral("Move"),
                           .category = QStringLiteral("Transfer"),
                           .note = QStringLiteral("monthly savings")});
    // t refers into the list that transfer adds to, so its amount, date and note must be read
    // before the legs go in.
    const Transaction& t = store->book().transactions[0];
    store->transfer(store->book().accounts[0].id, store->book().accounts[1].id, t.amount, t.date,
                    t.note);
    ASSERT_EQ(store->book().transactions.size(), 3);
    // The legs come after the transaction of the same instant.
    for (qsizetype i = 1; i < 3; ++i) {
        const Transaction& leg = store->book().transactions[i];
        EXPECT_EQ(leg.kind, TxKind::transfer);
        EXPECT_EQ(leg.note, QStringLiteral("monthly savings"));
        EXPECT_EQ(leg.date, newYorkTime(2026, 5, 2, 12));
    }
    // Savings holds only its leg of the transfer, on an opening of zero.
    EXPECT_EQ(store->balance(savings), "30"_dec);
}

} // namespace
