// The royalty editor's and the receive-royalty sheet's models without a
// window.
#include "tests/sheets/sheets_fixture.h"

#include "sheets/royaltyeditor.h"

using namespace sheetstest;

namespace {

// Fixture with two helpers over SheetsTest's store: one saves a sample royalty and returns it, the
// other finds a royalty in the book again by id.
class RoyaltySheets : public SheetsTest {
protected:
    // Saves a quarterly royalty of 250 from the payer "PRO" into the savings account, due 20 March
    // 2026, and returns r after saveRoyalty. Tests then use its id to open sheets over it or to
    // look it up again.
    Royalty stored(RoyaltyStatus status = RoyaltyStatus::expected) {
        Royalty r{.payer = QStringLiteral("PRO"),
                  .source = RoyaltySource::pro,
                  .expectedAmount = "250"_dec,
                  .expectedDate = newYorkTime(2026, 3, 20, 9),
                  .status = status,
                  .accountID = savings().id,
                  .repeats = Repeat::quarterly};
        // Only a received royalty gets a received amount and date. For other statuses both stay at
        // their defaults, which the editor opens as an empty got text.
        if (status == RoyaltyStatus::received) {
            r.receivedAmount = "240.55"_dec;
            // The received date of 2 March comes before the expected date of 20 March.
            r.receivedDate = newYorkTime(2026, 3, 2, 9);
        }
        store->saveRoyalty(r);
        return r;
    }
    // A linear search of the book's royalties. nullopt means the royalty is no longer in the book,
    // as after deleteRoyalty.
    std::optional<Royalty> royalty(const QUuid& id) const {
        for (const Royalty& r : store->book().royalties)
            if (r.id == id) return r;
        return std::nullopt;
    }
};

} // namespace

TEST_F(RoyaltySheets, ANewRoyaltyIsExpectedInAMonthWithNoAccount) {
    RoyaltyEditorModel editor;
    editor.open(store.get(), TLSheet::newRoyalty());
    EXPECT_EQ(editor.title(), "Royalty you're expecting");
    EXPECT_FALSE(editor.canRemove());
    // Ten source choices. The index checked next selects the default among them.
    EXPECT_EQ(editor.sourceChoices().size(), 10);
    EXPECT_EQ(editor.sourceChoices()[editor.sourceIndex()], "Streaming / distributor");
    EXPECT_EQ(editor.repeatChoices()[editor.repeatIndex()], "One time");
    EXPECT_EQ(editor.expected()->instant(), newYorkTime(2026, 4, 11, 10, 0, 5));
    EXPECT_FALSE(editor.account()->id());
    EXPECT_EQ(editor.amount(), "");
    EXPECT_FALSE(editor.received());
    // Without a payer nothing can be saved, even though an empty amount is accepted.
    EXPECT_FALSE(editor.canSave());

    editor.setPayer(QStringLiteral("BMI"));
    ASSERT_TRUE(editor.canSave());
    ASSERT_TRUE(editor.save());
    ASSERT_EQ(store->book().royalties.size(), 1);
    EXPECT_EQ(store->book().royalties[0].payer, "BMI");
    // The empty amount text is stored as a default Decimal.
    EXPECT_EQ(store->book().royalties[0].expectedAmount, Decimal());
    EXPECT_FALSE(store->book().royalties[0].accountID);
    // Saving a royalty sets no status line.
    EXPECT_TRUE(store->status().isEmpty());
}

// One row of the canSave table: the status the royalty is stored with, the payer, expected-amount
// and got texts typed into the editor, and whether saving must be allowed.
struct RoyaltyCanSaveCase {
    const char* name;
    RoyaltyStatus status;
    const char* payer;
    const char* amount;
    const char* got;
    bool canSave;
};

// gtest calls this PrintTo to name a parameter in its messages, so a failing case shows its label
// rather than a dump of the struct.
void PrintTo(const RoyaltyCanSaveCase& c, std::ostream* os) {
    *os << c.name;
}

// A parameterised fixture: RoyaltySheets' helpers plus the case table below.
class RoyaltyCanSave : public RoyaltySheets,
                       public ::testing::WithParamInterface<RoyaltyCanSaveCase> {};

// An unreadable amount would overwrite what is stored with 0 or nothing.
TEST_P(RoyaltyCanSave, NeedsAPayerAndAmountsThatAreEmptyOrRead) {
    const auto& c = GetParam();
    // The royalty is stored first and opened as an edit, so a refused save can be checked against
    // an unchanged stored value.
    const Royalty r = stored(c.status);
    RoyaltyEditorModel editor;
    editor.open(store.get(), TLSheet::editRoyalty(r));
    editor.setPayer(QString::fromUtf8(c.payer));
    editor.setAmount(QString::fromUtf8(c.amount));
    // The got text is typed for every status. The UnreadableGotWhileExpected row shows canSave
    // ignores it when the royalty is not received.
    editor.setGot(QString::fromUtf8(c.got));
    EXPECT_EQ(editor.canSave(), c.canSave);
    // A refused save must also return false and leave the stored royalty equal to r in every
    // field.
    if (!c.canSave) {
        EXPECT_FALSE(editor.save());
        EXPECT_EQ(royalty(r.id), r);
    }
}

// A payer of one space counts, an empty one does not, and an empty expected amount is accepted. An
// unreadable expected amount is refused whether expected or received. An unreadable got text
// blocks saving only for a received royalty, and an empty got text is accepted there.
INSTANTIATE_TEST_SUITE_P(
    Sheets, RoyaltyCanSave,
    ::testing::Values(
        RoyaltyCanSaveCase{"Filled", RoyaltyStatus::expected, "PRO", "250", "", true},
        RoyaltyCanSaveCase{"BlankPayerCounts", RoyaltyStatus::expected, " ", "", "", true},
        RoyaltyCanSaveCase{"NoPayer", RoyaltyStatus::expected, "", "250", "", false},
        RoyaltyCanSaveCase{"EmptyAmountIsZero", RoyaltyStatus::expected, "PRO", "", "", true},
        RoyaltyCanSaveCase{"UnreadableExpected", RoyaltyStatus::expected, "PRO", "\u20AC250", "",
                           false},
        RoyaltyCanSaveCase{"UnreadableGotWhileExpected", RoyaltyStatus::disputed, "PRO", "1", "x",
                           true},
        RoyaltyCanSaveCase{"ReceivedEmptyGot", RoyaltyStatus::received, "PRO", "250", "", true},
        RoyaltyCanSaveCase{"ReceivedUnreadableGot", RoyaltyStatus::received, "PRO", "250", "O25",
                           false},
        RoyaltyCanSaveCase{"ReceivedUnreadableExpected", RoyaltyStatus::received, "PRO", "abc", "5",
                           false}),
    [](const auto& info) { return std::string(info.param.name); });

// On an expected royalty, the follow-up toggle stores the status as disputed, and a negative
// amount is stored as its magnitude: "-12.34" becomes 12.34.
TEST_F(RoyaltySheets, TheFollowUpToggleAndTheReceivedAmount) {
    const Royalty r = stored();
    RoyaltyEditorModel editor;
    editor.open(store.get(), TLSheet::editRoyalty(r));
    EXPECT_EQ(editor.title(), "Change royalty");
    EXPECT_FALSE(editor.followingUp());
    editor.setFollowingUp(true);
    editor.setAmount(QStringLiteral("-12.34"));
    ASSERT_TRUE(editor.save());
    EXPECT_EQ(royalty(r.id)->status, RoyaltyStatus::disputed);
    EXPECT_EQ(royalty(r.id)->expectedAmount, "12.34"_dec);

    // A second royalty, stored received, so its editor opens with the received fields filled.
    const Royalty got = stored(RoyaltyStatus::received);
    RoyaltyEditorModel received;
    received.open(store.get(), TLSheet::editRoyalty(got));
    EXPECT_TRUE(received.received());
    // The stored 240.55 is shown with its two decimals.
    EXPECT_EQ(received.got(), "240.55");
    received.setFollowingUp(true); // no toggle for a received royalty
    received.setGot(QStringLiteral(""));
    ASSERT_TRUE(received.save());
    // The status stays received although setFollowingUp(true) was called, and the emptied got text
    // clears the stored received amount.
    EXPECT_EQ(royalty(got.id)->status, RoyaltyStatus::received);
    EXPECT_FALSE(royalty(got.id)->receivedAmount);
}

// Both sheets are opened before the royalty is deleted. Each save then returns true so its sheet
// closes, writes nothing, and leaves its own status line ("Not saved" for the editor, "Not logged"
// for the receiver).
TEST_F(RoyaltySheets, ARoyaltyDeletedMeanwhileIsNotBroughtBack) {
    const Royalty r = stored();
    RoyaltyEditorModel editor;
    editor.open(store.get(), TLSheet::editRoyalty(r));
    ReceiveRoyaltyModel receiver;
    receiver.open(store.get(), TLSheet::receiveRoyalty(r));
    store->deleteRoyalty(r);
    EXPECT_TRUE(editor.save());
    EXPECT_TRUE(store->book().royalties.isEmpty());
    EXPECT_EQ(store->status(), "Not saved: that royalty is no longer in the book.");
    EXPECT_TRUE(receiver.save());
    EXPECT_TRUE(store->book().transactions.isEmpty());
    EXPECT_EQ(store->status(), "Not logged: that royalty is no longer in the book.");
}

// The receive sheet opens with the expected amount in two decimals (250 as "250.00") and the
// royalty's own account. Its note spells the quarterly repeat as "every 3 months".
TEST_F(RoyaltySheets, LoggingBooksItOnceIntoAnAccountThatExists) {
    const Royalty r = stored();
    ReceiveRoyaltyModel receiver;
    receiver.open(store.get(), TLSheet::receiveRoyalty(r));
    EXPECT_EQ(receiver.title(), "Royalty from PRO");
    EXPECT_EQ(receiver.amount(), "250.00");
    EXPECT_EQ(receiver.account()->id(), savings().id);
    EXPECT_EQ(receiver.note(), "It's added to your income under Royalties. The next every 3 "
                               "months statement is lined up automatically.");
    // Negative, zero, unreadable and empty amounts are all refused. Each text is streamed into the
    // failure message so the refused input is named.
    for (const char* text : {"-5", "0", "abc", ""}) {
        receiver.setAmount(QString::fromLatin1(text));
        EXPECT_FALSE(receiver.canSave()) << text;
    }
    receiver.setAmount(QStringLiteral("298.10"));
    EXPECT_TRUE(receiver.save());
    // The second save on the same sheet returns false and logs nothing more.
    EXPECT_FALSE(receiver.save());
    ASSERT_EQ(store->book().transactions.size(), 1);
    EXPECT_EQ(store->book().transactions[0].amount, "298.10"_dec);
    EXPECT_EQ(store->book().transactions[0].accountID, savings().id);
    // Two royalties after logging: the one just received and the next quarterly one.
    EXPECT_EQ(store->book().royalties.size(), 2);
    // The status line uses the logged amount with a dollar sign and two decimals.
    EXPECT_EQ(store->status(), "Logged $298.10 from PRO.");
}

// A one-time royalty expected at zero opens the receive sheet with an empty amount, which cannot
// be logged. The note drops the repeat sentence.
TEST_F(RoyaltySheets, AOneTimeRoyaltyAtZeroOpensEmpty) {
    Royalty r = stored();
    // Changed on the returned copy and saved again, so the store holds the one-time, zero version
    // under the same id.
    r.repeats = Repeat::once;
    r.expectedAmount = Decimal();
    store->saveRoyalty(r);
    ReceiveRoyaltyModel receiver;
    receiver.open(store.get(), TLSheet::receiveRoyalty(r));
    EXPECT_EQ(receiver.amount(), "");
    EXPECT_FALSE(receiver.canSave());
    EXPECT_EQ(receiver.note(), "It's added to your income under Royalties.");
}

// The account was deleted while the royalty named it: the money still
// lands in a balance (the first open account), and every transaction of
// the book belongs to an account.
TEST_F(RoyaltySheets, AStaleAccountIdIsNone) {
    Account gone{.name = QStringLiteral("Old")};
    // Saved first so the royalty can name a real account, then deleted so only a stale id is left
    // behind.
    store->saveAccount(gone);
    Royalty r = stored();
    r.accountID = gone.id;
    store->saveRoyalty(r);
    store->deleteAccount(gone);

    RoyaltyEditorModel editor;
    editor.open(store.get(), TLSheet::editRoyalty(r));
    // The editor shows no account rather than the stale id.
    EXPECT_FALSE(editor.account()->id());

    ReceiveRoyaltyModel receiver;
    receiver.open(store.get(), TLSheet::receiveRoyalty(r));
    // The receive sheet falls back on checking, the first account of the fixture's book.
    EXPECT_EQ(receiver.account()->id(), checking().id);
    ASSERT_TRUE(receiver.save());
    ASSERT_EQ(store->book().transactions.size(), 1);
    EXPECT_EQ(store->book().transactions[0].accountID, checking().id);
    // The full expected 250 is logged, since the amount was not changed.
    EXPECT_EQ(store->book().transactions[0].amount, "250"_dec);
}
