// The bill editor's and the pay-bill sheet's models without a window.
#include "tests/sheets/sheets_fixture.h"

#include "sheets/billeditor.h"

using namespace sheetstest;

namespace {

// Adds helpers for a stored bill, a lookup by id and an id whose account is gone.
class BillSheets : public SheetsTest {
protected:
    // A monthly bill paid from checking, stored.
    Bill stored(const char* name = "Rent") {
        // A monthly bill due five days after the pinned day, paid from checking.
        Bill b{.name = QString::fromUtf8(name),
               .amount = "1200"_dec,
               .due = newYorkTime(2026, 3, 16, 9),
               .repeats = Repeat::monthly,
               .accountID = checking().id,
               .website = QStringLiteral("example.com/pay")};
        store->saveBill(b);
        return b;
    }
    // Reads the stored copy; nullopt once the bill is deleted.
    std::optional<Bill> bill(const QUuid& id) const {
        for (const Bill& b : store->book().bills)
            if (b.id == id) return b;
        return std::nullopt;
    }
    // Deletes an account that bills may still name (no transactions use it).
    QUuid deletedAccount() {
        Account gone{.name = QStringLiteral("Old card")};
        // The account is added and then deleted; with no transactions it can go. Its id lives on
        // for bills to name.
        store->saveAccount(gone);
        store->deleteAccount(gone);
        EXPECT_FALSE(store->account(gone.id));
        return gone.id;
    }
};

} // namespace

TEST_F(BillSheets, ANewBillStartsAWeekOnMonthlyFromTheFirstAccount) {
    BillEditorModel editor;
    editor.open(store.get(), TLSheet::newBill());
    EXPECT_EQ(editor.title(), "New bill");
    EXPECT_FALSE(editor.canRemove());
    EXPECT_EQ(editor.amount(), "");
    // A new bill is due a week after the pinned time (the pay sheet's date), at the same time of
    // day.
    EXPECT_EQ(editor.due()->instant(), newYorkTime(2026, 3, 18, 10, 0, 5));
    EXPECT_EQ(editor.repeatChoices()[editor.repeatIndex()], "Monthly");
    EXPECT_EQ(editor.categoryChoices()[editor.categoryIndex()], "Bills & Utilities");
    EXPECT_EQ(editor.account()->id(), checking().id);
    EXPECT_EQ(editor.remindText(), "Remind me 3 days before (and on the day)");
    // Transfer is not offered as a bill category.
    EXPECT_FALSE(editor.categoryChoices().contains("Transfer"));
    EXPECT_TRUE(editor.history().isEmpty());

    editor.setName(QStringLiteral("Water"));
    // Parentheses give the magnitude: a bill stores 45.12, not -45.12.
    editor.setAmount(QStringLiteral("(45.12)"));
    editor.pickRepeat(4); // Every 3 months
    EXPECT_TRUE(editor.save());
    // The second save returns false, so only one bill is added.
    EXPECT_FALSE(editor.save());
    ASSERT_EQ(store->book().bills.size(), 1);
    const Bill& b = store->book().bills[0];
    EXPECT_EQ(b.name, "Water");
    EXPECT_EQ(b.amount, "45.12"_dec);
    EXPECT_EQ(b.repeats, Repeat::quarterly);
    EXPECT_EQ(b.accountID, checking().id);
    // Unlike saving an account, saving a bill sets a status line that names it.
    EXPECT_EQ(store->status(), "Saved bill Water.");
}

// A name and an amount typed into a new bill, and whether Save is enabled.
struct BillCanSaveCase {
    const char* name;
    const char* billName;
    const char* amount;
    bool canSave;
};

// Gives the test output the case name instead of the struct's bytes.
void PrintTo(const BillCanSaveCase& c, std::ostream* os) {
    *os << c.name;
}

class BillCanSave : public BillSheets, public ::testing::WithParamInterface<BillCanSaveCase> {};

TEST_P(BillCanSave, NeedsANameAndAnAmountThatReads) {
    const auto& c = GetParam();
    BillEditorModel editor;
    editor.open(store.get(), TLSheet::newBill());
    editor.setName(QString::fromUtf8(c.billName));
    editor.setAmount(QString::fromUtf8(c.amount));
    EXPECT_EQ(editor.canSave(), c.canSave);
}

// Zero reads and counts here, unlike in the transaction editor. A blank name counts; only an empty
// one does not.
INSTANTIATE_TEST_SUITE_P(Sheets, BillCanSave,
                         ::testing::Values(BillCanSaveCase{"Filled", "Rent", "1,200.00", true},
                                           BillCanSaveCase{"ZeroReads", "Rent", "0", true},
                                           BillCanSaveCase{"BlankNameCounts", "  ", "5", true},
                                           BillCanSaveCase{"NoName", "", "5", false},
                                           BillCanSaveCase{"EmptyAmount", "Rent", "", false},
                                           BillCanSaveCase{"UnreadableAmount", "Rent", "\u20AC250",
                                                           false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BillSheets, TheStepperWritesOnlyWhenStepped) {
    Bill b = stored();
    // A reminder outside the stepper's range is shown as it is and kept through a save that
    // changes only the note.
    b.remindDays = 45; // outside what the stepper offers
    store->saveBill(b);
    BillEditorModel editor;
    editor.open(store.get(), TLSheet::editBill(b));
    EXPECT_EQ(editor.remindText(), "Remind me 45 days before (and on the day)");
    // Already above the top of the range, so the stepper offers no more.
    EXPECT_FALSE(editor.canRemindMore());
    editor.setNote(QStringLiteral("acct 12"));
    ASSERT_TRUE(editor.save());
    EXPECT_EQ(bill(b.id)->remindDays, 45);
    EXPECT_EQ(bill(b.id)->note, "acct 12");

    BillEditorModel again;
    again.open(store.get(), TLSheet::editBill(*bill(b.id)));
    // Stepping down from 45 lands on the top of the range, 30, not on 44. Twenty-nine more steps
    // reach 1.
    again.stepRemind(-1); // back into the range
    EXPECT_EQ(again.remindDays(), 30);
    for (int i = 0; i < 29; ++i)
        again.stepRemind(-1);
    EXPECT_EQ(again.remindText(), "Remind me 1 day before (and on the day)");
    again.stepRemind(-1);
    again.stepRemind(-1);
    // Two steps from 1 stop at 0, which is the floor.
    EXPECT_EQ(again.remindText(), "Remind me 0 days before (and on the day)");
    EXPECT_FALSE(again.canRemindFewer());
    ASSERT_TRUE(again.save());
    EXPECT_EQ(bill(b.id)->remindDays, 0);
}

TEST_F(BillSheets, EditingKeepsHistoryFinishedAndAnUnlistedCategory) {
    Bill b = stored();
    b.repeats = Repeat::once;
    b.active = false;
    b.category = QStringLiteral("My own");
    // Fifteen payments, with day i and amount 10 × i.
    for (int i = 1; i <= 15; ++i)
        b.history.append(
            Bill::Payment{newYorkTime(2025, 1, i, 12), "10"_dec * i, newYorkTime(2025, 1, i, 12)});
    store->saveBill(b);

    BillEditorModel editor;
    editor.open(store.get(), TLSheet::editBill(b));
    EXPECT_EQ(editor.title(), "Change bill");
    EXPECT_TRUE(editor.canRemove());
    EXPECT_EQ(editor.amount(), "1200.00");
    // A category missing from the choices gives index -1, yet the save keeps it.
    EXPECT_EQ(editor.categoryIndex(), -1);
    const QVariantList history = editor.history();
    // The sheet shows the latest 12 payments, newest first: payment 15 ($150.00) down to payment
    // 4.
    ASSERT_EQ(history.size(), 12);
    EXPECT_EQ(history.first().toMap()["date"].toString(), "Jan 15, 2025");
    EXPECT_EQ(history.first().toMap()["amount"].toString(), "$150.00");
    EXPECT_EQ(history.last().toMap()["date"].toString(), "Jan 4, 2025");

    // Picking Monthly does not make the finished bill active again.
    editor.pickRepeat(3);
    ASSERT_TRUE(editor.save());
    const Bill saved = *bill(b.id);
    EXPECT_FALSE(saved.active);
    // All 15 payments are stored unchanged, though only 12 were shown.
    EXPECT_EQ(saved.history, b.history);
    EXPECT_EQ(saved.category, "My own");
    EXPECT_EQ(saved.repeats, Repeat::monthly);
}

TEST_F(BillSheets, ABillDeletedMeanwhileIsNotBroughtBack) {
    const Bill b = stored();
    BillEditorModel editor;
    // Both sheets open before the bill is deleted. Their saves then return true but write nothing,
    // and the status says why.
    editor.open(store.get(), TLSheet::editBill(b));
    PayBillModel payer;
    payer.open(store.get(), TLSheet::payBill(b));
    store->deleteBill(b);

    editor.setName(QStringLiteral("Rent 2"));
    EXPECT_TRUE(editor.save());
    EXPECT_TRUE(store->book().bills.isEmpty());
    EXPECT_EQ(store->status(), "Not saved: that bill is no longer in the book.");
    EXPECT_TRUE(payer.save());
    EXPECT_TRUE(store->book().transactions.isEmpty());
    EXPECT_EQ(store->status(), "Not paid: that bill is no longer in the book.");
}

TEST_F(BillSheets, DeleteBillRemovesItAtOnce) {
    const Bill b = stored();
    BillEditorModel editor;
    editor.open(store.get(), TLSheet::editBill(b));
    // The second remove returns false; the bill is already gone.
    EXPECT_TRUE(editor.remove());
    EXPECT_FALSE(editor.remove());
    EXPECT_TRUE(store->book().bills.isEmpty());
}

TEST_F(BillSheets, PayingBooksTheMagnitudeOnceAndMovesTheBillOn) {
    const Bill b = stored();
    PayBillModel payer;
    payer.open(store.get(), TLSheet::payBill(b));
    EXPECT_EQ(payer.title(), "Pay Rent");
    // The pay sheet starts from the bill's amount and account, on the pinned day.
    EXPECT_EQ(payer.amount(), "1200.00");
    EXPECT_EQ(payer.date()->instant(), newYorkTime(2026, 3, 11, 10, 0, 5));
    EXPECT_EQ(payer.account()->id(), checking().id);
    // For a monthly bill, the note names the next due day, one month on.
    EXPECT_EQ(payer.note(), "Next one will be due Apr 16, 2026.");
    EXPECT_TRUE(payer.canSave());
    payer.setAmount(QStringLiteral("abc"));
    EXPECT_FALSE(payer.canSave());
    // A minus sign is read as the magnitude, and the payment is booked as money out: -980.50.
    payer.setAmount(QStringLiteral("-980.50"));
    // Row 1 of the account choice is savings.
    payer.account()->pick(1);
    // A double press pays once.
    EXPECT_TRUE(payer.save());
    EXPECT_FALSE(payer.save());
    ASSERT_EQ(store->book().transactions.size(), 1);
    EXPECT_EQ(store->book().transactions[0].amount, "-980.50"_dec);
    EXPECT_EQ(store->book().transactions[0].accountID, savings().id);
    EXPECT_EQ(bill(b.id)->history.size(), 1);
    // The due day moves one month on at the same time of day, and one payment joins the history.
    EXPECT_EQ(bill(b.id)->due, newYorkTime(2026, 4, 16, 9));
    EXPECT_EQ(store->status(), "Paid Rent: $980.50.");
}

TEST_F(BillSheets, AOneTimeBillSaysItWillBeFinished) {
    Bill b = stored();
    b.repeats = Repeat::once;
    store->saveBill(b);
    PayBillModel payer;
    payer.open(store.get(), TLSheet::payBill(b));
    // Paying a one-time bill marks it finished, and the note says so.
    EXPECT_EQ(payer.note(), "This is a one-time bill, so it will be marked finished.");
}

// An account deleted while the bill still names it: the sheets start with
// none, and the pay sheet starts from the first account instead.
TEST_F(BillSheets, AStaleAccountIdIsNone) {
    Bill b = stored();
    // The bill now names an account that no longer exists.
    b.accountID = deletedAccount();
    store->saveBill(b);

    BillEditorModel editor;
    editor.open(store.get(), TLSheet::editBill(b));
    EXPECT_FALSE(editor.account()->id());
    EXPECT_EQ(editor.account()->index(), -1);
    ASSERT_TRUE(editor.save());
    // The save writes a null account rather than the stale id.
    EXPECT_FALSE(bill(b.id)->accountID);

    PayBillModel payer;
    payer.open(store.get(), TLSheet::payBill(b));
    // A payment needs an account, so the pay sheet falls back to the first one.
    EXPECT_EQ(payer.account()->id(), checking().id);

    // With no account left, Mark paid cannot run.
    Book book = store->book();
    book.accounts.clear();
    // With no accounts in the book, the choice is empty and Save stays disabled.
    store->setBook(book);
    PayBillModel none;
    none.open(store.get(), TLSheet::payBill(b));
    EXPECT_FALSE(none.account()->id());
    EXPECT_FALSE(none.canSave());
}

// A typed text and the address billWebsite makes of it.
struct WebsiteCase {
    const char* name;
    const char* text;
    const char* url; // "" for no key
};

void PrintTo(const WebsiteCase& c, std::ostream* os) {
    *os << c.name;
}

class Website : public ::testing::TestWithParam<WebsiteCase> {};

TEST_P(Website, OnlyAnHttpOrHttpsAddressWithAHost) {
    const auto& c = GetParam();
    // billWebsite returns a QUrl, compared here as text; an empty string means no usable address.
    EXPECT_EQ(billWebsite(QString::fromUtf8(c.text)).toString(), QString::fromUtf8(c.url));
}

// A text without a scheme gets https, and a capital scheme is lowercased. Look-alike, script and
// file schemes are refused, as are blanks and a missing host. A port and path are kept.
INSTANTIATE_TEST_SUITE_P(
    Sheets, Website,
    ::testing::Values(WebsiteCase{"NoScheme", "example.com", "https://example.com"},
                      WebsiteCase{"Http", "http://x", "http://x"},
                      WebsiteCase{"CapitalScheme", "HTTPS://x", "https://x"},
                      WebsiteCase{"LookAlikeScheme", "httpx://x", ""},
                      WebsiteCase{"DashScheme", "http-evil:payload", ""},
                      WebsiteCase{"HttpAsAHostName", "httpfoo", "https://httpfoo"},
                      WebsiteCase{"Script", "javascript:x", ""},
                      WebsiteCase{"LocalFile", "file:///etc/passwd", ""},
                      WebsiteCase{"Empty", "", ""}, WebsiteCase{"Blanks", "   ", ""},
                      WebsiteCase{"HostAndPort", "example.com:8080/pay",
                                  "https://example.com:8080/pay"},
                      WebsiteCase{"NoHost", "https:///path", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BillSheets, TheWebsiteKeyShowsTheTextAsStored) {
    Bill b = stored();
    PayBillModel payer;
    payer.open(store.get(), TLSheet::payBill(b));
    // The title shows the text as stored, while the link gets https.
    EXPECT_EQ(payer.websiteTitle(), "Open example.com/pay to pay");
    EXPECT_EQ(payer.websiteUrl(), QUrl("https://example.com/pay"));
    b.website = QStringLiteral("javascript:alert(1)");
    PayBillModel unsafe;
    unsafe.open(store.get(), TLSheet::payBill(b));
    // A refused address leaves the title empty.
    EXPECT_EQ(unsafe.websiteTitle(), "");
}
