// The Transactions screen's model without a window: the filters and their
// summary, the row changes a change of the book turns into, the row actions
// and the CSV export with its safeguards.
#include "tests/screens/screens_fixture.h"

#include "screens/register.h"
#include "screens/rows.h"
#include "ui/rootstate.h"

#include "book/money.h"

#include "tests/support/fakesavechooser.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSignalSpy>

#include <functional>
#include <memory>
#include <optional>

using namespace screenstest;

namespace {

class Register : public ScreensTest {
protected:
    Register() { model.setStore(store.get()); }

    QStringList payees() const {
        QStringList out;
        for (const Transaction& t : model.rows())
            out.append(t.payee);
        return out;
    }
    QStringList shownPayees() const {
        QStringList out;
        for (int r = 0; r < model.rowCount(); ++r)
            out.append(model.data(model.index(r), RegisterModel::PayeeRole).toString());
        return out;
    }
    QString role(int row, RegisterModel::Role role) const {
        return model.data(model.index(row), role).toString();
    }
    // The ids of the rows shown, against the store's own order.
    void expectRowsMatchTheBook() const {
        QStringList shown, stored;
        for (int r = 0; r < model.rowCount(); ++r)
            shown.append(role(r, RegisterModel::IdRole));
        for (const Transaction& t : store->book().transactions)
            stored.append(t.id.toString(QUuid::WithoutBraces));
        EXPECT_EQ(shown, stored);
    }

    RegisterModel model;
};

// A book for the filters: two open accounts and a closed one, money in and
// out on both sides of the month's bounds, an amount of zero and texts
// with blanks.
class Filters : public Register {
protected:
    Filters() {
        store->saveAccount(Account{.name = "Closed", .archived = true});
        const auto put = [this](const char* payee, Decimal amount, const QDateTime& date,
                                int account, const char* category, const char* note = "") {
            Transaction t = tx(payee, amount, date,
                               amount.sign() > 0 ? TxKind::deposit : TxKind::expense, account);
            t.category = QString::fromUtf8(category);
            t.note = QString::fromUtf8(note);
            store->add(t);
        };
        put("Parent fee", "-30"_dec, newYorkTime(2026, 3, 5, 12), 0, "Kids");
        put("Salary", "2000"_dec, newYorkTime(2026, 3, 1, 0, 0, 0), 0, "Salary");
        put("Zero", "0"_dec, newYorkTime(2026, 3, 6, 12), 1, "Other");
        put("Last second", "-5"_dec, newYorkTime(2026, 3, 31, 23, 59, 59), 0, "Other");
        put("Next month", "-7"_dec, newYorkTime(2026, 4, 1, 0, 0, 0), 0, "Other");
        put("Old", "-9"_dec, newYorkTime(2026, 2, 28, 23, 59, 59), 2, "Other", "two  blanks");
        put("Rent", "-1200"_dec, newYorkTime(2026, 2, 1, 12), 1, "Housing");
        model.refresh();
    }
};

using Flow = RegisterModel::Flow;

void narrow(RegisterModel& m, int account, Flow flow, bool month, const char* search) {
    m.setAccountIndex(account);
    m.setFlow(flow);
    m.setMonthOnly(month);
    m.setSearch(QString::fromUtf8(search));
}

struct FilterCase {
    const char* name;
    int account;
    Flow flow;
    bool month;
    const char* search;
    QStringList payees;
};

} // namespace

TEST_F(Filters, NarrowTheStoredOrderInEveryCombination) {
    const QList<FilterCase> cases{
        {"all",
         0,
         Flow::All,
         false,
         "",
         {"Next month", "Last second", "Zero", "Parent fee", "Salary", "Old", "Rent"}},
        {"money in", 0, Flow::MoneyIn, false, "", {"Salary"}},
        // Zero is neither in nor out.
        {"money out",
         0,
         Flow::MoneyOut,
         false,
         "",
         {"Next month", "Last second", "Parent fee", "Old", "Rent"}},
        // The month's first instant and last second are in; the next
        // month's first instant and the previous month's last second are not.
        {"this month", 0, Flow::All, true, "", {"Last second", "Zero", "Parent fee", "Salary"}},
        {"one account", 2, Flow::All, false, "", {"Zero", "Rent"}},
        {"a closed account", 3, Flow::All, false, "", {"Old"}},
        {"search inside words", 0, Flow::All, false, "rent", {"Parent fee", "Rent"}},
        {"search ignores case", 0, Flow::All, false, "RENT", {"Parent fee", "Rent"}},
        {"search the category", 0, Flow::All, false, "housing", {"Rent"}},
        {"search the note", 0, Flow::All, false, "blanks", {"Old"}},
        // Not trimmed: blanks match only blanks.
        {"a trailing blank", 0, Flow::All, false, "rent ", {"Parent fee"}},
        {"two blanks", 0, Flow::All, false, "  ", {"Old"}},
        {"one blank", 0, Flow::All, false, " ", {"Next month", "Last second", "Parent fee", "Old"}},
        {"no match", 0, Flow::All, false, "zzz", {}},
        {"never across two fields", 0, Flow::All, false, "feekids", {}},
        {"everything at once", 1, Flow::MoneyOut, true, "e", {"Last second", "Parent fee"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        narrow(model, c.account, c.flow, c.month, c.search);
        settle();
        EXPECT_EQ(model.accountIndex(), c.account);
        EXPECT_EQ(payees(), c.payees);
        EXPECT_EQ(shownPayees(), c.payees);
        EXPECT_EQ(model.linesText(), QString::number(c.payees.size()) + " lines");
    }
}

// Typing narrows from the previous hits; each step must list exactly what a
// fresh search for the same text lists, also after the book changed between
// two keys and when a key takes a character away.
TEST_F(Filters, SearchTypedKeyByKeyListsWhatAFreshSearchLists) {
    const auto fresh = [this](const QString& text) {
        RegisterModel other;
        other.setStore(store.get());
        other.setSearch(text);
        other.refresh();
        QStringList out;
        for (const Transaction& t : other.rows())
            out.append(t.payee);
        return out;
    };
    const auto type = [&](const QStringList& steps) {
        for (const QString& text : steps) {
            SCOPED_TRACE(text.toStdString());
            model.setSearch(text);
            model.refresh();
            EXPECT_EQ(payees(), fresh(text));
        }
    };
    type({"e", "en", "ent", "rent", "rent ", "rent", "re", "r", " ", "  ", " b", "ho", "hou"});
    EXPECT_EQ(payees(), QStringList({"Rent"}));

    // A new transaction that holds the text, added while it is typed.
    model.setSearch("hou");
    model.refresh();
    Transaction t = tx("Houseplants", "-4"_dec, newYorkTime(2026, 3, 2, 12));
    t.category = QStringLiteral("Garden");
    store->add(t);
    type({"hous", "house"});
    EXPECT_EQ(payees(), QStringList({"Houseplants"}));
}

// A random book against the plain definition: a line passes when its
// lower-cased payee, category or note holds the lower-cased search, and the
// sums add the exact amounts, also those finer than a cent. Once with texts
// of one byte a character (one of them, the Kelvin sign, only once
// lower-cased), once with characters past 255 all through the book, once
// with the first of them only late in it.
TEST_F(Register, RandomBooksListAndAddUpWhatThePlainDefinitionDoes) {
    const QStringList latin{"Gro", "cer", "ies", "CAF", "é",    "É",
                            "e",   " ",   "  ",  "x",   "rent", "\u212A"};
    const QStringList wide{"Ł", "ódź", "☕", "ŁÓDŹ", "ç"};
    const QStringList queries{"g",   "gr", "gro",  "é",  "É",    "cafÉ", " ",   "  ", "e e", "ł",
                              "ódź", "☕",  "rent", "xx", "ies ", "ç",    "zzz", "k",  "xk"};
    const struct {
        const char* name;
        quint32 seed;
        int wideFrom; // the first transaction that may hold them; -1 for none
    } cases[] = {{"one byte a character", 3, -1},
                 {"characters past 255", 7, 0},
                 {"characters past 255 from the 500th transaction", 11, 500}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QRandomGenerator random(c.seed);
        int index = 0;
        const auto text = [&] {
            QString out;
            const int parts = random.bounded(6);
            const bool withWide = c.wideFrom >= 0 && index >= c.wideFrom;
            for (int i = 0; i < parts; ++i) {
                const QStringList& from = withWide && random.bounded(4) == 0 ? wide : latin;
                out += from[random.bounded(from.size())];
            }
            return out;
        };
        Book book = store->book();
        book.transactions.clear();
        const Decimal amounts[] = {"-12.5"_dec, "3"_dec,     "-0.005"_dec, "1.001"_dec,
                                   "0"_dec,     "-7.25"_dec, "100"_dec};
        for (int i = 0; i < 600; ++i) {
            index = i;
            Transaction t =
                tx("", amounts[random.bounded(7)], newYorkTime(2026, 3, 1 + i % 28, 12));
            // Mostly whole cents; now and then a finer amount.
            if (random.bounded(10) != 0 && t.amount.scale() > 2) t.amount = "-1"_dec;
            t.payee = text();
            t.category = text();
            t.note = text();
            book.transactions.append(t);
        }
        store->setBook(book);
        for (const QString& query : queries) {
            SCOPED_TRACE(query.toStdString());
            model.setSearch(query);
            model.refresh();
            const QString lowered = query.toLower();
            QStringList expected;
            Decimal in, out;
            for (const Transaction& t : store->book().transactions) {
                if (!t.payee.toLower().contains(lowered) &&
                    !t.category.toLower().contains(lowered) && !t.note.toLower().contains(lowered))
                    continue;
                expected.append(t.id.toString(QUuid::WithoutBraces));
                if (t.amount.sign() > 0) in += t.amount;
                if (t.amount.sign() < 0) out += t.amount;
            }
            QStringList shown;
            for (int r = 0; r < model.rowCount(); ++r)
                shown.append(role(r, RegisterModel::IdRole));
            EXPECT_EQ(shown, expected);
            EXPECT_EQ(model.summaryText(), "In " + Money::s(in) + "   Out " + Money::s(-out));
        }
    }
}

TEST_F(Filters, SummaryAddsUpTheLinesThatPass) {
    EXPECT_EQ(model.linesText(), "7 lines");
    EXPECT_EQ(model.summaryText(), "In $2,000.00   Out $1,251.00");
    model.setFlow(RegisterModel::Flow::MoneyIn);
    model.refresh();
    EXPECT_EQ(model.linesText(), "1 lines");
    EXPECT_EQ(model.summaryText(), "In $2,000.00   Out $0.00");
    model.setSearch("zzz");
    model.refresh();
    EXPECT_EQ(model.linesText(), "0 lines");
    EXPECT_EQ(model.summaryText(), "In $0.00   Out $0.00");
}

TEST_F(Filters, AccountPickerOffersEveryAccountAndRowsNameTheirAccountOnlyForAll) {
    EXPECT_EQ(model.accountChoices(),
              QStringList({"All accounts", "Main checking", "Savings", "Closed"}));
    EXPECT_TRUE(model.showAccount());
    EXPECT_EQ(role(0, RegisterModel::SubRole), "Other · Main checking");
    model.setAccountIndex(1);
    model.refresh();
    EXPECT_FALSE(model.showAccount());
    EXPECT_EQ(role(0, RegisterModel::SubRole), "Other");
    EXPECT_EQ(role(0, RegisterModel::DateTextRole), "Apr 1");
    EXPECT_EQ(role(0, RegisterModel::AmountTextRole), "-$7.00");
    EXPECT_EQ(role(0, RegisterModel::BelowZeroRole), "true");

    // The chosen account is gone from the book: the picker shows nothing,
    // and the filter keeps its id, whose transactions are still there.
    Book book = store->book();
    book.accounts.removeAt(0);
    store->setBook(book);
    model.refresh();
    EXPECT_EQ(model.accountChoices(), QStringList({"All accounts", "Savings", "Closed"}));
    EXPECT_EQ(model.accountIndex(), -1);
    EXPECT_EQ(model.count(), 4);
    model.setAccountIndex(0);
    model.refresh();
    EXPECT_EQ(model.count(), 7);
}

TEST_F(Register, ABookChangeChangesRowsInPlaceAndKeepsTheirPlaces) {
    for (int day = 1; day <= 6; ++day)
        add(tx(QByteArray("Shop ") + QByteArray::number(day), "-1"_dec,
               newYorkTime(2026, 3, day, 12)));
    store->transfer(accounts()[0].id, accounts()[1].id, "40"_dec, newYorkTime(2026, 2, 20, 12), {});
    model.refresh();
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy updated(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy summaries(&model, &RegisterModel::summaryChanged);

    // Mark: the same rows, updated.
    const QString shop3 = role(3, RegisterModel::IdRole);
    EXPECT_EQ(role(3, RegisterModel::MarkTitleRole), "Mark as pending");
    ASSERT_TRUE(model.toggleCleared(shop3));
    settle();
    EXPECT_EQ(role(3, RegisterModel::MarkTitleRole), "Mark as cleared");
    EXPECT_EQ(role(3, RegisterModel::PendingRole), "true");
    EXPECT_EQ(removed.size() + inserted.size() + resets.size(), 0);
    EXPECT_GE(updated.size(), 1);

    // Deleting one leg of a transfer removes both rows.
    const QString leg = role(6, RegisterModel::IdRole);
    EXPECT_EQ(role(6, RegisterModel::IsTransferRole), "true");
    ASSERT_TRUE(model.remove(leg));
    settle();
    EXPECT_EQ(model.count(), 6);
    EXPECT_EQ(removed.size(), 1);
    EXPECT_EQ(resets.size(), 0);
    expectRowsMatchTheBook();

    // An add (two assignments) inserts one row, computed once.
    summaries.clear();
    add(tx("Newest", "-2"_dec, newYorkTime(2026, 3, 10, 12)));
    settle();
    EXPECT_EQ(summaries.size(), 1);
    EXPECT_EQ(inserted.size(), 1);
    EXPECT_EQ(inserted.first().at(1).toInt(), 0);
    EXPECT_EQ(resets.size(), 0);
    expectRowsMatchTheBook();

    // A re-dated transaction stays where it was until the next sort moves
    // it; the others keep their places.
    Transaction old = *RecordActions::transaction(*store, role(5, RegisterModel::IdRole));
    old.date = newYorkTime(2026, 3, 11, 9);
    store->update(old);
    settle();
    expectRowsMatchTheBook();
    add(tx("Another", "-3"_dec, newYorkTime(2026, 1, 1, 12)));
    settle();
    EXPECT_EQ(resets.size(), 0);
    expectRowsMatchTheBook();
    EXPECT_EQ(shownPayees().first(), "Shop 2");
}

// Records changed in place, under every kind of filter: the rows, what
// each shows and the summary are what a fresh listing of the book gives,
// whether the change keeps a record in the rows, out of them, or moves it
// across (a new amount, account, date, payee or mark). A change that keeps
// the rows redraws only the changed one.
TEST_F(Register, ChangesInPlaceShowWhatAFreshListingShows) {
    QRandomGenerator random(5);
    const QStringList payees{"Coffee", "Rent", "Cafe", "Book shop"};
    const Decimal amounts[] = {"-4.5"_dec, "12"_dec, "-0.001"_dec, "0"_dec, "-120"_dec};
    const auto someDate = [&] {
        return newYorkTime(2026, 2 + random.bounded(2), 1 + random.bounded(28), 12);
    };
    for (int i = 0; i < 40; ++i) {
        Transaction t =
            tx("", amounts[random.bounded(5)], someDate(), TxKind::expense, random.bounded(2));
        t.payee = payees[random.bounded(payees.size())];
        add(t);
    }
    const struct {
        const char* name;
        int account;
        Flow flow;
        bool month;
        const char* search;
    } filters[] = {
        {"everything", 0, Flow::All, false, ""},   {"one account", 2, Flow::All, false, ""},
        {"money in", 0, Flow::MoneyIn, false, ""}, {"this month", 0, Flow::All, true, ""},
        {"a search", 0, Flow::All, false, "caf"},  {"all four", 1, Flow::MoneyOut, true, "o"},
    };
    const auto listing = [this](const RegisterModel& m) {
        QStringList out{m.summaryText()};
        for (int r = 0; r < m.rowCount(); ++r) {
            QStringList row;
            for (int role = RegisterModel::IdRole; role <= RegisterModel::MarkTitleRole; ++role)
                row.append(m.data(m.index(r), role).toString());
            out.append(row.join('|'));
        }
        return out;
    };
    int redrawnAlone = 0;
    for (const auto& f : filters) {
        SCOPED_TRACE(f.name);
        narrow(model, f.account, f.flow, f.month, f.search);
        model.refresh();
        QSignalSpy updated(&model, &QAbstractItemModel::dataChanged);
        for (int step = 0; step < 30; ++step) {
            SCOPED_TRACE(step);
            const QList<Transaction>& all = store->book().transactions;
            Transaction t = all[random.bounded(int(all.size()))];
            switch (random.bounded(5)) {
            case 0:
                t.amount = amounts[random.bounded(5)];
                break;
            case 1:
                t.accountID = accounts()[random.bounded(2)].id;
                break;
            case 2:
                t.date = someDate();
                break;
            case 3:
                t.payee = payees[random.bounded(payees.size())];
                break;
            default:
                t.cleared = !t.cleared;
            }
            const QStringList before = listing(model);
            updated.clear();
            ASSERT_TRUE(store->update(t));
            settle();
            RegisterModel fresh;
            fresh.setStore(store.get());
            narrow(fresh, f.account, f.flow, f.month, f.search);
            fresh.refresh();
            const QStringList after = listing(model);
            ASSERT_EQ(after, listing(fresh));
            if (before.size() != after.size()) continue;
            // The same rows: only the changed one is redrawn.
            int row = -1;
            for (int r = 0; r < model.rowCount(); ++r)
                if (QUuid(role(r, RegisterModel::IdRole)) == t.id) row = r;
            if (row < 0) {
                EXPECT_EQ(updated.size(), 0);
                continue;
            }
            ASSERT_EQ(updated.size(), 1);
            EXPECT_EQ(updated[0].at(0).toModelIndex().row(), row);
            EXPECT_EQ(updated[0].at(1).toModelIndex().row(), row);
            ++redrawnAlone;
        }
    }
    EXPECT_GT(redrawnAlone, 40);
}

// Once per turn, the rows there were take the new lines in place, the
// surplus goes from the end or the rest comes at the end, and the list is
// told to show them from the first; also when the old and the new rows
// overlap.
TEST_F(Register, AFilterChangeListsAnew) {
    add(tx("A", "-1"_dec, newYorkTime(2026, 3, 1, 12)));
    add(tx("B", "-2"_dec, newYorkTime(2026, 3, 2, 12)));
    add(tx("C", "3"_dec, newYorkTime(2026, 3, 3, 12), TxKind::deposit));
    model.refresh();
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy updated(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy anew(&model, &RegisterModel::listedAnew);
    model.setFlow(RegisterModel::Flow::MoneyOut);
    model.setSearch("a");
    EXPECT_EQ(removed.size() + inserted.size() + updated.size() + anew.size(), 0);
    settle();
    // C B A to A: the first row becomes A, the other two go.
    ASSERT_EQ(removed.size(), 1);
    EXPECT_EQ(removed[0].at(1).toInt(), 1);
    EXPECT_EQ(removed[0].at(2).toInt(), 2);
    EXPECT_EQ(inserted.size(), 0);
    ASSERT_EQ(updated.size(), 1);
    EXPECT_EQ(updated[0].at(0).toModelIndex().row(), 0);
    EXPECT_EQ(updated[0].at(1).toModelIndex().row(), 0);
    EXPECT_EQ(anew.size(), 1);
    EXPECT_EQ(payees(), QStringList({"A"}));
    EXPECT_EQ(shownPayees(), payees());

    // A key that lets the same lines pass leaves the rows alone.
    updated.clear();
    model.setSearch("a ");
    model.setSearch("a");
    settle();
    model.setFlow(RegisterModel::Flow::All);
    model.setFlow(RegisterModel::Flow::MoneyOut);
    settle();
    EXPECT_EQ(removed.size(), 1);
    EXPECT_EQ(inserted.size(), 0);
    EXPECT_EQ(updated.size(), 0);
    EXPECT_EQ(anew.size(), 1);
    EXPECT_EQ(payees(), QStringList({"A"}));
    // The same line for its own account: it drops the account's name.
    EXPECT_EQ(role(0, RegisterModel::SubRole), "Groceries \u00B7 Main checking");
    model.setAccountIndex(1);
    settle();
    EXPECT_EQ(removed.size() + inserted.size(), 1);
    EXPECT_EQ(updated.size(), 1);
    EXPECT_EQ(role(0, RegisterModel::SubRole), "Groceries");

    // Nothing passes, then everything again: the rows come at the end.
    model.setSearch("zzz");
    settle();
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(removed.size(), 2);
    model.setAccountIndex(0);
    model.setFlow(RegisterModel::Flow::All);
    model.setSearch({});
    settle();
    ASSERT_EQ(inserted.size(), 1);
    EXPECT_EQ(inserted[0].at(1).toInt(), 0);
    EXPECT_EQ(inserted[0].at(2).toInt(), 2);
    EXPECT_EQ(payees(), QStringList({"C", "B", "A"}));
    expectRowsMatchTheBook();

    // From three rows to two different ones: both updated, one removed.
    updated.clear();
    model.setFlow(RegisterModel::Flow::MoneyOut);
    settle();
    EXPECT_EQ(removed.size(), 3);
    ASSERT_EQ(updated.size(), 1);
    EXPECT_EQ(updated[0].at(1).toModelIndex().row(), 1);
    EXPECT_EQ(payees(), QStringList({"B", "A"}));
    EXPECT_EQ(shownPayees(), payees());
}

TEST_F(Register, RowActionsActOnTheStoredRecord) {
    const Transaction t = add(tx("Grocer", "-20"_dec, newYorkTime(2026, 3, 2, 12)));
    model.refresh();
    const QString id = role(0, RegisterModel::IdRole);

    // Changed behind the list's back: the mark keeps the change.
    Transaction changed = t;
    changed.payee = QStringLiteral("Grocer (renamed)");
    store->update(changed);
    ASSERT_TRUE(model.toggleCleared(id));
    EXPECT_EQ(store->book().transactions.first().payee, "Grocer (renamed)");
    EXPECT_FALSE(store->book().transactions.first().cleared);

    RootState nav;
    ASSERT_TRUE(model.openTransaction(&nav, id));
    EXPECT_EQ(nav.sheet().kind(), TLSheet::Case::editTx);
    EXPECT_FALSE(nav.sheet().transaction()->cleared);

    ASSERT_TRUE(model.remove(id));
    EXPECT_TRUE(store->book().transactions.isEmpty());
    EXPECT_FALSE(model.remove(id));
    EXPECT_FALSE(model.toggleCleared(id));
}

// ---- Export ----------------------------------------------------------------

namespace {

class Export : public Register {
protected:
    Export() {
        model.setChooser(&chooser);
        add(tx("Grocer", "-20"_dec, newYorkTime(2026, 3, 2, 12)));
        add(tx("Client", "100"_dec, newYorkTime(2026, 3, 3, 12), TxKind::deposit));
        store->setStatus(QStringLiteral("Before"));
        model.refresh();
    }

    QString out(const QString& name) const { return tmp.filePath(QStringLiteral("out/") + name); }
    void choose(const QString& path, bool asked = false) {
        chooser.choice = SaveFileChooser::Choice{path, asked};
    }
    static QByteArray read(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    static void write(const QString& path, const QByteArray& bytes) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    FakeSaveFileChooser chooser;
};

} // namespace

TEST_F(Export, OffersTheNameAndTypeAndSavesTheWholeBook) {
    QDir().mkpath(tmp.filePath("out"));
    model.setSearch("client");
    model.refresh();
    ASSERT_EQ(model.count(), 1);
    choose(out("Tillora transactions.csv"));
    model.exportCSV();
    ASSERT_EQ(chooser.requests.size(), 1);
    EXPECT_EQ(chooser.requests[0].proposedName, "Tillora transactions.csv");
    EXPECT_EQ(chooser.requests[0].suffix, "csv");
    EXPECT_EQ(chooser.requests[0].typeName, "Comma-separated text");
    EXPECT_EQ(store->status(), "Saved Tillora transactions.csv.");
    EXPECT_EQ(read(out("Tillora transactions.csv")).count('\n'), 3); // header and both
    EXPECT_TRUE(chooser.questions.isEmpty());
}

TEST_F(Export, CancellingSaysNothing) {
    chooser.choice.reset();
    model.exportCSV();
    EXPECT_EQ(store->status(), "Before");
}

TEST_F(Export, ANameWithoutTheSuffixGetsIt) {
    QDir().mkpath(tmp.filePath("out"));
    const QList<std::pair<QString, QString>> cases{
        {"report", "report.csv"}, {"report.txt", "report.txt.csv"}, {"Report.CSV", "Report.CSV"}};
    for (const auto& [chosen, saved] : cases) {
        SCOPED_TRACE(chosen.toStdString());
        choose(out(chosen));
        model.exportCSV();
        EXPECT_EQ(store->status(), "Saved " + saved + ".");
        EXPECT_TRUE(QFile::exists(out(saved)));
        if (chosen != saved) {
            EXPECT_FALSE(QFile::exists(out(chosen)));
        }
    }
}

TEST_F(Export, AnExistingFileIsReplacedOnlyWhenTheUserSaysSo) {
    write(out("old.csv"), "keep me");
    // Qt's own dialog did not ask: the question comes, and No keeps the file.
    choose(out("old.csv"), false);
    chooser.replace = false;
    model.exportCSV();
    EXPECT_EQ(chooser.questions, QStringList({out("old.csv")}));
    EXPECT_EQ(read(out("old.csv")), "keep me");
    EXPECT_EQ(store->status(), "Before");

    chooser.replace = true;
    model.exportCSV();
    EXPECT_TRUE(read(out("old.csv")).startsWith("Date,Account,"));
    EXPECT_EQ(store->status(), "Saved old.csv.");

    // A desktop dialog that asked about exactly this file is not asked again.
    chooser.questions.clear();
    choose(out("old.csv"), true);
    model.exportCSV();
    EXPECT_TRUE(chooser.questions.isEmpty());

    // It asked about "old", not about "old.csv", which the suffix made.
    choose(out("old"), true);
    chooser.replace = false;
    write(out("old.csv"), "keep me");
    model.exportCSV();
    EXPECT_EQ(chooser.questions, QStringList({out("old.csv")}));
    EXPECT_EQ(read(out("old.csv")), "keep me");
}

TEST_F(Export, NothingIsWrittenIntoTheApplicationFolder) {
    const QString dir = store->dir();
    const QString moneyFile = dir + "/tillora.json";
    const QByteArray before = read(moneyFile);
    ASSERT_NE(before, "<missing>");
    QDir().mkpath(tmp.filePath("out"));
    ASSERT_TRUE(QFile::link(dir, tmp.filePath("out/linked folder")));
    ASSERT_TRUE(QFile::link(moneyFile, tmp.filePath("out/linked.csv")));
    const QStringList targets{
        moneyFile,
        dir + "/Backups/mine.csv",
        dir + "/Backups/../tillora.json",
        tmp.filePath("out/linked folder/tillora.json"),
        tmp.filePath("out/linked folder/new.csv"),
        tmp.filePath("out/linked.csv"),
        dir + "/",
    };
    chooser.replace = true;
    for (const QString& target : targets) {
        SCOPED_TRACE(target.toStdString());
        store->setStatus("Before");
        choose(target, true);
        model.exportCSV();
        EXPECT_EQ(store->status(), "Could not save: that folder holds Tillora's money file and "
                                   "its backups. Choose another folder.");
        EXPECT_TRUE(chooser.questions.isEmpty());
    }
    EXPECT_EQ(read(moneyFile), before);
    EXPECT_FALSE(QFile::exists(dir + "/Backups/mine.csv"));
    EXPECT_FALSE(QFile::exists(dir + "/new.csv"));
}

// Said in the status line, and on the screen that asked, until the next
// export.
TEST_F(Export, AFailedWriteSaysWhy) {
    choose(tmp.filePath("no such folder/out.csv"));
    model.exportCSV();
    EXPECT_TRUE(store->status().startsWith("Could not save: ")) << store->status().toStdString();
    EXPECT_GT(store->status().size(), QStringLiteral("Could not save: ").size());
    EXPECT_EQ(model.exportProblem(), store->status());

    QDir().mkpath(tmp.filePath("out"));
    choose(out("fine.csv"));
    model.exportCSV();
    EXPECT_EQ(store->status(), "Saved fine.csv.");
    EXPECT_EQ(model.exportProblem(), "");
}

namespace {

// A save dialog that waits, as a real one does, until the test answers it
// or makes it go.
class WaitingSaveFileChooser final : public SaveFileChooser {
public:
    std::function<void(std::optional<Choice>)> chosen;
    std::function<void(bool)> replaced;

    void choose(const Request&, std::function<void(std::optional<Choice>)> done) override {
        chosen = std::move(done);
    }
    void confirmReplace(const QString&, std::function<void(bool)> done) override {
        replaced = std::move(done);
    }
};

} // namespace

// The dialog can go with the screen that showed it before the user answers
// it, or the screen can go while its dialog stays up: the export is then
// written, or the user told that nothing was, once.
TEST_F(Export, AnExportWhoseDialogOrScreenGoesIsWrittenOrToldSo) {
    write(out("old.csv"), "keep me");
    const QString told = "Could not save: the save dialog closed before it was answered.";
    using Screen = std::unique_ptr<RegisterModel>;
    using Dialog = std::unique_ptr<WaitingSaveFileChooser>;
    struct Row {
        const char* name;
        std::function<void(Screen&, Dialog&)> act;
        QString status;
        const char* written; // the file that is there afterwards, or none
    };
    const Row rows[] = {
        {"the dialog goes before a file is chosen", [](Screen&, Dialog& dialog) { dialog.reset(); },
         told, nullptr},
        {"the dialog goes while it asks before a file is replaced",
         [this](Screen&, Dialog& dialog) {
             dialog->chosen(SaveFileChooser::Choice{out("old.csv"), false});
             ASSERT_TRUE(dialog->replaced);
             dialog.reset();
         },
         told, nullptr},
        {"the screen goes, then the dialog is answered",
         [this](Screen& screen, Dialog& dialog) {
             screen.reset();
             dialog->chosen(SaveFileChooser::Choice{out("new.csv"), false});
         },
         "Saved new.csv.", "new.csv"},
        {"the dialog is answered, then goes",
         [this](Screen&, Dialog& dialog) {
             dialog->chosen(SaveFileChooser::Choice{out("new.csv"), false});
             dialog.reset();
         },
         "Saved new.csv.", "new.csv"},
        // The desktop's own dialog stays up when its chooser goes with the
        // screen, and its question with it.
        {"the chooser goes, its question stays and is answered",
         [this](Screen& screen, Dialog& dialog) {
             const auto question = dialog->chosen;
             screen.reset();
             dialog.reset();
             question(SaveFileChooser::Choice{out("new.csv"), false});
         },
         "Saved new.csv.", "new.csv"},
        {"the chooser goes, its question stays and is answered with a file that is there",
         [this](Screen&, Dialog& dialog) {
             const auto question = dialog->chosen;
             dialog.reset();
             question(SaveFileChooser::Choice{out("old.csv"), false});
         },
         "Could not save: \u201Cold.csv\u201D already exists.", nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QFile::remove(out("new.csv"));
        store->setStatus(QStringLiteral("Before"));
        auto dialog = std::make_unique<WaitingSaveFileChooser>();
        auto screen = std::make_unique<RegisterModel>();
        screen->setStore(store.get());
        screen->setChooser(dialog.get());
        screen->exportCSV();
        ASSERT_TRUE(dialog->chosen);
        row.act(screen, dialog);
        EXPECT_EQ(store->status(), row.status);
        EXPECT_EQ(QFile::exists(out("new.csv")), row.written != nullptr);
        EXPECT_EQ(read(out("old.csv")), "keep me");
    }
}

TEST(SaveTarget, SuffixIsAddedUnlessThereInAnyCase) {
    const QList<std::pair<QString, QString>> cases{
        {"/a/b", "/a/b.csv"},       {"/a/b.csv", "/a/b.csv"},
        {"/a/b.CsV", "/a/b.CsV"},   {"/a/b.csv.txt", "/a/b.csv.txt.csv"},
        {"/a/.csv", "/a/.csv.csv"}, {"/a/bcsv", "/a/bcsv.csv"},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(SaveTarget::withSuffix(in, "csv"), out) << in.toStdString();
}
