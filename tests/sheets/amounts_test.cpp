// What each editor makes of the amount texts a user may type: whether the
// confirming button is enabled, and what is stored when it is pressed.
#include "tests/sheets/sheets_fixture.h"

#include "sheets/accounteditor.h"
#include "sheets/txeditor.h"

#include <algorithm>
#include <optional>

using namespace sheetstest;

namespace {

// One typed text and, for each editor, what it stores. nullopt means the button stays disabled and
// nothing is written.
struct AmountCase {
    const char* label;
    const char* text;
    // TxEditor: saveable, and the magnitude stored.
    std::optional<Decimal> tx;
    // TransferEditor: saveable, and the amount moved.
    std::optional<Decimal> transfer;
    // AccountEditor over a starting balance of 1500: saveable, and the
    // starting balance stored.
    std::optional<Decimal> opening;
};

// None: the button stays disabled.
const AmountCase kCases[] = {
    {"Plain", "45", "45"_dec, "45"_dec, "45"_dec},
    {"LeadingMinus", "-45", "45"_dec, std::nullopt, "-45"_dec},
    {"TrailingMinus", "45-", "45"_dec, std::nullopt, "-45"_dec},
    {"Parentheses", "(45)", "45"_dec, std::nullopt, "-45"_dec},
    // A cent is the smallest amount a person types.
    {"ThreeDecimals", "12.345", std::nullopt, std::nullopt, std::nullopt},
    {"DollarsAndCommas", "$1,234.56", "1234.56"_dec, "1234.56"_dec, "1234.56"_dec},
    {"Zero", "0", std::nullopt, std::nullopt, "0"_dec},
    {"Empty", "", std::nullopt, std::nullopt, "0"_dec},
    {"Blanks", "   ", std::nullopt, std::nullopt, "0"_dec},
    {"Letters", "abc", std::nullopt, std::nullopt, std::nullopt},
    {"EuroSign", "\u20AC250", std::nullopt, std::nullopt, std::nullopt},
    // Two minus signs read as one minus cancelling the other.
    {"TwoMinus", "--450", "450"_dec, "450"_dec, "450"_dec},
};

// Each kCases row runs every TEST_P below as its own test, named by its label.
class Amounts : public SheetsTest, public ::testing::WithParamInterface<AmountCase> {};

} // namespace

TEST_P(Amounts, TxEditorReadsTheMagnitudeAndTakesTheSignFromTheType) {
    const AmountCase& c = GetParam();
    // Both types run. The sign comes from the type, not the text: "-45" as money in stores +45,
    // and as money out stores -45.
    for (const bool income : {true, false}) {
        SCOPED_TRACE(income ? "money in" : "money out");
        TxEditorModel editor;
        editor.open(store.get(), TLSheet::newTx(income));
        const QString payee = income ? QStringLiteral("Employer") : QStringLiteral("Corner shop");
        editor.setPayee(payee);
        editor.setAmount(QString::fromUtf8(c.text));
        EXPECT_EQ(editor.canSave(), c.tx.has_value());
        // The count is taken first, to show that an unreadable text adds nothing.
        const qsizetype before = store->book().transactions.size();
        EXPECT_EQ(editor.save(), c.tx.has_value());
        if (!c.tx) {
            EXPECT_EQ(store->book().transactions.size(), before);
            continue;
        }
        ASSERT_EQ(store->book().transactions.size(), before + 1);
        const auto& all = store->book().transactions;
        // The row is found by payee, since each pass uses its own payee; the order of the
        // transaction list is not relied on.
        const auto t = std::find_if(all.begin(), all.end(),
                                    [&](const Transaction& x) { return x.payee == payee; });
        ASSERT_NE(t, all.end());
        EXPECT_EQ(t->amount, income ? *c.tx : -*c.tx);
    }
}

// A transfer refuses any sign as well as zero, as the LeadingMinus, Parentheses and Zero rows
// show.
TEST_P(Amounts, TransferEditorNeedsAnAmountAboveZeroAsTyped) {
    const AmountCase& c = GetParam();
    TransferEditorModel editor;
    editor.open(store.get(), TLSheet::transfer());
    editor.setAmount(QString::fromUtf8(c.text));
    EXPECT_EQ(editor.canSave(), c.transfer.has_value());
    EXPECT_EQ(editor.save(), c.transfer.has_value());
    if (!c.transfer) {
        EXPECT_TRUE(store->book().transactions.isEmpty());
        return;
    }
    // The amount leaves checking and arrives in savings, so the two balances are its negative and
    // positive. "$1,234.56" gives -1234.56 and 1234.56.
    EXPECT_EQ(store->balance(checking()), -*c.transfer);
    EXPECT_EQ(store->balance(savings()), *c.transfer);
}

TEST_P(Amounts, AccountEditorNeverReplacesAStartingBalanceWithAnUnreadableOne) {
    const AmountCase& c = GetParam();
    Account account = checking();
    // A starting balance of 1500 is stored first, so an unreadable text can be seen to leave it.
    // Empty or blank text stores zero instead.
    account.opening = "1500"_dec;
    store->saveAccount(account);

    AccountEditorModel editor;
    editor.open(store.get(), TLSheet::editAccount(account));
    editor.setName(QStringLiteral("Renamed"));
    editor.setOpening(QString::fromUtf8(c.text));
    EXPECT_EQ(editor.canSave(), c.opening.has_value());
    EXPECT_EQ(editor.save(), c.opening.has_value());
    const Account stored = store->book().accounts[0];
    if (!c.opening) {
        // The whole account is compared, so the rename is also dropped when the amount does not
        // read.
        EXPECT_EQ(stored, account);
        return;
    }
    EXPECT_EQ(stored.name, "Renamed");
    EXPECT_EQ(stored.opening, *c.opening);
}

INSTANTIATE_TEST_SUITE_P(Texts, Amounts, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.label); });
