/*
 * Checks how TLSheet values identify themselves, what they carry, and whether they open as income.
 * It also checks the sidebar's Screen list and how RootState opens, replaces and closes sheets.
 * The sheet id acts as the identity: RootState compares ids to decide whether an open call changes
 * anything. Each sheet built from a record uses the one shared id below, so every expected id can
 * be written out in full.
 */
#include "ui/rootstate.h"
#include "ui/screen.h"
#include "ui/sheet.h"

#include "platform/settings.h"
#include "tests/support/decimal.h"

#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

namespace {
const QUuid recordId(QStringLiteral("{0f8a3c52-91b4-4d2e-a7c1-3e5b9d7f1a20}"));
// The id in upper case without braces, which is how record sheets spell it after their prefix.
const QString recordText = QStringLiteral("0F8A3C52-91B4-4D2E-A7C1-3E5B9D7F1A20");

// Only the id and the amount are set, so only the amount can decide how the sheet opens.
Transaction txOf(Decimal amount) {
    Transaction tx;
    tx.id = recordId;
    tx.amount = amount;
    return tx;
}
Bill bill() {
    Bill b;
    b.id = recordId;
    return b;
}
Royalty royalty() {
    Royalty r;
    r.id = recordId;
    return r;
}
Account account() {
    Account a;
    a.id = recordId;
    return a;
}

struct IdCase {
    TLSheet sheet;
    TLSheet::Case kind;
    QString id;
};
} // namespace

// Record sheets join a short prefix to the record's id, and sheets without a record have fixed
// ids; newTx spells out its flag in its id.
TEST(TLSheet, EveryCaseHasItsIdentity) {
    const QList<IdCase> cases{
        {TLSheet::newTx(true), TLSheet::Case::newTx, "txtrue"},
        {TLSheet::newTx(false), TLSheet::Case::newTx, "txfalse"},
        {TLSheet::editTx(txOf("5"_dec)), TLSheet::Case::editTx, "e" + recordText},
        {TLSheet::editBill(bill()), TLSheet::Case::editBill, "eb" + recordText},
        {TLSheet::payBill(bill()), TLSheet::Case::payBill, "pb" + recordText},
        {TLSheet::editRoyalty(royalty()), TLSheet::Case::editRoyalty, "er" + recordText},
        {TLSheet::receiveRoyalty(royalty()), TLSheet::Case::receiveRoyalty, "rr" + recordText},
        {TLSheet::editAccount(account()), TLSheet::Case::editAccount, "ea" + recordText},
        {TLSheet::transfer(), TLSheet::Case::transfer, "tr"},
        {TLSheet::newBill(), TLSheet::Case::newBill, "nb"},
        {TLSheet::newRoyalty(), TLSheet::Case::newRoyalty, "nr"},
        {TLSheet::newAccount(), TLSheet::Case::newAccount, "na"},
        {TLSheet::importCSV(), TLSheet::Case::importCSV, "csv"},
        {TLSheet::help(), TLSheet::Case::help, "help"},
    };
    for (const auto& c : cases) {
        // Names the failing case by its expected id, because the loop would otherwise report every
        // failure alike.
        SCOPED_TRACE(c.id.toStdString());
        EXPECT_EQ(c.sheet.kind(), c.kind);
        EXPECT_EQ(c.sheet.id(), c.id);
    }
}

// Only an amount above zero opens as income: "0.01" gives true, while "0", "0.00" and "-3" give
// false, whatever their scale.
TEST(TLSheet, EditingATransactionOpensByTheSignOfItsAmount) {
    const QList<std::pair<Decimal, bool>> cases{{"12.50"_dec, true},
                                                {"0.01"_dec, true},
                                                {"0"_dec, false},
                                                {"0.00"_dec, false},
                                                {"-3"_dec, false}};
    for (const auto& [amount, income] : cases) {
        SCOPED_TRACE(amount.toString());
        EXPECT_EQ(TLSheet::editTx(txOf(amount)).income(), income);
    }
    EXPECT_TRUE(TLSheet::newTx(true).income());
    EXPECT_FALSE(TLSheet::newTx(false).income());
}

TEST(TLSheet, CarriesACopyOfItsRecord) {
    Bill b = bill();
    b.name = QStringLiteral("Rent");
    const TLSheet sheet = TLSheet::payBill(b);
    // Changing the caller's bill after the sheet is built leaves the sheet's copy at "Rent".
    b.name = QStringLiteral("Changed later");
    ASSERT_TRUE(sheet.bill());
    EXPECT_EQ(sheet.bill()->name, QStringLiteral("Rent"));
    // A sheet carries only the record of its own case: a bill sheet has no transaction, and
    // newBill has no bill.
    EXPECT_FALSE(sheet.transaction());
    EXPECT_FALSE(TLSheet::newBill().bill());
}

// allCases comes in sidebar order, and fromRawValue accepts exactly the displayed title.
TEST(Screen, SidebarOrderTitlesAndLookup) {
    const QStringList titles{"Dashboard", "Transactions", "Bills",   "Royalties",
                             "Calendar",  "Reports",      "Accounts"};
    const auto all = Screen::allCases();
    ASSERT_EQ(all.size(), titles.size());
    for (int i = 0; i < titles.size(); ++i) {
        EXPECT_EQ(Screen::title(all[i]), titles[i]);
        EXPECT_EQ(Screen::fromRawValue(titles[i]), all[i]);
    }
    // The case named register_ answers to "Transactions"; its lower-case name and an empty string
    // match nothing.
    EXPECT_EQ(Screen::fromRawValue("Transactions"), Screen::Value::register_);
    EXPECT_FALSE(Screen::fromRawValue("register"));
    EXPECT_FALSE(Screen::fromRawValue("transactions"));
    EXPECT_FALSE(Screen::fromRawValue(""));
}

TEST(RootState, OpensReplacesAndClosesSheets) {
    RootState root;
    int changes = 0;
    // Counts sheetChanged, so the test can show which calls change anything.
    QObject::connect(&root, &RootState::sheetChanged, [&] { ++changes; });
    EXPECT_FALSE(root.sheetOpen());
    EXPECT_EQ(root.screen(), Screen::Value::dashboard);

    root.open(TLSheet::newTx(true));
    EXPECT_EQ(root.sheetId(), "txtrue");
    root.open(TLSheet::newTx(true)); // the same sheet again: nothing to redraw
    EXPECT_EQ(changes, 1);
    // Opening a different id replaces the open sheet and emits one more change.
    root.open(TLSheet::transfer());
    EXPECT_EQ(root.sheetId(), "tr");
    EXPECT_EQ(changes, 2);
    root.done();
    EXPECT_FALSE(root.sheetOpen());
    EXPECT_EQ(root.sheetId(), QString());
    // A second done with nothing open emits nothing, so the count stays at three: two opens and
    // one close.
    root.done();
    EXPECT_EQ(changes, 3);
}

// An edit sheet for a transaction of kind transfer is dropped, whether or not a sheet is open; the
// same record as an expense opens normally.
TEST(RootState, NeverOpensTheTransactionEditorOnATransferLeg) {
    RootState root;
    Transaction leg = txOf("-40"_dec);
    leg.kind = TxKind::transfer;
    root.open(TLSheet::editTx(leg));
    EXPECT_FALSE(root.sheetOpen());

    // Nor does it replace a sheet that is open.
    root.open(TLSheet::newTx(false));
    root.open(TLSheet::editTx(leg));
    EXPECT_EQ(root.sheetId(), "txfalse");

    leg.kind = TxKind::expense;
    root.open(TLSheet::editTx(leg));
    EXPECT_EQ(root.sheetId(), "e" + recordText);
}

TEST(RootState, FirstRunOpensHelpOnceAndRecordsItFirst) {
    QTemporaryDir dir;
    // Settings are backed by a file in a throwaway folder, and the second block reopens that file.
    Settings settings(dir.filePath("defaults.ini"));
    {
        RootState root;
        QString welcomedWhenOpened;
        // Reads the flag at the moment the sheet opens, which shows that "welcomed" is already
        // stored when the help sheet appears.
        QObject::connect(&root, &RootState::sheetChanged,
                         [&] { welcomedWhenOpened = settings.value("welcomed").toString(); });
        root.appeared(&settings);
        EXPECT_EQ(root.sheetId(), "help");
        EXPECT_EQ(welcomedWhenOpened, "true");
    }
    {
        // A fresh Settings object on the same file sees "welcomed", so the second appearance opens
        // no sheet.
        Settings again(dir.filePath("defaults.ini"));
        RootState root;
        root.appeared(&again);
        EXPECT_FALSE(root.sheetOpen());
    }
}
