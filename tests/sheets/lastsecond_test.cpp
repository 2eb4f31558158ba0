// What a sheet makes half a second before a month ends: the money file keeps
// whole seconds and a month ends at its last whole second, so the record
// must be stamped in whole seconds too, or it would be in no month until a
// restart cut it down.
#include "tests/sheets/sheets_fixture.h"

#include "sheets/billeditor.h"
#include "sheets/royaltyeditor.h"
#include "sheets/txeditor.h"

using namespace sheetstest;

namespace {

struct LastSecondCase {
    const char* name;
    // Makes the record with the sheet that makes it, from the clock's now.
    void (*make)(Store* store);
};

void PrintTo(const LastSecondCase& c, std::ostream* os) {
    *os << c.name;
}

void newTransaction(Store* store, bool income) {
    TxEditorModel editor;
    editor.open(store, TLSheet::newTx(income));
    editor.setAmount(QStringLiteral("12.5"));
    editor.setPayee(QStringLiteral("Corner shop"));
    ASSERT_TRUE(editor.save());
}

const LastSecondCase kCases[] = {
    {"MoneyIn", [](Store* store) { newTransaction(store, true); }},
    {"MoneyOut", [](Store* store) { newTransaction(store, false); }},
    {"Transfer",
     [](Store* store) {
         TransferEditorModel editor;
         editor.open(store, TLSheet::transfer());
         editor.setAmount(QStringLiteral("40"));
         ASSERT_TRUE(editor.save());
     }},
    {"PayBill",
     [](Store* store) {
         store->saveBill(Bill{.name = QStringLiteral("Rent"),
                              .amount = "900"_dec,
                              .due = newYorkTime(2026, 3, 31, 9)});
         PayBillModel payer;
         payer.open(store, TLSheet::payBill(store->book().bills[0]));
         ASSERT_TRUE(payer.save());
     }},
    {"ReceiveRoyalty",
     [](Store* store) {
         store->saveRoyalty(Royalty{.payer = QStringLiteral("PRO"),
                                    .expectedAmount = "250"_dec,
                                    .expectedDate = newYorkTime(2026, 3, 30, 9)});
         ReceiveRoyaltyModel receiver;
         receiver.open(store, TLSheet::receiveRoyalty(store->book().royalties[0]));
         ASSERT_TRUE(receiver.save());
     }},
};

class LastSecond : public SheetsTest, public ::testing::WithParamInterface<LastSecondCase> {
protected:
    // What the screens show of a month.
    struct Figures {
        Decimal income;
        Decimal spending;
        QList<qint64> counts; // transactions of each account in the month
        bool operator==(const Figures&) const = default;
    };
    static Figures figures(const Store& s, const DateRange& month) {
        Figures f{s.income(month), s.spending(month), {}};
        for (const AccountTotals& t : s.accountTotals(month))
            f.counts.append(t.count);
        return f;
    }
};

TEST_P(LastSecond, ARecordMadeHalfASecondBeforeTheMonthEndsStaysInIt) {
    clock.setNow(newYorkTime(2026, 3, 31, 23, 59, 59, 500));
    const DateRange march = store->monthRange();
    ASSERT_EQ(march.end, newYorkTime(2026, 3, 31, 23, 59, 59));
    GetParam().make(store.get());
    ASSERT_FALSE(store->book().transactions.isEmpty());
    for (const Transaction& t : store->book().transactions)
        EXPECT_EQ(t.date, march.end) << t.payee.toStdString();
    const Figures before = figures(*store, march);
    qint64 counted = 0;
    for (const qint64 count : before.counts)
        counted += count;
    EXPECT_EQ(counted, store->book().transactions.size());

    // The next start reads the money file.
    const Book book = store->book();
    store.reset();
    store = std::make_unique<Store>(settings, owner, notifications,
                                    tmp.filePath(QStringLiteral("data")));
    EXPECT_EQ(store->book().transactions, book.transactions);
    EXPECT_EQ(store->book().bills, book.bills);
    EXPECT_EQ(store->book().royalties, book.royalties);
    EXPECT_EQ(figures(*store, march), before);
}

INSTANTIATE_TEST_SUITE_P(Sheets, LastSecond, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
