// The Accounts screen's rows, total, privacy switch, backups key and the
// monthly budget rows, computed from the store without a window.
#include "tests/screens/screens_fixture.h"

#include "screens/accounts.h"
#include "ui/rootstate.h"

#include "book/money.h"

#include "tests/support/fakefolderopener.h"

#include <QDir>
#include <QSignalSpy>

using namespace screenstest;

namespace {

// Each test gets an AccountsModel already wired to the fixture's store and to a fake folder
// opener, so a test can read the model's lists straight away.
class Accounts : public ScreensTest {
protected:
    Accounts() {
        model.setStore(store.get());
        model.setOpener(&opener);
    }

    // Collects one role from every row, in row order, as text, so a whole column is checked with
    // one comparison; boolean roles come out as "true" or "false".
    QStringList column(KeyedListModel* list, const char* role) const {
        QStringList out;
        for (const QVariantMap& row : list->rows())
            out.append(row.value(QLatin1String(role)).toString());
        return out;
    }
    // The position of the category with the name.
    int position(const QString& name) const {
        // A linear scan that returns the first match, or -1 when no category has the name; callers
        // that need a real position assert on it.
        const QList<Category>& categories = store->book().categories;
        for (qsizetype i = 0; i < categories.size(); ++i)
            if (categories[i].name == name) return int(i);
        return -1;
    }
    // Copies the whole book, changes one category's budget and writes the book back, so the store
    // sees one setBook call; passing std::nullopt clears the budget. The index is not checked
    // here, so it must be in range.
    void setBudget(int at, std::optional<Decimal> budget) {
        Book book = store->book();
        book.categories[at].budget = budget;
        store->setBook(book);
    }

    // Records every URL it is asked to show, and its answer flag decides what showing returns.
    FakeFolderOpener opener;
    AccountsModel model;
};

// Main checking ends at 8: -1 - 2 - 4 + 10 + 10, minus the 5 sent to Savings. Four of those count
// as this month: the last second, both mid-month deposits and the transfer leg.
TEST_F(Accounts, RowsCountThisMonthAndBalanceEverything) {
    store->saveAccount(Account{.name = "Card", .kind = AccountKind::credit, .opening = "-5"_dec});
    store->saveAccount(Account{.name = "Old savings",
                               .kind = AccountKind::savings,
                               .opening = "1000"_dec,
                               .archived = true});
    // Main checking: the month's last whole second counts, the next
    // month's first instant does not (but is in the balance), nor does
    // last month.
    add(tx("Last second", "-1"_dec, newYorkTime(2026, 3, 31, 23, 59, 59)));
    // Midnight on 1 April is outside March's count but still moves the balance.
    add(tx("Next month", "-2"_dec, newYorkTime(2026, 4, 1, 0, 0, 0)));
    add(tx("Last month", "-4"_dec, newYorkTime(2026, 2, 28, 23, 59, 59)));
    add(tx("Mid month", "10"_dec, newYorkTime(2026, 3, 5, 12), TxKind::deposit));
    add(tx("Mid month", "10"_dec, newYorkTime(2026, 3, 6, 12), TxKind::deposit));
    // Savings: one transfer leg.
    store->transfer(accounts()[0].id, accounts()[1].id, "5"_dec, newYorkTime(2026, 3, 7, 12), {});
    // Lets the model recompute from the store before its lists are read.
    settle();

    // The two default accounts come first, then the saved ones in the order they were saved; an
    // archived account is titled with "(closed)".
    EXPECT_EQ(column(model.accounts(), "title"),
              QStringList({"Main checking", "Savings", "Card", "Old savings (closed)"}));
    EXPECT_EQ(column(model.accounts(), "closed"), QStringList({"false", "false", "false", "true"}));
    // The count takes the singular form at exactly one.
    EXPECT_EQ(
        column(model.accounts(), "detail"),
        QStringList({"Checking · 4 transactions this month", "Savings · 1 transaction this month",
                     "Credit card · 0 transactions this month",
                     "Savings · 0 transactions this month"}));
    // Savings holds only the transfer's +5, Card its -5 opening, and the closed account its 1,000
    // opening.
    EXPECT_EQ(column(model.accounts(), "balanceText"),
              QStringList({"$8.00", "$5.00", "-$5.00", "$1,000.00"}));
    EXPECT_EQ(column(model.accounts(), "belowZero"),
              QStringList({"false", "false", "true", "false"}));
    EXPECT_EQ(column(model.accounts(), "icon"),
              QStringList({"building.columns", "banknote", "creditcard", "banknote"}));
    // Open accounts only, and the same as the store's own total.
    EXPECT_EQ(model.total(), "$8.00");
    // The closed account's 1,000 is left out, so the total is 8 + 5 - 5 = 8, and it matches the
    // store's own figure formatted the same way.
    EXPECT_EQ(model.total(), Money::s(store->totalBalance()));
}

// With only the two default accounts, both at zero, belowZero stays false, so exactly zero is not
// flagged.
TEST_F(Accounts, AZeroBalanceIsNotBelowZero) {
    EXPECT_EQ(column(model.accounts(), "balanceText"), QStringList({"$0.00", "$0.00"}));
    EXPECT_EQ(column(model.accounts(), "belowZero"), QStringList({"false", "false"}));
    EXPECT_EQ(model.total(), "$0.00");
}

// The id is taken before the rename and there is no settle, so the sheet can only show "Rainy day"
// if editAccount reads the store at call time.
TEST_F(Accounts, EditOpensTheAccountAsStored) {
    RootState nav;
    const QString id = column(model.accounts(), "rowId").last();
    Account savings = accounts().last();
    savings.name = "Rainy day";
    store->saveAccount(savings);
    ASSERT_TRUE(model.editAccount(&nav, id));
    EXPECT_EQ(nav.sheet().kind(), TLSheet::Case::editAccount);
    EXPECT_EQ(nav.sheet().account()->name, "Rainy day");
    // An id that is in no row and no account gives false.
    EXPECT_FALSE(model.editAccount(&nav, QUuid::createUuid().toString()));
}

// In the default book, 17 categories are neither income nor named exactly "Transfer", and their
// positions are listed in ascending order.
TEST_F(Accounts, BudgetsAreTheSpendingCategoriesButExactlyTransfer) {
    const QList<int> defaults = budgetPositions(store->book().categories);
    ASSERT_EQ(defaults.size(), 17);
    for (const int at : defaults) {
        EXPECT_FALSE(store->book().categories[at].income);
        EXPECT_NE(store->book().categories[at].name, "Transfer");
    }
    EXPECT_TRUE(std::is_sorted(defaults.begin(), defaults.end()));

    Book book = store->book();
    book.categories.append(Category{.name = "transfer"});
    book.categories.append(Category{.name = "Gifts in", .income = true});
    store->setBook(book);
    settle();
    // Lower-case "transfer" is not the exact name, so it becomes the 18th budget; "Gifts in" is
    // income and is left out.
    EXPECT_EQ(model.budgets()->count(), 18);
    // The last budget row is the appended "transfer", which now sits second from the end.
    EXPECT_EQ(column(model.budgets(), "position").last(),
              QString::number(store->book().categories.size() - 2));
}

// With no owner check available, turning the switch on leaves both the model and the store off.
TEST_F(Accounts, ThePrivacySwitchShowsWhatTheStoreKept) {
    QSignalSpy changes(&model, &AccountsModel::requireUnlockChanged);
    owner.available = false;
    model.setRequireUnlock(true);
    EXPECT_FALSE(model.requireUnlock());
    EXPECT_FALSE(store->requireUnlock());
    // Announced all the same, so a switch the user flipped goes back.
    EXPECT_EQ(changes.size(), 1);

    // On only once the owner said yes.
    owner.available = true;
    // Asking again only waits; the switch turns on when the owner answers yes.
    model.setRequireUnlock(true);
    EXPECT_FALSE(model.requireUnlock());
    owner.answer(true);
    EXPECT_TRUE(model.requireUnlock());
    // It locks nothing now.
    EXPECT_FALSE(store->locked());
    model.setRequireUnlock(false);
    EXPECT_FALSE(model.requireUnlock());
    // Four announcements in all, including the refused first one.
    EXPECT_EQ(changes.size(), 4);
}

// When the folder exists, the opener gets exactly one file URL holding the folder's absolute path.
TEST_F(Accounts, ShowBackupsFolderHandsTheFolderToTheDesktop) {
    const QString folder = store->backupsFolder();
    ASSERT_TRUE(folder.contains("VLQ Tillora"));
    ASSERT_TRUE(QDir().mkpath(folder));
    EXPECT_TRUE(model.showBackupsFolder());
    ASSERT_EQ(opener.shown.size(), 1);
    EXPECT_EQ(opener.shown[0].scheme(), "file");
    EXPECT_EQ(opener.shown[0].toLocalFile(), QDir(folder).absolutePath());

    // Nothing to show: the desktop is not asked.
    ASSERT_TRUE(QDir(folder).removeRecursively());
    // Once the folder is removed, showing fails and the opener's list stays at one.
    EXPECT_FALSE(model.showBackupsFolder());
    EXPECT_EQ(opener.shown.size(), 1);

    ASSERT_TRUE(QDir().mkpath(folder));
    // The folder exists again, but an opener that answers no still makes showing fail.
    opener.answer = false;
    EXPECT_FALSE(model.showBackupsFolder());
}

// Spaces, "#", "?", "%" and non-ASCII letters all stay in the local path and never turn into a
// fragment, a query or an escape.
TEST(FolderOpenerUrl, KeepsEveryCharacterOfThePathInThePath) {
    for (const QString& path : {QStringLiteral("/home/a b/VLQ Tillora/Backups"),
                                QStringLiteral("/tmp/x#y/z?w"), QStringLiteral("/tmp/50%/é")}) {
        const QUrl url = FolderOpener::urlFor(path);
        EXPECT_EQ(url.scheme(), "file") << path.toStdString();
        EXPECT_EQ(url.toLocalFile(), path);
        EXPECT_TRUE(url.fragment().isEmpty());
        EXPECT_TRUE(url.query().isEmpty());
    }
    // Dot segments are resolved and the trailing slash is dropped.
    EXPECT_EQ(FolderOpener::urlFor("/tmp/a/../b/").toLocalFile(), "/tmp/b");
}

// ---- Budget rows ---------------------------------------------------------------

TEST_F(Accounts, ABudgetRowLoadsThePlainTextOnce) {
    // Both names must exist among the default categories; the assert stops the test before -1 is
    // used as an index.
    const int rent = position("Rent / mortgage");
    ASSERT_GE(rent, 0);
    setBudget(rent, "250.00"_dec);
    const int food = position("Groceries");
    setBudget(food, "99.50"_dec);

    // Each load reads the category at the current index. The text is the bare amount with no
    // currency sign, and it is empty when there is no budget.
    BudgetRowModel row;
    row.setStore(store.get());
    row.setIndex(rent);
    row.load();
    EXPECT_EQ(row.name(), "Rent / mortgage");
    EXPECT_EQ(row.text(), "250.00");
    row.setIndex(food);
    row.load();
    EXPECT_EQ(row.text(), "99.50");
    row.setIndex(position("Dining out"));
    row.load();
    EXPECT_EQ(row.text(), "");
}

// "before" is set before the row loads, "typed" goes into the field, "after" is the budget
// expected in the store, and "written" says whether the first commit both returns true and sends
// bookChanged.
struct CommitCase {
    const char* name;
    std::optional<Decimal> before;
    const char* typed;
    std::optional<Decimal> after;
    bool written;
    // "0" and "-5" never equal a stored budget, so each Return writes again.
    bool again = false;
};

class BudgetCommit : public Accounts, public ::testing::WithParamInterface<CommitCase> {};

TEST_P(BudgetCommit, StoresWhatWasTyped) {
    const CommitCase& c = GetParam();
    const int at = position("Groceries");
    if (c.before) setBudget(at, *c.before);
    QSignalSpy books(store.get(), &Store::bookChanged);

    BudgetRowModel row;
    row.setStore(store.get());
    row.setIndex(at);
    row.load();
    row.setText(QString::fromUtf8(c.typed));
    // A commit returns true exactly when it wrote the book, which the spy count confirms.
    EXPECT_EQ(row.commit(), c.written);
    EXPECT_EQ(books.size(), c.written ? 1 : 0);
    const std::optional<Decimal> after = store->book().categories[at].budget;
    EXPECT_EQ(after, c.after);
    // Return again, and the field keeps what was typed.
    EXPECT_EQ(row.commit(), c.again);
    EXPECT_EQ(books.size(), (c.written ? 1 : 0) + (c.again ? 1 : 0));
    EXPECT_EQ(row.text(), QString::fromUtf8(c.typed));
}

// "$1,200.50" reads as money and " 300 " is trimmed. In sameAmount, 250.00 equals the stored 250,
// so nothing is written. Empty text clears a budget that exists but writes nothing when there is
// none.
INSTANTIATE_TEST_SUITE_P(
    Table, BudgetCommit,
    ::testing::Values(CommitCase{"set", std::nullopt, "200", "200"_dec, true},
                      CommitCase{"money", std::nullopt, "$1,200.50", "1200.50"_dec, true},
                      CommitCase{"sameAmount", "250"_dec, "250.00", "250"_dec, false},
                      CommitCase{"changed", "250"_dec, " 300 ", "300"_dec, true},
                      // Text that does not read is never stored.
                      CommitCase{"wordsKeep", "250"_dec, "abc", "250"_dec, false},
                      CommitCase{"zeroClears", "250"_dec, "0", std::nullopt, true, true},
                      CommitCase{"negativeClears", "250"_dec, "-5", std::nullopt, true, true},
                      CommitCase{"emptyClears", "250"_dec, "", std::nullopt, true},
                      // Still none, yet the book is written back.
                      CommitCase{"zeroOnNone", std::nullopt, "0", std::nullopt, true, true},
                      CommitCase{"negativeOnNone", std::nullopt, "-5", std::nullopt, true, true},
                      CommitCase{"emptyOnNone", std::nullopt, "", std::nullopt, false},
                      CommitCase{"wordsOnNone", std::nullopt, "abc", std::nullopt, false},
                      // Too large to be money here: unreadable.
                      CommitCase{"huge", "250"_dec, "10000000000000000000000000000000", "250"_dec,
                                 false}),
    [](const auto& info) { return std::string(info.param.name); });

// The row goes out of scope with "75" typed and no commit, and its destruction stores 75.
TEST_F(Accounts, ARowCommitsWhenItGoesAndDoesNothingOnceTheStoreIsGone) {
    const int at = position("Groceries");
    {
        BudgetRowModel row;
        row.setStore(store.get());
        row.setIndex(at);
        row.load();
        row.setText("75");
    }
    EXPECT_EQ(store->book().categories[at].budget, "75"_dec);

    // A row that was only loaded writes nothing when it goes.
    QSignalSpy books(store.get(), &Store::bookChanged);
    {
        BudgetRowModel row;
        row.setStore(store.get());
        row.setIndex(at);
        row.load();
    }
    // A row that was only loaded sends no bookChanged when it is destroyed.
    EXPECT_EQ(books.size(), 0);

    // Made on the heap so that it can outlive store.reset() and be deleted afterwards.
    auto* orphan = new BudgetRowModel;
    orphan->setStore(store.get());
    orphan->setIndex(at);
    orphan->setText("80");
    store.reset();
    // With the store gone, commit writes nothing and the name reads empty.
    EXPECT_FALSE(orphan->commit());
    EXPECT_EQ(orphan->name(), "");
    delete orphan; // and no crash on the way out
}

// Both -1 and one past the last category are out of range. Load leaves the typed text alone, and
// neither commit nor the row's destruction sends bookChanged; the spy count after the loop covers
// both.
TEST_F(Accounts, ARowOutsideTheCategoriesNeitherReadsNorWrites) {
    QSignalSpy books(store.get(), &Store::bookChanged);
    for (const int at : {-1, int(store->book().categories.size())}) {
        BudgetRowModel row;
        row.setStore(store.get());
        row.setIndex(at);
        row.setText("55");
        row.load();
        EXPECT_EQ(row.text(), "55");
        EXPECT_EQ(row.name(), "");
        EXPECT_FALSE(row.commit());
    }
    EXPECT_EQ(books.size(), 0);
}

} // namespace
