// What the store says each assignment did to the transactions: said once
// per assignment, just before bookChanged(), and enough to turn the list
// of ids before into the list after.
#include "tests/book/store_fixture.h"

#include <QRandomGenerator>

using namespace storetest;

namespace {

using Kind = TransactionsChange::Kind;

QList<QUuid> idsOf(const QList<Transaction>& list) {
    QList<QUuid> out;
    for (const Transaction& t : list)
        out.append(t.id);
    return out;
}

// The ids after the change, from the ids before and what the change says
// (new ids come from `after`). Kind::all says nothing, so then `after`.
QList<QUuid> follow(const QList<QUuid>& before, const TransactionsChange& change,
                    const QList<QUuid>& after) {
    // Every case edits a copy of the ids before, except Kind::all, which has nothing to follow.
    QList<QUuid> out = before;
    switch (change.kind) {
    case Kind::all:
        return after;
    case Kind::appended:
        // An append must start at the old end. Otherwise an empty list comes back, and the
        // fixture's comparison fails unless the book is empty.
        if (change.first != before.size()) return QList<QUuid>();
        // The new ids are taken from `after`, starting at `first`. With 3 ids before, first 3 and
        // 5 ids after, it appends after[3] and after[4].
        out.append(after.mid(change.first));
        return out;
    case Kind::replaced:
        // A replace names one position inside the old list, and the id at that position is taken
        // from `after`.
        if (change.first < 0 || change.first >= out.size()) return QList<QUuid>();
        out[change.first] = after.value(change.first);
        return out;
    case Kind::removed:
        // Positions are removed from the back, so the earlier positions in an ascending list still
        // point at the same records.
        for (auto it = change.positions.crbegin(); it != change.positions.crend(); ++it)
            out.removeAt(*it);
        return out;
    case Kind::sorted: {
        // positions[i] is the new slot of before[first + i]. The slots left empty are filled, in
        // order, from before[0] onward. With [a,b,c,d], first 2 and positions {0,3}, c goes to 0
        // and d to 3, and a and b fill slots 1 and 2, giving [c,a,b,d].
        QList<std::optional<QUuid>> placed(before.size());
        for (size_t i = 0; i < change.positions.size(); ++i)
            placed[change.positions[i]] = before[change.first + qsizetype(i)];
        qsizetype next = 0;
        out.clear();
        for (const auto& p : placed)
            out.append(p ? *p : before[next++]);
        return out;
    }
    }
    return {};
}

class StoreChanges : public StoreTest {
protected:
    // The store is opened before the handlers are connected, so the set-up itself is not recorded.
    StoreChanges() {
        store = open();
        QObject::connect(store.get(), &Store::transactionsChanged,
                         [this](const TransactionsChange& change) {
                             heard.push_back({change, true});
                             // The book is already the new one.
                             const QList<QUuid> now = idsOf(store->book().transactions);
                             // By the time the signal arrives the book already holds the new list,
                             // so following the change from `ids` must reproduce it exactly.
                             EXPECT_EQ(follow(ids, change, now), now);
                             // Later changes are checked against this list, so each one must
                             // describe only its own step.
                             ids = now;
                         });
        QObject::connect(store.get(), &Store::bookChanged, [this] {
            // A change that came just before this bookChanged is what this assignment said.
            const bool said = !heard.empty() && heard.back().second;
            heard.push_back({{}, false});
            // An assignment that says nothing leaves the list as it was.
            EXPECT_TRUE(said || idsOf(store->book().transactions) == ids);
        });
    }

    Transaction make(const char* payee, const QDateTime& date) {
        return Transaction{.date = date,
                           .accountID = store->book().accounts[0].id,
                           .amount = "-1"_dec,
                           .payee = QString::fromUtf8(payee)};
    }

    // The kinds said, one entry per assignment: the kind, or none when the
    // assignment said nothing.
    QList<std::optional<Kind>> kinds() const {
        QList<std::optional<Kind>> out;
        for (size_t i = 0; i < heard.size(); ++i) {
            if (heard[i].second) continue;
            // Each bookChanged entry yields one item. A change with no bookChanged after it adds
            // nothing here.
            out.append(i > 0 && heard[i - 1].second ? std::optional(heard[i - 1].first.kind)
                                                    : std::nullopt);
        }
        return out;
    }

    std::unique_ptr<Store> store;
    // The ids as of the last change heard. They start empty, so the first assignment checked needs
    // to be Kind::all or work from an empty list.
    QList<QUuid> ids;
    // Each signal as it came: a change (true) or bookChanged (false).
    std::vector<std::pair<TransactionsChange, bool>> heard;
};

} // namespace

TEST_F(StoreChanges, EachOperationSaysWhatItDidBeforeEachBookChange) {
    // The three records are given in falling date order.
    Book book = store->book();
    book.transactions = {make("c", newYorkTime(2026, 5, 5, 12)),
                         make("b", newYorkTime(2026, 5, 3, 12)),
                         make("a", newYorkTime(2026, 5, 1, 12))};
    store->setBook(book);
    const QUuid checking = store->book().accounts[0].id;
    const QUuid savings = store->book().accounts[1].id;
    // Whatever record the store holds at index 1 after setBook.
    const Transaction middle = store->book().transactions[1];

    // The cases run in order on one store, so each starts from the book the previous case left.
    const struct {
        const char* name;
        std::function<void()> change;
        QList<std::optional<Kind>> kinds;
    } cases[] = {
        {"add",
         [&] { store->add(make("d", newYorkTime(2026, 5, 4, 12))); },
         {Kind::appended, Kind::sorted}},
        {"update",
         [&] {
             Transaction t = middle;
             // Moving the date a month later leaves the list out of order, which the fourth case
             // relies on.
             t.date = newYorkTime(2026, 6, 1, 12);
             store->update(t);
         },
         {Kind::replaced}},
        {"update of nothing stored",
         [&] { store->update(make("x", newYorkTime(2026, 5, 1, 12))); },
         {}},
        {"add after an update that left the list out of order",
         [&] { store->add(make("e", newYorkTime(2026, 5, 2, 12))); },
         {Kind::appended, Kind::sorted}},
        {"transfer",
         [&] { store->transfer(checking, savings, "5"_dec, newYorkTime(2026, 5, 3, 12), {}); },
         {Kind::appended, Kind::sorted}},
        {"delete a transfer leg",
         [&] {
             const auto& all = store->book().transactions;
             store->deleteTransaction(*std::find_if(all.cbegin(), all.cend(), [](const auto& t) {
                 return t.kind == TxKind::transfer;
             }));
         },
         {Kind::removed}},
        {"delete of nothing stored",
         [&] { store->deleteTransaction(make("x", newYorkTime(2026, 5, 1, 12))); },
         {Kind::removed}},
        {"import",
         [&] {
             store->importTransactions({make("f", newYorkTime(2026, 5, 9, 12)),
                                        make("g", newYorkTime(2026, 4, 1, 12)),
                                        make("h", newYorkTime(2026, 5, 9, 12))});
         },
         {Kind::appended, Kind::sorted}},
        {"import of nothing",
         [&] { store->importTransactions({}); },
         {Kind::appended, Kind::sorted}},
        {"a bill saved",
         [&] { store->saveBill(Bill{.name = QStringLiteral("Rent")}); },
         {std::nullopt}},
        {"an account saved",
         [&] { store->saveAccount(Account{.name = QStringLiteral("Cash")}); },
         {std::nullopt}},
        {"a whole book",
         [&] {
             Book other = store->book();
             other.transactions.removeLast();
             store->setBook(other);
         },
         {Kind::all}},
        {"the same book again", [&] { store->setBook(store->book()); }, {std::nullopt}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing the record means kinds() sees only this case's signals.
        heard.clear();
        c.change();
        EXPECT_EQ(kinds(), c.kinds);
    }
}

// Sorting after any sequence of appends and re-dated records: the moves
// said turn the order before into the order after, ties included.
TEST_F(StoreChanges, SortsSayWhereEveryRecordWent) {
    // The fixed seed makes every run take the same 40 rounds.
    QRandomGenerator random(17);
    const auto someDate = [&] {
        // The dates fall on 4 days at 2 hours, only 8 values, so ties are common.
        return newYorkTime(2026, 5, 1 + random.bounded(4), 9 + random.bounded(2));
    };
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(round);
        switch (random.bounded(3)) {
        case 0:
            store->add(make("added", someDate()));
            break;
        case 1: {
            QList<Transaction> lines;
            // Between 0 and 5 lines, so an empty import can happen.
            for (int i = random.bounded(6); i > 0; --i)
                lines.append(make("imported", someDate()));
            store->importTransactions(lines);
            break;
        }
        default:
            // An update needs a stored record to change.
            if (store->book().transactions.isEmpty()) break;
            Transaction t =
                store->book().transactions[random.bounded(int(store->book().transactions.size()))];
            t.date = someDate();
            store->update(t);
        }
    }
    // Each move was already checked by the fixture's handler. This count only makes sure that a
    // good share of the sorts actually moved something.
    const auto moved = std::count_if(heard.begin(), heard.end(), [](const auto& h) {
        return h.second && h.first.kind == Kind::sorted && !h.first.positions.empty();
    });
    EXPECT_GT(moved, 20);
}
