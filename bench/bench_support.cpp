/*
 * Builds a benchmark book that comes out the same on every run, because one splitmix64 generator
 * with a fixed seed makes every choice. Accounts are made first. Transactions then draw from them,
 * favouring the first six, and are sorted newest first. Bills and royalties follow and use the
 * same generator and account helper. Weighted tables of categories, payees and cent ranges shape
 * the amounts. Every draw moves the generator on, so adding, removing or reordering a single draw
 * changes everything generated after it. Table texts pass through text(), so equal entries share
 * one QString, as in a book read from file.
 */
#include "bench/bench_support.h"

#include <QHash>

#include <algorithm>
#include <cstdint>

namespace {

// splitmix64: tiny and fully specified, so the book is the same everywhere
// (the standard distributions are not).
class Rng {
public:
    // Any seed works, zero included, because next() adds to the state before mixing it.
    explicit Rng(uint64_t seed) : m_state(seed) {}
    // One step of splitmix64: the state moves on by a fixed increment, and two multiply-xorshift
    // rounds plus a final xorshift spread its bits over the 64-bit result.
    uint64_t next() {
        uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // 0 <= n < bound
    int below(int bound) { return int(next() % uint64_t(bound)); }
    // lo <= n <= hi
    qint64 between(qint64 lo, qint64 hi) { return lo + qint64(next() % uint64_t(hi - lo + 1)); }
    // Rolls 0..99 and compares, so chance(0) is never true and chance(100) is always true.
    bool chance(int percent) { return below(100) < percent; }
    // The index comes from the array's compile-time length N, so a table can grow without changing
    // its callers.
    template <typename T, size_t N> const T& pick(const T (&items)[N]) { return items[below(N)]; }

    // Takes two draws. The high word fills the first three fields with the version nibble forced
    // to 4, and the low word fills the eight bytes with the variant bits forced to 10.
    QUuid uuid() {
        const uint64_t hi = next(), lo = next();
        // Version 4, variant 1, like the ones the program makes.
        QUuid id(uint(hi >> 32), ushort(hi >> 16), ushort((hi & 0x0FFF) | 0x4000),
                 uchar(((lo >> 56) & 0x3F) | 0x80), uchar(lo >> 48), uchar(lo >> 40),
                 uchar(lo >> 32), uchar(lo >> 24), uchar(lo >> 16), uchar(lo >> 8), uchar(lo));
        return id;
    }
    // Each draw holds 64 bits, which is sixteen hex digits taken lowest nibble first; hex(64), as
    // used for import hashes, costs four draws.
    QString hex(int chars) {
        static const char digits[] = "0123456789abcdef";
        QString out(chars, Qt::Uninitialized);
        uint64_t bits = 0;
        for (int i = 0; i < chars; ++i) {
            // A new draw starts every sixteenth character, once the previous one's nibbles are
            // used up.
            if (i % 16 == 0) bits = next();
            out[i] = QChar(digits[bits & 0xF]);
            bits >>= 4;
        }
        return out;
    }

private:
    uint64_t m_state;
};

// The value is in hundredths: cents(1250) is 12.50, and cents(-2000) is -20.00.
Decimal cents(qint64 value) {
    return Decimal::fromParts(value, 2);
}

// One spending category: six payees picked uniformly, an inclusive cent range for the amount
// (negated by the caller), and a weight relative to the other rows.
struct Spending {
    const char* category;
    const char* payees[6];
    qint64 minCents, maxCents;
    int weight;
};

// Payees and amounts by category, weighted roughly like a household that
// also runs a small music and software business.
const Spending kSpending[] = {
    {"Groceries",
     {"Whole Foods", "Trader Joe's", "Safeway", "Costco", "Aldi", "Corner Market"},
     1'250,
     24'000,
     22},
    {"Dining out",
     {"Blue Bottle", "Chipotle", "Pho Saigon", "Café Olé", "Sushi Ran", "Taqueria"},
     450,
     12'000,
     16},
    {"Car & gas",
     {"Shell", "Chevron", "Arco", "Jiffy Lube", "City Parking", "76"},
     1'500,
     9'000,
     9},
    {"Shopping",
     {"Amazon", "Target", "IKEA", "Best Buy", "REI", "Etsy / Handmade"},
     899,
     45'000,
     10},
    {"Subscriptions",
     {"Spotify", "Netflix", "iCloud", "NYTimes", "Patreon", "YouTube Premium"},
     299,
     2'299,
     6},
    {"Software & hosting",
     {"GitHub", "DigitalOcean", "Fastmail", "Adobe", "Figma", "Cloudflare"},
     500,
     9'900,
     5},
    {"Studio gear",
     {"Sweetwater", "Guitar Center", "Reverb", "Thomann", "Plugin Boutique", "B&H Photo"},
     1'999,
     180'000,
     3},
    {"Phone & internet",
     {"Verizon", "Comcast", "T-Mobile", "Sonic", "AT&T", "Google Fi"},
     3'000,
     12'000,
     3},
    {"Health",
     {"CVS Pharmacy", "Walgreens", "Dr. Müller", "Kaiser", "Dentist", "Gym"},
     1'000,
     25'000,
     4},
    {"Marketing & ads",
     {"Meta Ads", "Google Ads", "Bandcamp promo", "Mailchimp", "Printful", "Canva"},
     1'000,
     30'000,
     2},
    {"Fees & charges",
     {"Bank fee", "ATM fee", "Late fee", "Wire fee", "Foreign tx fee", "Overdraft"},
     100,
     3'500,
     2},
    {"Insurance",
     {"Geico", "State Farm", "Lemonade", "Kaiser", "Allstate", "Progressive"},
     4'500,
     32'000,
     1},
    {"Taxes",
     {"IRS", "Franchise Tax Board", "City of Oakland", "IRS", "FTB", "County"},
     20'000,
     400'000,
     1},
    {"Other spending",
     {"Venmo", "Cash withdrawal", "Post office", "Hardware store", "Dry cleaner", "Gift"},
     200,
     20'000,
     4},
};

// The income counterpart of Spending, with four payees; repeating a payee in the row makes it
// twice as likely.
struct Income {
    const char* category;
    const char* payees[4];
    qint64 minCents, maxCents;
    int weight;
};

const Income kIncome[] = {
    {"Paycheck", {"Acme Corp payroll", "Acme Corp payroll", "Gusto", "ADP"}, 180'000, 420'000, 4},
    {"Web design clients",
     {"Smith & Co", "Studio Nord", "Lakeside Dental", "Brew/House"},
     50'000,
     500'000,
     2},
    {"Gigs & bookings",
     {"The Fillmore", "Café Du Nord", "Wedding - Lee", "Bottom of the Hill"},
     15'000,
     120'000,
     2},
    {"Music sales", {"Bandcamp", "Bandcamp", "Merch table", "Discogs"}, 500, 25'000, 2},
    {"Software sales", {"Paddle", "Gumroad", "App Store", "Stripe"}, 1'000, 90'000, 2},
    {"Refunds", {"Amazon", "REI", "Target", "United Airlines"}, 500, 30'000, 1},
    {"Other income", {"Venmo", "Interest", "Cashback", "Sold gear"}, 100, 50'000, 1},
};

// Sums the weights, rolls below the total and walks the rows, subtracting each weight until the
// roll fits. With kIncome, weights 4,2,2,2,2,1,1 total 14; a roll of 5 passes Paycheck (5-4=1),
// and 1 < 2 picks "Web design clients". The final return is reached only if the weights do not add
// up as rolled.
template <typename T, size_t N> const T& weighted(Rng& rng, const T (&table)[N]) {
    int total = 0;
    for (const auto& row : table)
        total += row.weight;
    int roll = rng.below(total);
    for (const auto& row : table) {
        if (roll < row.weight) return row;
        roll -= row.weight;
    }
    return table[0];
}

// Half of the sixteen entries are empty, so about half of the transactions carry no note.
const char* const kNotes[] = {
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "reimbursable",
    "split w/ Sam",
    "receipt in drawer",
    "Q3 / studio",
    "\"business\" lunch",
    "paid in €",
    "tip incl.",
    "see email 12/04",
};

// Parallel to kBillCategories: index b names the bill, and the same b gives its category, so both
// arrays must keep the same order and length. Index 0 ("Rent") gets the whole amount 1500.
const char* const kBillNames[] = {
    "Rent",          "Electricity",   "Water / sewer",      "Internet",     "Phone",
    "Car insurance", "Health plan",   "Studio rent",        "Car loan",     "Credit card",
    "Gym",           "Streaming",     "Domain renewal",     "Hosting",      "Storage unit",
    "Property tax",  "Estimated tax", "Renter's insurance", "Student loan", "Trash",
};
const char* const kBillCategories[] = {
    "Rent / mortgage",
    "Bills & Utilities",
    "Bills & Utilities",
    "Phone & internet",
    "Phone & internet",
    "Insurance",
    "Insurance",
    "Rent / mortgage",
    "Debt payments",
    "Debt payments",
    "Health",
    "Subscriptions",
    "Software & hosting",
    "Software & hosting",
    "Other spending",
    "Taxes",
    "Taxes",
    "Insurance",
    "Debt payments",
    "Bills & Utilities",
};

// Used as payees of royalty transactions and as payers of royalty records.
const char* const kPayers[] = {
    "DistroKid", "CD Baby",   "ASCAP",    "BMI",     "The MLC", "SoundExchange",
    "Kobalt",    "Songtrust", "Musicbed", "Artlist", "Sub Pop", "Bandcamp",
    "PPL / UK",  "GVL",       "Gumroad",  "Paddle",
};
// The empty last entry gives some royalties no work.
const char* const kWorks[] = {
    "Night Drive (single)",
    "Low Tide — LP",
    "Catalogue",
    "\"Glass Houses\"",
    "Sync: Coffee ad",
    "Back catalogue / 2019-2022",
    "Plug-in: TapeWarm",
    "",
};

// One shared QString per table entry, as a book read from file holds them
// (the reader hands out one string per distinct text).
QString text(const char* utf8) {
    // Keyed by the pointer, not the text. Each table literal keeps one address, so it maps to one
    // QString that every later transaction shares.
    static QHash<const char*, QString> made;
    auto it = made.find(utf8);
    if (it == made.end()) it = made.insert(utf8, QString::fromUtf8(utf8));
    return *it;
}

constexpr qint64 kDay = 86'400;
// Three 365-day years in seconds: how far back transaction dates reach.
constexpr qint64 kSpan = 3 * 365 * kDay;

} // namespace

// A fixed instant, so the dates in the book never depend on when the benchmark runs.
QDateTime generatedBookNow() {
    return QDateTime(QDate(2026, 3, 15), QTime(12, 0), Qt::UTC);
}

Book generatedBook(const GeneratedBookSize& size) {
    Rng rng(0x7111024A);
    const qint64 now = generatedBookNow().toSecsSinceEpoch();
    auto at = [](qint64 secs) { return QDateTime::fromSecsSinceEpoch(secs, Qt::UTC); };

    Book book;

    // Account i takes kind i modulo the number of kinds. The first two are also named "Main
    // checking" and "Savings"; the rest are named by kind and index.
    const QList<AccountKind> kinds = allCases<AccountKind>();
    book.accounts.reserve(size.accounts);
    for (int i = 0; i < size.accounts; ++i) {
        Account account{.id = rng.uuid()};
        if (i == 0)
            account.name = QStringLiteral("Main checking");
        else if (i == 1)
            account.name = QStringLiteral("Savings");
        else
            account.name = QStringLiteral("%1 %2").arg(rawValue(kinds[i % kinds.size()])).arg(i);
        account.kind = i < 2 ? kinds[i] : kinds[i % kinds.size()];
        // Credit accounts open owing up to 3,000.00; every other kind opens with 0 to 20,000.00.
        account.opening = account.kind == AccountKind::credit ? cents(-rng.between(0, 300'000))
                                                              : cents(rng.between(0, 2'000'000));
        // Only accounts from index 5 on can be archived, so the busy first accounts stay open.
        account.archived = i >= 5 && rng.chance(10);
        book.accounts.append(account);
    }
    // Most activity is in a handful of accounts, as in life.
    auto someAccount = [&]() -> const Account& {
        // 85% of picks land in the first six accounts (or all of them when there are fewer), the
        // rest anywhere.
        const int busy = std::min<int>(6, int(book.accounts.size()));
        return book
            .accounts[rng.chance(85) ? rng.below(busy) : rng.below(int(book.accounts.size()))];
    };

    auto& txs = book.transactions;
    txs.reserve(size.transactions);
    // The loop counts transactions rather than iterations because a transfer adds two.
    while (txs.size() < size.transactions) {
        const qint64 date = now - rng.between(0, kSpan);
        const Account& account = someAccount();
        Transaction tx{.id = rng.uuid(),
                       .date = at(date),
                       .accountID = account.id,
                       .note = text(rng.pick(kNotes)),
                       .cleared = rng.chance(95) || date < now - 10 * kDay};
        const int roll = rng.below(100);
        // A transfer needs room for both legs, so the final count is exactly size.transactions,
        // and it needs a second account. When it cannot happen, rolls 0-2 fall through to income.
        if (roll < 3 && txs.size() + 2 <= size.transactions && book.accounts.size() > 1) {
            // A transfer: two legs that name each other.
            const Account& to = book.accounts[(rng.below(int(book.accounts.size()) - 1) + 1 +
                                               book.accounts.indexOf(account)) %
                                              book.accounts.size()];
            const Decimal amount = cents(rng.between(5'000, 300'000));
            Transaction in = tx;
            in.id = rng.uuid();
            in.accountID = to.id;
            tx.kind = in.kind = TxKind::transfer;
            tx.category = in.category = QStringLiteral("Transfer");
            tx.payee = QStringLiteral("Transfer to %1").arg(to.name);
            in.payee = QStringLiteral("Transfer from %1").arg(account.name);
            tx.amount = -amount;
            in.amount = amount;
            // Both ids exist by now (tx.id from the initializer, in.id just drawn), so each leg
            // can point at the other.
            tx.transferPairID = in.id;
            in.transferPairID = tx.id;
            txs.append(tx);
            txs.append(in);
            continue;
        }
        // Rolls 3-19 (or 0-19 when no transfer) give income, 20-22 royalties, 23-27 bills and
        // 28-99 expenses.
        if (roll < 20) {
            const Income& row = weighted(rng, kIncome);
            tx.kind = TxKind::deposit;
            tx.category = text(row.category);
            tx.payee = text(rng.pick(row.payees));
            tx.amount = cents(rng.between(row.minCents, row.maxCents));
        } else if (roll < 23) {
            tx.kind = TxKind::royalty;
            tx.category = QStringLiteral("Royalties");
            tx.payee = text(rng.pick(kPayers));
            tx.amount = cents(rng.between(300, 150'000));
        } else if (roll < 28) {
            const int b = rng.below(int(std::size(kBillNames)));
            tx.kind = TxKind::bill;
            tx.category = text(kBillCategories[b]);
            tx.payee = text(kBillNames[b]);
            // Rent-like bills are whole amounts.
            tx.amount = b == 0 ? -Decimal(1500) : -cents(rng.between(1'500, 60'000));
        } else {
            const Spending& row = weighted(rng, kSpending);
            tx.kind = TxKind::expense;
            tx.category = text(row.category);
            tx.payee = text(rng.pick(row.payees));
            tx.amount = -cents(rng.between(row.minCents, row.maxCents));
        }
        // Bills never get an import hash; other transactions get a 64-character one 40% of the
        // time.
        if (tx.kind != TxKind::bill && rng.chance(40)) tx.importHash = rng.hex(64);
        txs.append(tx);
    }
    // Newest first. Being stable, the sort keeps the two legs of a transfer, which share a date,
    // in the order they were made.
    std::stable_sort(txs.begin(), txs.end(),
                     [](const Transaction& a, const Transaction& b) { return a.date > b.date; });

    const QList<Repeat> repeats = allCases<Repeat>();
    book.bills.reserve(size.bills);
    for (int i = 0; i < size.bills; ++i) {
        // The first twenty bills take the table names as they are; later ones add their index so
        // that names stay distinct.
        const int b = i % int(std::size(kBillNames));
        // Due dates fall 5 days before to 60 days after now, shifted by 9h-12h = -3 hours.
        Bill bill{.id = rng.uuid(),
                  .name = i < int(std::size(kBillNames))
                              ? text(kBillNames[b])
                              : QStringLiteral("%1 %2").arg(text(kBillNames[b])).arg(i),
                  .amount = b == 0 ? Decimal(1500) : cents(rng.between(999, 80'000)),
                  .due = at(now + rng.between(-5, 60) * kDay + 9 * 3600 - 12 * 3600),
                  .repeats = rng.chance(70) ? Repeat::monthly : repeats[rng.below(repeats.size())],
                  .category = text(kBillCategories[b]),
                  .autopay = rng.chance(40),
                  .remindDays = rng.between(0, 7),
                  .website = rng.chance(60) ? QStringLiteral("https://pay.example.com/%1").arg(i)
                                            : QString(),
                  .note = rng.chance(30) ? QStringLiteral("Acct #%1").arg(rng.between(1000, 99999))
                                         : QString()};
        if (rng.chance(80)) bill.accountID = someAccount().id;
        if (rng.chance(60)) {
            // One to twenty-four past payments, oldest first, each 30 days apart and ending 30
            // days before the current due date. Each is paid 0-4 days early, and 80% of them pay
            // the bill's own amount.
            const int paid = rng.below(24) + 1;
            for (int p = paid; p >= 1; --p) {
                const qint64 dueAt = bill.due.toSecsSinceEpoch() - p * 30 * kDay;
                bill.history.append(Bill::Payment{
                    .date = at(dueAt - rng.between(0, 4) * kDay),
                    .amount = rng.chance(80) ? bill.amount : cents(rng.between(999, 80'000)),
                    .dueDate = at(dueAt)});
            }
        }
        // One-off bills are inactive half the time; the rest are inactive 8% of the time.
        if (bill.repeats == Repeat::once && rng.chance(50))
            bill.active = false;
        else if (rng.chance(8))
            bill.active = false;
        book.bills.append(bill);
    }

    const QList<RoyaltySource> sources = allCases<RoyaltySource>();
    book.royalties.reserve(size.royalties);
    for (int i = 0; i < size.royalties; ++i) {
        // Expected dates run 400 days back to 120 days ahead, so some royalties are overdue and
        // some are upcoming.
        const qint64 expected = now + rng.between(-400, 120) * kDay;
        Royalty royalty{
            .id = rng.uuid(),
            .payer = text(rng.pick(kPayers)),
            .source = sources[i % sources.size()],
            .work = text(rng.pick(kWorks)),
            .period = QStringLiteral("Q%1 %2").arg(rng.below(4) + 1).arg(2023 + rng.below(4)),
            .expectedAmount = rng.chance(5) ? Decimal() : cents(rng.between(500, 400'000)),
            .expectedDate = at(expected),
            .repeats = rng.chance(50) ? Repeat::quarterly : repeats[rng.below(repeats.size())]};
        // Among royalties already due, rolls 0-64 are received and 65-79 disputed. The rest, and
        // every royalty not yet due, get an account half of the time. That last draw happens only
        // on this path, so it moves later values only for those royalties.
        const int state = rng.below(100);
        if (expected < now && state < 65) {
            royalty.status = RoyaltyStatus::received;
            royalty.receivedAmount = cents(rng.between(500, 400'000));
            royalty.receivedDate = at(expected + rng.between(0, 20) * kDay);
            royalty.accountID = someAccount().id;
        } else if (expected < now && state < 80) {
            royalty.status = RoyaltyStatus::disputed;
            royalty.note = QStringLiteral("Statement late / asked on %1").arg(rng.below(28) + 1);
        } else if (rng.chance(50)) {
            royalty.accountID = someAccount().id;
        }
        book.royalties.append(royalty);
    }
    return book;
}
