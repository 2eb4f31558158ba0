// The Royalties screen's figures and lists, computed from the store without
// a window.
#include "tests/screens/screens_fixture.h"

#include "screens/royalties.h"
#include "ui/rootstate.h"

using namespace screenstest;

namespace {

// This builds a royalty with only payer, expected amount and expected date set, so its status and
// source stay at their defaults.
Royalty expected(const char* payer, const QDateTime& when, Decimal amount = "100"_dec) {
    Royalty r;
    r.payer = QString::fromUtf8(payer);
    r.expectedAmount = amount;
    r.expectedDate = when;
    return r;
}

// Every received royalty is expected at noon on 15 January 2026. Either its received date or its
// received amount may be missing, which the tests below use for the undated row and the
// amount-less rows.
Royalty received(const char* payer, std::optional<QDateTime> when, std::optional<Decimal> amount,
                 Decimal expectedAmount = "100"_dec) {
    Royalty r = expected(payer, newYorkTime(2026, 1, 15, 12), expectedAmount);
    r.status = RoyaltyStatus::received;
    r.receivedDate = when;
    r.receivedAmount = amount;
    return r;
}

class Royalties : public ScreensTest {
protected:
    // The model is bound to the fixture's store once, at construction. Every test then fills the
    // store and calls settle() before reading the model.
    Royalties() { model.setStore(store.get()); }

    // This reads one role of every row as text, so boolean roles come out as "true" or "false".
    QStringList column(KeyedListModel* list, const char* role) const {
        QStringList out;
        for (const QVariantMap& row : list->rows())
            out.append(row.value(QLatin1String(role)).toString());
        return out;
    }

    RoyaltiesModel model;
};

// With nothing stored, the totals still read "$0.00" rather than being empty. The year in the
// label comes from the pinned clock.
TEST_F(Royalties, AnEmptyBookShowsItsEmptyForms) {
    EXPECT_EQ(model.receivedLabel(), "Received in 2026");
    EXPECT_EQ(model.receivedThisYear(), "$0.00");
    EXPECT_EQ(model.stillExpected(), "$0.00");
    EXPECT_EQ(model.expected()->count(), 0);
    EXPECT_EQ(model.received()->count(), 0);
    EXPECT_EQ(model.payers()->count(), 0);
}

// The expected list runs oldest expected date first. A royalty counts as late only if its expected
// date is before 00:00 today, so 23:59 yesterday is LATE and 00:00 today is not. The disputed
// royalty shows FOLLOWING UP instead of LATE.
TEST_F(Royalties, LateFromTheStartOfTodayAndFollowingUpWins) {
    // Today is 11 March, 10:00.
    Royalty yesterday = expected("SoundExchange", newYorkTime(2026, 3, 10, 23, 59));
    yesterday.period = "Q4 2025";
    Royalty early = expected("ASCAP", newYorkTime(2026, 3, 11, 0, 0));
    early.work = "Night Drive";
    early.source = RoyaltySource::pro;
    Royalty late = expected("Label", newYorkTime(2026, 3, 11, 23, 59));
    Royalty disputed = expected("Publisher", newYorkTime(2026, 2, 1, 12));
    disputed.status = RoyaltyStatus::disputed;
    disputed.source = RoyaltySource::publisher;
    for (const Royalty& r : {yesterday, early, late, disputed})
        store->saveRoyalty(r);
    settle();

    // The title is the payer, followed by " — " and the work when one is set.
    EXPECT_EQ(column(model.expected(), "title"),
              QStringList({"Publisher", "SoundExchange", "ASCAP — Night Drive", "Label"}));
    // The detail joins the source's label, the expected date and the period when set, then the
    // flag. A royalty with no source set reads as "Streaming / distributor".
    EXPECT_EQ(column(model.expected(), "detail"),
              QStringList({"Publishing · expected Feb 1, 2026 · FOLLOWING UP",
                           "Streaming / distributor · expected Mar 10, 2026 · Q4 2025 · LATE",
                           "Performance (PRO) · expected Mar 11, 2026",
                           "Streaming / distributor · expected Mar 11, 2026"}));
    EXPECT_EQ(column(model.expected(), "flagged"), QStringList({"true", "true", "false", "false"}));
    // Following up still counts as expected.
    EXPECT_EQ(model.stillExpected(), "$400.00");
}

// Received rows run newest received date first. The two rows with equal dates keep the order they
// were saved in, and the undated row comes last.
TEST_F(Royalties, ReceivedNewestFirstWithUndatedLastAndNeverCounted) {
    store->saveRoyalty(received("Old", newYorkTime(2026, 1, 2, 12), "10"_dec));
    store->saveRoyalty(received("Undated", std::nullopt, "500"_dec));
    store->saveRoyalty(received("Tie A", newYorkTime(2026, 2, 2, 12), "20"_dec));
    store->saveRoyalty(received("Tie B", newYorkTime(2026, 2, 2, 12), "30"_dec));
    store->saveRoyalty(received("Last year", newYorkTime(2025, 12, 31, 23, 59), "40"_dec));
    settle();

    EXPECT_EQ(column(model.received(), "title"),
              QStringList({"Tie A", "Tie B", "Old", "Last year", "Undated"}));
    // The undated one shows its expected date.
    EXPECT_EQ(column(model.received(), "dateText"),
              QStringList({"Feb 2", "Feb 2", "Jan 2", "Dec 31", "Jan 15"}));
    // Only received dates in 2026 count: 10 + 20 + 30 = 60. The undated 500 and last year's 40 are
    // left out of the total and out of the payers.
    EXPECT_EQ(model.receivedThisYear(), "$60.00");
    EXPECT_EQ(column(model.payers(), "name"), QStringList({"Tie B", "Tie A", "Old"}));
    EXPECT_EQ(column(model.payers(), "totalText"), QStringList({"$30.00", "$20.00", "$10.00"}));
}

// The note is the received amount minus the expected one, signed and written as money. A missing
// amount counts as 0, which gives -$100.00. The note is empty when the two are equal or when
// nothing above zero was expected.
TEST_F(Royalties, TheDifferenceNoteComparesWithAnExpectedAmountAboveZero) {
    struct Case {
        const char* payer;
        std::optional<Decimal> amount;
        Decimal expectedAmount;
        const char* note;
        bool above;
        const char* amountText;
    };
    const Case cases[] = {
        {"More", "112"_dec, "100"_dec, "+$12.00 vs expected", true, "$112.00"},
        {"Less", "99.99"_dec, "100"_dec, "-$0.01 vs expected", false, "$99.99"},
        {"Missing", std::nullopt, "100"_dec, "-$100.00 vs expected", false, "$0.00"},
        {"Same", "100.00"_dec, "100"_dec, "", false, "$100.00"},
        {"Nothing expected", "50"_dec, "0"_dec, "", true, "$50.00"},
        {"Nothing at all", std::nullopt, "0"_dec, "", false, "$0.00"},
    };
    // Each a day older than the one before, so the list keeps this order.
    int day = 28;
    for (const Case& c : cases)
        store->saveRoyalty(
            received(c.payer, newYorkTime(2026, 2, day--, 12), c.amount, c.expectedAmount));
    settle();
    ASSERT_EQ(model.received()->count(), int(std::size(cases)));
    for (int i = 0; i < int(std::size(cases)); ++i) {
        SCOPED_TRACE(cases[i].payer);
        const QVariantMap row = model.received()->rows()[i];
        EXPECT_EQ(row.value("note").toString(), cases[i].note);
        // Without a note there is no side for it to be on.
        if (*cases[i].note) {
            EXPECT_EQ(row.value("noteAbove").toBool(), cases[i].above);
        }
        EXPECT_EQ(row.value("amountText").toString(), cases[i].amountText);
    }
}

TEST_F(Royalties, SixtyReceivedAreListedButEveryOneCounts) {
    // Sixty-one royalties of $1 are saved an hour apart on 1 January, with works numbered 0 to 60.
    // The list keeps the newest 60, from "60" down to "1", so work "0" is the one left out. Both
    // totals still count all 61.
    for (int i = 0; i < 61; ++i) {
        Royalty r =
            received("Distributor", newYorkTime(2026, 1, 1, 12).addSecs(3600LL * i), "1"_dec);
        r.work = QString::number(i);
        store->saveRoyalty(r);
    }
    settle();
    ASSERT_EQ(model.received()->count(), 60);
    EXPECT_EQ(column(model.received(), "title").first(), "Distributor — 60");
    EXPECT_EQ(column(model.received(), "title").last(), "Distributor — 1");
    EXPECT_EQ(model.receivedThisYear(), "$61.00");
    EXPECT_EQ(column(model.payers(), "totalText"), QStringList({"$61.00"}));
}

// Payers are grouped by exact payer text, so "BMI", "bmi" and "BMI " stay apart. BMI's two
// payments add up to $20.00. A payer with no received amount is listed at $0.00, and a payer from
// 2025 is left out.
TEST_F(Royalties, PayersAreThisYearsExactNamesLargestFirst) {
    store->saveRoyalty(received("BMI", newYorkTime(2026, 1, 5, 12), "10"_dec));
    store->saveRoyalty(received("bmi", newYorkTime(2026, 1, 6, 12), "15"_dec));
    store->saveRoyalty(received("BMI ", newYorkTime(2026, 1, 7, 12), "1"_dec));
    store->saveRoyalty(received("BMI", newYorkTime(2026, 2, 5, 12), "10"_dec));
    store->saveRoyalty(received("Nothing came", newYorkTime(2026, 2, 6, 12), std::nullopt));
    store->saveRoyalty(received("Old", newYorkTime(2025, 6, 1, 12), "1000"_dec));
    settle();
    EXPECT_EQ(column(model.payers(), "name"), QStringList({"BMI", "bmi", "BMI ", "Nothing came"}));
    EXPECT_EQ(column(model.payers(), "totalText"),
              QStringList({"$20.00", "$15.00", "$1.00", "$0.00"}));
}

// The payers and the yearly total hold only this year, while the received list keeps the 2025 row.
TEST_F(Royalties, OnlyEarlierYearsLeaveThePayersEmptyButTheListFull) {
    store->saveRoyalty(received("Old", newYorkTime(2025, 6, 1, 12), "1000"_dec));
    settle();
    EXPECT_EQ(model.payers()->count(), 0);
    EXPECT_EQ(model.receivedThisYear(), "$0.00");
    EXPECT_EQ(column(model.received(), "title"), QStringList({"Old"}));
}

// The row's id is taken before the royalty changes in the store. The edit sheet then receives the
// changed work, which shows that the action looks the royalty up when the user acts. It does not
// use a copy taken when the list was built.
TEST_F(Royalties, RowActionsFindTheRoyaltyWhenTheUserActs) {
    RootState nav;
    Royalty r = expected("ASCAP", newYorkTime(2026, 3, 20, 12));
    store->saveRoyalty(r);
    settle();
    const QString id = column(model.expected(), "rowId").first();

    Royalty changed = r;
    changed.work = "Changed since";
    store->saveRoyalty(changed);
    ASSERT_TRUE(model.editRoyalty(&nav, id));
    EXPECT_EQ(nav.sheet().kind(), TLSheet::Case::editRoyalty);
    EXPECT_EQ(nav.sheet().royalty()->work, "Changed since");
    ASSERT_TRUE(model.receiveRoyalty(&nav, id));
    EXPECT_EQ(nav.sheet().kind(), TLSheet::Case::receiveRoyalty);
    nav.done();

    // Once the royalty is deleted, each action on its id returns false. After nav.done(), the last
    // check shows that the failed edit left no sheet open.
    ASSERT_TRUE(model.deleteRoyalty(id));
    settle();
    EXPECT_EQ(model.expected()->count(), 0);
    EXPECT_TRUE(store->book().royalties.isEmpty());
    EXPECT_FALSE(model.deleteRoyalty(id));
    EXPECT_FALSE(model.editRoyalty(&nav, id));
    EXPECT_FALSE(nav.sheetOpen());
}

} // namespace

// The one list the screen shows: the expected rows, the heading, then the
// received rows, each carrying every role.
TEST_F(Royalties, TheListHoldsExpectedThenTheHeadingThenReceived) {
    // The two expected rows run by expected date, then one heading row comes before the received
    // rows. The heading has empty title, amount and note. Every row, the heading included, carries
    // the same ten roles. Its rowId values match those in the separate expected and received
    // lists.
    store->saveRoyalty(expected("ASCAP", newYorkTime(2026, 3, 20, 12)));
    store->saveRoyalty(received("BMI", newYorkTime(2026, 2, 1, 12), "120"_dec));
    store->saveRoyalty(expected("DistroKid", newYorkTime(2026, 3, 25, 12)));
    settle();
    EXPECT_EQ(column(model.list(), "kind"),
              QStringList({"expected", "expected", "heading", "received"}));
    EXPECT_EQ(column(model.list(), "title"), QStringList({"ASCAP", "DistroKid", "", "BMI"}));
    EXPECT_EQ(column(model.list(), "amountText"),
              QStringList({"$100.00", "$100.00", "", "$120.00"}));
    EXPECT_EQ(column(model.list(), "note"), QStringList({"", "", "", "+$20.00 vs expected"}));
    const QList<QVariantMap> rows = model.list()->rows();
    for (const QVariantMap& row : rows)
        EXPECT_EQ(row.size(), 10);
    EXPECT_EQ(rows[0].value("rowId"), model.expected()->rows()[0].value("rowId"));
    EXPECT_EQ(rows[3].value("rowId"), model.received()->rows()[0].value("rowId"));

    // With nothing at all, the heading alone.
    store->setBook(Book{});
    settle();
    EXPECT_EQ(column(model.list(), "kind"), QStringList({"heading"}));
}
