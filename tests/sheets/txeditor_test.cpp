// The transaction and transfer editors' models without a window: their
// starting values, the kind rule, the category guess, the status lines and
// the faults they guard against.
#include "tests/sheets/sheets_fixture.h"

#include "sheets/txeditor.h"

#include <QFile>
#include <QSignalSpy>

using namespace sheetstest;

namespace {

// Fixture helpers over the store's book. edit opens an editor over the stored copy of a
// transaction found by id. stored returns a pointer into the book's list, or nullptr once the
// transaction is gone.
class TxEditor : public SheetsTest {
protected:
    // An editor over the stored transaction with this id.
    void edit(TxEditorModel& editor, const QUuid& id) {
        for (const Transaction& t : store->book().transactions)
            if (t.id == id) return editor.open(store.get(), TLSheet::editTx(t));
        // FAIL records the failure and returns from this helper only. The calling test goes on
        // with an editor that was never opened.
        FAIL() << "no such transaction";
    }
    const Transaction* stored(const QUuid& id) const {
        for (const Transaction& t : store->book().transactions)
            if (t.id == id) return &t;
        return nullptr;
    }
};

} // namespace

TEST_F(TxEditor, ANewTransactionStartsFromTheTypeTheFirstOpenAccountAndNowInWholeSeconds) {
    // Checking is archived first, so the first open account is savings for both types.
    archive(checking());
    for (const bool income : {true, false}) {
        TxEditorModel editor;
        editor.open(store.get(), TLSheet::newTx(income));
        EXPECT_TRUE(editor.isNew());
        EXPECT_EQ(editor.income(), income);
        EXPECT_EQ(editor.title(), income ? "Money in" : "Money out");
        EXPECT_EQ(editor.payeeLabel(), income ? "From (who paid you)" : "To (who you paid)");
        EXPECT_EQ(editor.accountLabel(), income ? "Into account" : "From account");
        EXPECT_EQ(editor.category(), income ? "Other income" : "Other spending");
        EXPECT_EQ(editor.account()->id(), savings().id);
        EXPECT_EQ(editor.account()->names(), QStringList{"Savings"});
        // The pinned clock with its milliseconds dropped: 10:00:05.678 becomes 10:00:05.
        EXPECT_EQ(editor.date()->instant(), newYorkTime(2026, 3, 11, 10, 0, 5));
        EXPECT_EQ(editor.date()->text(), "Mar 11, 2026");
        EXPECT_EQ(editor.amount(), "");
        EXPECT_TRUE(editor.cleared());
        EXPECT_FALSE(editor.canSave());
        EXPECT_FALSE(editor.canRemove());
    }
}

TEST_F(TxEditor, SavingANewOneAddsItAndSaysSoOnce) {
    TxEditorModel editor;
    editor.open(store.get(), TLSheet::newTx(false));
    editor.setAmount(QStringLiteral("12.5"));
    editor.setPayee(QStringLiteral("<b>Corner</b> shop"));
    editor.setNote(QStringLiteral("milk"));
    editor.setCleared(false);
    editor.pickCategory(int(editor.categoryChoices().indexOf("Groceries")));
    // Index 1 of the open accounts (checking, savings) is savings.
    editor.account()->pick(1);
    ASSERT_TRUE(editor.canSave());

    // The spy starts after the set-up, so it counts only the save's signals.
    QSignalSpy changes(store.get(), &Store::bookChanged);
    EXPECT_TRUE(editor.save());
    // A second press of the same sheet does nothing.
    EXPECT_FALSE(editor.save());
    EXPECT_TRUE(editor.finished());
    EXPECT_EQ(changes.size(), 2); // one add: append, then sort

    ASSERT_EQ(store->book().transactions.size(), 1);
    const Transaction& t = store->book().transactions[0];
    // "12.5" typed as money out is stored as -12.5, and the status shows it as $12.50.
    EXPECT_EQ(t.amount, "-12.5"_dec);
    // Markup in the payee is stored as typed and appears in the status line unchanged.
    EXPECT_EQ(t.payee, "<b>Corner</b> shop");
    EXPECT_EQ(t.category, "Groceries");
    EXPECT_EQ(t.accountID, savings().id);
    EXPECT_EQ(t.note, "milk");
    EXPECT_FALSE(t.cleared);
    EXPECT_EQ(t.kind, TxKind::expense);
    // The date saved is the one the sheet opened with.
    EXPECT_EQ(t.date, newYorkTime(2026, 3, 11, 10, 0, 5));
    // A transaction entered on this sheet has no transfer pair and no import hash.
    EXPECT_FALSE(t.transferPairID);
    EXPECT_FALSE(t.importHash);
    EXPECT_EQ(store->status(), QStringLiteral("Spent $12.50 \u00B7 <b>Corner</b> shop."));
}

TEST_F(TxEditor, StatusLinesForMoneyInAndForAChange) {
    TxEditorModel in;
    in.open(store.get(), TLSheet::newTx(true));
    // A parenthesised amount reads as a number. On money in it is logged as $1,234.50, with
    // grouping and two decimals.
    in.setAmount(QStringLiteral("(1234.5)"));
    in.setPayee(QStringLiteral("Label"));
    ASSERT_TRUE(in.save());
    EXPECT_EQ(store->status(), QStringLiteral("Logged $1,234.50 \u00B7 Label."));

    TxEditorModel change;
    edit(change, store->book().transactions[0].id);
    // Editing the one just saved: it is switched to money out and given a payee of one space.
    change.setIncome(false);
    change.setAmount(QStringLiteral("3"));
    change.setPayee(QStringLiteral(" "));
    ASSERT_TRUE(change.save());
    // The payee goes into the status line as typed, so the single space shows between the dot and
    // the period.
    EXPECT_EQ(store->status(), QStringLiteral("Spent $3.00 \u00B7  ."));
}

// An import hash and cleared = false are set through update. After only the note is changed, the
// saved transaction must equal the original apart from that note.
TEST_F(TxEditor, AChangeKeepsWhatTheSheetDoesNotShow) {
    Transaction t = add("Bank line", "-12.50"_dec);
    t.importHash = QStringLiteral("abc");
    t.cleared = false;
    store->update(t);

    TxEditorModel editor;
    edit(editor, t.id);
    EXPECT_EQ(editor.title(), "Change transaction");
    EXPECT_FALSE(editor.income());
    // The stored -12.50 opens as money out, showing its magnitude "12.50".
    EXPECT_EQ(editor.amount(), "12.50");
    EXPECT_EQ(editor.payee(), "Bank line");
    EXPECT_EQ(editor.category(), "Groceries");
    EXPECT_EQ(editor.account()->id(), checking().id);
    EXPECT_FALSE(editor.cleared());
    EXPECT_TRUE(editor.canRemove());
    editor.setNote(QStringLiteral("noted"));
    ASSERT_TRUE(editor.save());

    ASSERT_EQ(store->book().transactions.size(), 1);
    Transaction expected = t;
    expected.note = QStringLiteral("noted");
    EXPECT_EQ(store->book().transactions[0], expected);
}

// A zero amount gives no sign. The sheet opens as money out with "0.00" and refuses to save until
// a non-zero amount is typed.
TEST_F(TxEditor, AZeroAmountOpensAsMoneyOutAndCannotBeSavedUntilChanged) {
    const Transaction t = add("Nothing", "0"_dec);
    TxEditorModel editor;
    edit(editor, t.id);
    EXPECT_FALSE(editor.income());
    EXPECT_EQ(editor.amount(), "0.00");
    EXPECT_FALSE(editor.canSave());
    editor.setAmount(QStringLiteral("1"));
    EXPECT_TRUE(editor.canSave());
}

namespace {
// One row of the kind rule: whether the sheet is new, the stored kind and category for an edit,
// the type chosen, the category picked, and the kind expected after saving.
struct KindCase {
    const char* label;
    bool isNew;
    TxKind opened; // the stored transaction's kind and category (not new)
    const char* openedCategory;
    bool income;
    const char* category; // chosen in the picker
    TxKind saved;
};
// Income saved under exactly "Royalties" becomes a royalty, other income a deposit, and new money
// out an expense. A bill kept as money out stays a bill. A bill or royalty switched to the other
// type takes that type's kind.
const KindCase kKinds[] = {
    {"NewMoneyIn", true, {}, "", true, "Paycheck", TxKind::deposit},
    {"NewMoneyInRoyalties", true, {}, "", true, "Royalties", TxKind::royalty},
    {"NewMoneyOutIsAnExpense", true, {}, "", false, "Groceries", TxKind::expense},
    {"RoyaltyKept", false, TxKind::royalty, "Royalties", true, "Royalties", TxKind::royalty},
    {"RoyaltyRecategorised", false, TxKind::royalty, "Royalties", true, "Paycheck",
     TxKind::deposit},
    {"DepositIntoRoyalties", false, TxKind::deposit, "Paycheck", true, "Royalties",
     TxKind::royalty},
    {"RoyaltiesComparedLetterByLetter", false, TxKind::deposit, "royalties", true, "royalties",
     TxKind::deposit},
    {"BillPaymentKept", false, TxKind::bill, "Bills & Utilities", false, "Bills & Utilities",
     TxKind::bill},
    {"BillPaymentMadeMoneyIn", false, TxKind::bill, "Bills & Utilities", true, "Bills & Utilities",
     TxKind::deposit},
    {"BillPaymentMadeRoyalty", false, TxKind::bill, "Bills & Utilities", true, "Royalties",
     TxKind::royalty},
    {"RoyaltyMadeMoneyOut", false, TxKind::royalty, "Royalties", false, "Royalties",
     TxKind::expense},
};
class Kinds : public TxEditor, public ::testing::WithParamInterface<KindCase> {};
} // namespace

TEST_P(Kinds, FollowTheTypeTheCategoryAndWhatWasOpened) {
    const KindCase& c = GetParam();
    TxEditorModel editor;
    QUuid id;
    if (c.isNew) {
        editor.open(store.get(), TLSheet::newTx(c.income));
        editor.setAmount(QStringLiteral("10"));
        editor.setPayee(QStringLiteral("Someone"));
    } else {
        // The stored sign follows the opened kind: deposits and royalties are positive, the rest
        // negative. The editor must open on the matching type.
        const bool wasIncome = c.opened == TxKind::deposit || c.opened == TxKind::royalty;
        id = add("Someone", wasIncome ? "10"_dec : "-10"_dec, c.opened, c.openedCategory).id;
        edit(editor, id);
        EXPECT_EQ(editor.income(), wasIncome);
        editor.setIncome(c.income);
    }
    const QString category = QString::fromUtf8(c.category);
    // Picks only when the default differs. If indexOf finds no such choice it gives -1, and the
    // ASSERT below fails should the pick not take.
    if (editor.category() != category)
        editor.pickCategory(int(editor.categoryChoices().indexOf(category)));
    ASSERT_EQ(editor.category(), category);
    ASSERT_TRUE(editor.save());

    // A new transaction is the only one in the book, at index 0.
    const Transaction* saved = c.isNew ? &store->book().transactions[0] : stored(id);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->kind, c.saved);
    EXPECT_EQ(saved->category, category);
    // The sign follows the final type: 10 for money in, -10 for money out.
    EXPECT_EQ(saved->amount, c.income ? "10"_dec : "-10"_dec);
}

INSTANTIATE_TEST_SUITE_P(Rule, Kinds, ::testing::ValuesIn(kKinds),
                         [](const auto& info) { return std::string(info.param.label); });

// Switching to money out lists the spending categories plus the kept "Other income" as an extra
// last row, selected. Transfer is not offered. The save keeps that category but stores an expense.
TEST_F(TxEditor, SwitchingTheTypeKeepsTheCategoryAsTheLastRow) {
    TxEditorModel editor;
    editor.open(store.get(), TLSheet::newTx(true));
    const QStringList income = store->categories(true);
    EXPECT_EQ(editor.categoryChoices(), income);
    EXPECT_EQ(editor.categoryIndex(), income.indexOf("Other income"));

    editor.setIncome(false);
    const QStringList spending = store->categories(false);
    EXPECT_EQ(editor.title(), "Money out");
    EXPECT_EQ(editor.categoryChoices(), spending + QStringList{"Other income"});
    EXPECT_EQ(editor.categoryIndex(), spending.size());
    EXPECT_FALSE(editor.categoryChoices().contains("Transfer"));

    editor.setAmount(QStringLiteral("5"));
    editor.setPayee(QStringLiteral("Someone"));
    ASSERT_TRUE(editor.save());
    EXPECT_EQ(store->book().transactions[0].category, "Other income");
    EXPECT_EQ(store->book().transactions[0].kind, TxKind::expense);
}

// The category guess needs a readable amount and a new transaction. "whole foods" matches the
// stored "Whole Foods" despite the case, giving Groceries.
TEST_F(TxEditor, ThePayeeGuessesTheCategoryOnlyForANewOneWithAnAmount) {
    add("Whole Foods", "-20"_dec, TxKind::expense, "Groceries");
    TxEditorModel editor;
    editor.open(store.get(), TLSheet::newTx(false));
    editor.setPayee(QStringLiteral("whole foods"));
    // No amount yet, then an unreadable one: nothing happens.
    EXPECT_FALSE(editor.guessCategory());
    editor.setAmount(QStringLiteral("abc"));
    EXPECT_FALSE(editor.guessCategory());
    EXPECT_EQ(editor.category(), "Other spending");

    editor.setAmount(QStringLiteral("30"));
    EXPECT_TRUE(editor.guessCategory());
    EXPECT_EQ(editor.category(), "Groceries");

    // Each Return guesses again, over a category picked by hand.
    editor.pickCategory(int(editor.categoryChoices().indexOf("Dining out")));
    EXPECT_EQ(editor.category(), "Dining out");
    // guessCategory overrides a category picked by hand.
    EXPECT_TRUE(editor.guessCategory());
    EXPECT_EQ(editor.category(), "Groceries");

    // An unknown payee falls back on the sign the Type gives.
    editor.setPayee(QStringLiteral("Nobody known"));
    // An unknown payee gives the type's default category, "Other income" once the type is money
    // in.
    editor.setIncome(true);
    EXPECT_TRUE(editor.guessCategory());
    EXPECT_EQ(editor.category(), "Other income");
    // Guessing sets no status line.
    EXPECT_TRUE(store->status().isEmpty());

    // Over an existing transaction (the Whole Foods one, the only one in the book) guessCategory
    // returns false and keeps Groceries.
    TxEditorModel existing;
    edit(existing, store->book().transactions[0].id);
    existing.setPayee(QStringLiteral("Nobody known"));
    EXPECT_FALSE(existing.guessCategory());
    EXPECT_EQ(existing.category(), "Groceries");
}

TEST_F(TxEditor, SavingATransactionDeletedMeanwhileWritesNothingAndSaysSo) {
    const Transaction t = add("Gone", "-8"_dec);
    TxEditorModel editor;
    edit(editor, t.id);
    editor.setPayee(QStringLiteral("Gone for good"));
    store->deleteTransaction(t);
    // A snapshot of the data file taken after the delete. Comparing it byte for byte after the
    // save proves nothing was written to disk.
    const QByteArray file = [&] {
        QFile f(store->dir() + QStringLiteral("/tillora.json"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();

    QSignalSpy changes(store.get(), &Store::bookChanged);
    // save returns true with no bookChanged signal, and only the status line reports that the
    // transaction is gone.
    EXPECT_TRUE(editor.save()); // it ran, and the sheet closes
    EXPECT_TRUE(changes.isEmpty());
    EXPECT_TRUE(store->book().transactions.isEmpty());
    EXPECT_EQ(store->status(), "Not saved: that transaction is no longer in the book.");
    QFile f(store->dir() + QStringLiteral("/tillora.json"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), file);
}

TEST_F(TxEditor, ATransferLegIsNeitherSavedNorDeletedHere) {
    store->transfer(checking().id, savings().id, "40"_dec, newYorkTime(2026, 3, 1, 12), {});
    // A copy of the whole book, so the legs can be compared after the refused edits.
    const Book before = store->book();
    TxEditorModel editor;
    // transactions[0] is one leg of the two the transfer created.
    edit(editor, before.transactions[0].id);
    editor.setIncome(!editor.income());
    editor.setAmount(QStringLiteral("50"));
    EXPECT_FALSE(editor.canSave());
    EXPECT_FALSE(editor.canRemove());
    EXPECT_FALSE(editor.save());
    EXPECT_FALSE(editor.remove());
    EXPECT_EQ(store->book().transactions, before.transactions);
}

// A transaction in an archived account shows no row (index -1) but keeps the account's id, and
// saves without moving it.
TEST_F(TxEditor, AClosedAccountShowsNoRowAndIsKeptUntilTheUserPicks) {
    const Transaction t = add("Old card", "-5"_dec);
    archive(checking());
    {
        TxEditorModel editor;
        edit(editor, t.id);
        EXPECT_EQ(editor.account()->index(), -1);
        EXPECT_EQ(editor.account()->id(), checking().id);
        EXPECT_TRUE(editor.canSave());
        ASSERT_TRUE(editor.save());
        EXPECT_EQ(stored(t.id)->accountID, checking().id);
    }
    {
        TxEditorModel editor;
        edit(editor, t.id);
        // With checking archived, row 0 is savings, and picking it moves the transaction there.
        editor.account()->pick(0);
        EXPECT_EQ(editor.account()->id(), savings().id);
        EXPECT_EQ(editor.account()->index(), 0);
        ASSERT_TRUE(editor.save());
        EXPECT_EQ(stored(t.id)->accountID, savings().id);
    }
}

// With every account archived there is no account to pick, so even a filled sheet cannot save.
TEST_F(TxEditor, WithNoOpenAccountNothingCanBeSaved) {
    archive(checking());
    archive(savings());
    TxEditorModel editor;
    editor.open(store.get(), TLSheet::newTx(true));
    editor.setAmount(QStringLiteral("5"));
    editor.setPayee(QStringLiteral("Someone"));
    EXPECT_FALSE(editor.account()->id());
    EXPECT_TRUE(editor.account()->names().isEmpty());
    EXPECT_FALSE(editor.canSave());
    EXPECT_FALSE(editor.save());
    EXPECT_TRUE(store->book().transactions.isEmpty());
}

// remove deletes at once: a second remove and a later save both return false. The book changes
// exactly once and the other transaction survives.
TEST_F(TxEditor, DeleteRemovesAtOnceWithoutAStatusLineAndOnlyOnce) {
    const Transaction keep = add("Keep", "-1"_dec);
    const Transaction t = add("Delete me", "-2"_dec);
    TxEditorModel editor;
    edit(editor, t.id);
    QSignalSpy changes(store.get(), &Store::bookChanged);
    EXPECT_TRUE(editor.remove());
    EXPECT_FALSE(editor.remove());
    EXPECT_FALSE(editor.save());
    EXPECT_EQ(changes.size(), 1);
    ASSERT_EQ(store->book().transactions.size(), 1);
    EXPECT_EQ(store->book().transactions[0].id, keep.id);
    EXPECT_TRUE(store->status().isEmpty());
}

// ---- TransferEditor ------------------------------------------------------------

TEST_F(TxEditor, ATransferStartsFromTheFirstTwoOpenAccounts) {
    // Cash becomes accounts[2]. With checking archived, from takes the first open account
    // (savings) and to takes the second (cash). Both lists name only open accounts.
    store->saveAccount(Account{.name = QStringLiteral("Cash"), .kind = AccountKind::cash});
    archive(checking());
    TransferEditorModel editor;
    editor.open(store.get(), TLSheet::transfer());
    EXPECT_EQ(editor.title(), "Move money between accounts");
    EXPECT_EQ(editor.from()->id(), savings().id);
    EXPECT_EQ(editor.to()->id(), store->book().accounts[2].id);
    EXPECT_EQ(editor.to()->names(), QStringList({"Savings", "Cash"}));
    EXPECT_EQ(editor.date()->instant(), newYorkTime(2026, 3, 11, 10, 0, 5));
    EXPECT_EQ(editor.amount(), "");
    EXPECT_EQ(editor.note(), "");
}

TEST_F(TxEditor, ATransferNeedsTwoDifferentAccounts) {
    TransferEditorModel editor;
    editor.open(store.get(), TLSheet::transfer());
    editor.setAmount(QStringLiteral("40"));
    EXPECT_TRUE(editor.canSave());
    // Row 0 of the to list is checking, the same as from, so saving is refused until row 1 is
    // picked.
    editor.to()->pick(0);
    EXPECT_FALSE(editor.canSave());
    editor.to()->pick(1);
    EXPECT_TRUE(editor.canSave());

    // With savings archived, checking is the only open account, so to has no account and no row.
    archive(savings());
    TransferEditorModel one;
    one.open(store.get(), TLSheet::transfer());
    one.setAmount(QStringLiteral("40"));
    EXPECT_EQ(one.from()->id(), checking().id);
    EXPECT_FALSE(one.to()->id());
    EXPECT_EQ(one.to()->index(), -1);
    EXPECT_FALSE(one.canSave());
}

TEST_F(TxEditor, ATransferRecordsTwoLegsAndSaysSoOnce) {
    TransferEditorModel editor;
    editor.open(store.get(), TLSheet::transfer());
    editor.setAmount(QStringLiteral("1234.5"));
    editor.setNote(QStringLiteral("rainy day"));
    // The cursor moves ten days back from 11 March to 1 March. Picking it keeps the time of day,
    // so both legs are dated 1 March 10:00:05.
    editor.date()->moveCursor(-10);
    ASSERT_TRUE(editor.date()->pickCursor());
    EXPECT_TRUE(editor.save());
    EXPECT_FALSE(editor.save());

    ASSERT_EQ(store->book().transactions.size(), 2);
    for (const Transaction& leg : store->book().transactions) {
        EXPECT_EQ(leg.kind, TxKind::transfer);
        EXPECT_EQ(leg.note, "rainy day");
        EXPECT_EQ(leg.date, newYorkTime(2026, 3, 1, 10, 0, 5));
    }
    // Money leaves the from account (checking) and arrives in the to account (savings). The status
    // uses grouping and two decimals.
    EXPECT_EQ(store->balance(checking()), "-1234.5"_dec);
    EXPECT_EQ(store->balance(savings()), "1234.5"_dec);
    EXPECT_EQ(store->status(), "Moved $1,234.50.");
}

// Save reads a day still being typed: one that reads is saved, one that does
// not keeps the stored day, saves nothing and asks the field for the
// keyboard once.
TEST_F(TxEditor, SaveReadsTheDayStillBeingTyped) {
    const Transaction t = add("Cafe", "-3"_dec);
    TxEditorModel editor;
    edit(editor, t.id);
    QSignalSpy wanted(editor.date(), &DayChoice::wanted);

    // 1899 is outside the accepted range, so save returns false and the sheet stays open. wanted
    // fires once, the note gives the range, and the stored date is unchanged.
    editor.date()->type(QStringLiteral("1/1/1899"));
    EXPECT_FALSE(editor.save());
    EXPECT_FALSE(editor.finished());
    EXPECT_EQ(wanted.size(), 1);
    EXPECT_EQ(editor.date()->note(), "Only days from 1/1/1900 to 12/31/2100.");
    EXPECT_EQ(stored(t.id)->date, t.date);

    // A readable day replaces only the date: the stored time of 9:30 is kept, giving 24 December
    // 2025 at 9:30. This save does not fire wanted again.
    editor.date()->type(QStringLiteral("12/24/2025"));
    EXPECT_TRUE(editor.save());
    EXPECT_EQ(stored(t.id)->date, newYorkTime(2025, 12, 24, 9, 30));
    EXPECT_EQ(wanted.size(), 1);
}
