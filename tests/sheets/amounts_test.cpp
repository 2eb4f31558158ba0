// What each editor makes of the amount texts a user may type: whether the
// confirming button is enabled, and what is stored when it is pressed.
#include "tests/sheets/sheets_fixture.h"

#include "sheets/accounteditor.h"
#include "sheets/txeditor.h"

#include <algorithm>

using namespace sheetstest;

namespace {

struct AmountCase {
    const char* label;
    const char* text;
    // TxEditor: saveable, and the magnitude stored.
    const char* tx;
    // TransferEditor: saveable, and the amount moved.
    const char* transfer;
    // AccountEditor over a starting balance of 1500: saveable, and the
    // starting balance stored.
    const char* opening;
};

// nullptr: the button stays disabled.
const AmountCase kCases[] = {
    {"Plain", "45", "45", "45", "45"},
    {"LeadingMinus", "-45", "45", nullptr, "-45"},
    {"TrailingMinus", "45-", "45", nullptr, "-45"},
    {"Parentheses", "(45)", "45", nullptr, "-45"},
    {"ThreeDecimals", "12.345", "12.345", "12.345", "12.345"},
    {"DollarsAndCommas", "$1,234.56", "1234.56", "1234.56", "1234.56"},
    {"Zero", "0", nullptr, nullptr, "0"},
    {"Empty", "", nullptr, nullptr, "0"},
    {"Blanks", "   ", nullptr, nullptr, "0"},
    {"Letters", "abc", nullptr, nullptr, nullptr},
    {"EuroSign", "\u20AC250", nullptr, nullptr, nullptr},
    // Two minus signs read as one minus cancelling the other.
    {"TwoMinus", "--450", "450", "450", "450"},
};

class Amounts : public SheetsTest, public ::testing::WithParamInterface<AmountCase> {};

} // namespace

TEST_P(Amounts, TxEditorReadsTheMagnitudeAndTakesTheSignFromTheType) {
    const AmountCase& c = GetParam();
    for (const bool income : {true, false}) {
        SCOPED_TRACE(income ? "money in" : "money out");
        TxEditorModel editor;
        editor.open(store.get(), TLSheet::newTx(income));
        const QString payee = income ? QStringLiteral("Employer") : QStringLiteral("Corner shop");
        editor.setPayee(payee);
        editor.setAmount(QString::fromUtf8(c.text));
        EXPECT_EQ(editor.canSave(), c.tx != nullptr);
        const qsizetype before = store->book().transactions.size();
        EXPECT_EQ(editor.save(), c.tx != nullptr);
        if (!c.tx) {
            EXPECT_EQ(store->book().transactions.size(), before);
            continue;
        }
        ASSERT_EQ(store->book().transactions.size(), before + 1);
        const auto& all = store->book().transactions;
        const auto t = std::find_if(all.begin(), all.end(),
                                    [&](const Transaction& x) { return x.payee == payee; });
        ASSERT_NE(t, all.end());
        EXPECT_EQ(t->amount, income ? dec(c.tx) : -dec(c.tx));
    }
}

TEST_P(Amounts, TransferEditorNeedsAnAmountAboveZeroAsTyped) {
    const AmountCase& c = GetParam();
    TransferEditorModel editor;
    editor.open(store.get(), TLSheet::transfer());
    editor.setAmount(QString::fromUtf8(c.text));
    EXPECT_EQ(editor.canSave(), c.transfer != nullptr);
    EXPECT_EQ(editor.save(), c.transfer != nullptr);
    if (!c.transfer) {
        EXPECT_TRUE(store->book().transactions.isEmpty());
        return;
    }
    EXPECT_EQ(store->balance(checking()), -dec(c.transfer));
    EXPECT_EQ(store->balance(savings()), dec(c.transfer));
}

TEST_P(Amounts, AccountEditorNeverReplacesAStartingBalanceWithAnUnreadableOne) {
    const AmountCase& c = GetParam();
    Account account = checking();
    account.opening = dec("1500");
    store->saveAccount(account);

    AccountEditorModel editor;
    editor.open(store.get(), TLSheet::editAccount(account));
    editor.setName(QStringLiteral("Renamed"));
    editor.setOpening(QString::fromUtf8(c.text));
    EXPECT_EQ(editor.canSave(), c.opening != nullptr);
    EXPECT_EQ(editor.save(), c.opening != nullptr);
    const Account stored = store->book().accounts[0];
    if (!c.opening) {
        EXPECT_EQ(stored, account);
        return;
    }
    EXPECT_EQ(stored.name, "Renamed");
    EXPECT_EQ(stored.opening, dec(c.opening));
}

INSTANTIATE_TEST_SUITE_P(Texts, Amounts, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.label); });
