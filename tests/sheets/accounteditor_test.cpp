// The account editor's model without a window.
#include "tests/sheets/sheets_fixture.h"

#include "sheets/accounteditor.h"

#include <QSignalSpy>

using namespace sheetstest;

namespace {
// The empty subclass gives the SheetsTest fixture a suite name. The fixture's book starts with two
// accounts, as the counts below show.
class AccountEditor : public SheetsTest {};
} // namespace

TEST_F(AccountEditor, ANewAccountIsACheckingAccountWithNoBalanceTyped) {
    AccountEditorModel editor;
    // A new-account sheet starts on kind index 0, with a blank balance, and offers neither Save
    // nor Delete until a name is typed.
    editor.open(store.get(), TLSheet::newAccount());
    EXPECT_TRUE(editor.isNew());
    EXPECT_EQ(editor.title(), "New account");
    EXPECT_EQ(editor.name(), "");
    EXPECT_EQ(editor.kindChoices(),
              QStringList({"Checking", "Savings", "Credit card", "Cash", "Business",
                           "PayPal / Cash App / Venmo", "Other"}));
    EXPECT_EQ(editor.kindIndex(), 0);
    EXPECT_EQ(editor.opening(), "");
    EXPECT_FALSE(editor.archived());
    EXPECT_FALSE(editor.canRemove());
    EXPECT_FALSE(editor.canSave());

    // Blanks count as a name.
    editor.setName(QStringLiteral(" "));
    EXPECT_TRUE(editor.canSave());
    editor.setName(QStringLiteral("Visa"));
    editor.pickKind(2);
    // Kind index 2 maps to AccountKind::credit, and a balance in parentheses reads as negative, so
    // "(450)" stores -450.
    editor.setOpening(QStringLiteral("(450)"));
    EXPECT_TRUE(editor.save());
    // A second save returns false, so a double press adds one account; the count of 3 confirms it.
    EXPECT_FALSE(editor.save());

    ASSERT_EQ(store->book().accounts.size(), 3);
    const Account& added = store->book().accounts[2];
    EXPECT_EQ(added.name, "Visa");
    EXPECT_EQ(added.kind, AccountKind::credit);
    EXPECT_EQ(added.opening, "-450"_dec);
    EXPECT_FALSE(added.archived);
    // Saving an account sets no status line.
    EXPECT_TRUE(store->status().isEmpty());
}

TEST_F(AccountEditor, AnExistingAccountShowsItsBalanceAsPlainText) {
    const QList<std::pair<Decimal, const char*>> cases{
        {"0"_dec, "0.00"}, {"-450"_dec, "-450.00"}, {"1234.50"_dec, "1234.50"}, {"0.001"_dec, "0.001"}};
    for (const auto& [stored, shown] : cases) {
        Account a = checking();
        a.opening = stored;
        store->saveAccount(a);
        AccountEditorModel editor;
        editor.open(store.get(), TLSheet::editAccount(a));
        EXPECT_FALSE(editor.isNew());
        EXPECT_EQ(editor.title(), "Change account");
        EXPECT_EQ(editor.opening(), shown);
        EXPECT_TRUE(editor.canSave());
    }
}

TEST_F(AccountEditor, DeleteIsOfferedOnlyWhileTheAccountHasNoTransactions) {
    AccountEditorModel editor;
    editor.open(store.get(), TLSheet::editAccount(checking()));
    EXPECT_FALSE(editor.hasTransactions());
    EXPECT_TRUE(editor.canRemove());

    // Counts the editor's changed signals from here on.
    QSignalSpy changed(&editor, &SheetModel::changed);
    const Transaction t = add("First", "-3"_dec);
    settle();
    // The answer is read after settle(), once the editor has caught up with the store's change.
    EXPECT_TRUE(editor.hasTransactions());
    EXPECT_FALSE(editor.canRemove());
    // One add assigns the book twice; the answer was asked once.
    EXPECT_EQ(changed.size(), 1);

    store->deleteTransaction(t);
    settle();
    EXPECT_FALSE(editor.hasTransactions());
    EXPECT_TRUE(editor.canRemove());

    // Another account's transactions change nothing.
    Transaction other = t;
    // A copy with a fresh id booked to savings leaves canRemove true, because only this account's
    // transactions count.
    other.id = QUuid::createUuid();
    other.accountID = savings().id;
    store->add(other);
    settle();
    EXPECT_TRUE(editor.canRemove());
}

TEST_F(AccountEditor, DeleteRemovesTheAccountOnce) {
    const Account savingsAccount = savings();
    AccountEditorModel editor;
    editor.open(store.get(), TLSheet::editAccount(savingsAccount));
    EXPECT_TRUE(editor.remove());
    // Removal works once. After it, save also returns false, so the sheet cannot add the account
    // back.
    EXPECT_FALSE(editor.remove());
    EXPECT_FALSE(editor.save());
    ASSERT_EQ(store->book().accounts.size(), 1);
    EXPECT_EQ(store->book().accounts[0].name, "Main checking");
}

TEST_F(AccountEditor, AnAccountWithTransactionsCanBeRenamedAndClosedButNotDeleted) {
    add("Used", "-3"_dec);
    AccountEditorModel editor;
    editor.open(store.get(), TLSheet::editAccount(checking()));
    EXPECT_TRUE(editor.hasTransactions());
    EXPECT_FALSE(editor.canRemove());
    EXPECT_FALSE(editor.remove());
    editor.setName(QStringLiteral("Old checking"));
    // An account with transactions can still be closed; activeAccounts then drops it, from 2 to 1.
    editor.setArchived(true);
    ASSERT_TRUE(editor.save());
    EXPECT_EQ(store->book().accounts[0].name, "Old checking");
    EXPECT_TRUE(store->book().accounts[0].archived);
    EXPECT_EQ(store->activeAccounts().size(), 1);

    AccountEditorModel reopen;
    // The sheet is reopened from the stored copy, so the archived flag is read back rather than
    // carried over.
    reopen.open(store.get(), TLSheet::editAccount(store->book().accounts[0]));
    EXPECT_TRUE(reopen.archived());
    reopen.setArchived(false);
    ASSERT_TRUE(reopen.save());
    EXPECT_EQ(store->activeAccounts().size(), 2);
}
