// Damages a money file in many small ways and checks that the reader
// accepts nothing that is not JSON. A tool to run on demand, not a test:
//
//   codec_damage_sweep [mutations (default 1000000)] [seed (default 1)] [window]
//
// With a window (in bytes), each document is read that many bytes at a time
// and judged by the windows alone, as a document too large to be read whole
// would be; the reader's own choice otherwise.
//
// simdjson's DOM parser, which checks the whole text, is the judge of what
// is JSON. Every damaged document the reader takes although it is not JSON
// is a fault; so is a book it takes that does not write and read back as
// itself. Prints the counts, the first faulty documents, and exits 1 when
// there was any fault.
//
// One verdict of the judge is not about the grammar: it refuses numbers
// beyond the range of a double or a 64-bit integer (1.5e3130), which JSON
// itself allows. The reader refuses such a number wherever it reads one,
// and checks only the grammar in members it skips; documents it takes
// with such a number are counted on their own, not as faults.

#include "book/codec.h"
#include "book/codec_window.h"

#include <QByteArray>

#include <simdjson.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>

namespace {

QDateTime utc(int y, int m, int d, int h = 0) {
    return QDateTime(QDate(y, m, d), QTime(h, 0), Qt::UTC);
}

// One record of every kind with every optional member set, texts with
// escapes, and members nothing reads at every level: damage anywhere in it
// meets a different part of the reader.
QByteArray baseDocument() {
    Book book;
    const QUuid account("{11111111-2222-4333-8444-555555555555}");
    book.accounts.append(Account{.id = account,
                                 .name = QStringLiteral("Card \"gold\" / \u00e9"),
                                 .kind = AccountKind::payment,
                                 .opening = *Decimal::parse(std::string_view("-250.5"))});
    book.transactions.append(Transaction{.id = QUuid("{aaaaaaaa-bbbb-4ccc-8ddd-eeeeeeeeeeee}"),
                                         .date = utc(2026, 1, 31, 9),
                                         .accountID = account,
                                         .amount = *Decimal::parse(std::string_view("-19.99")),
                                         .payee = QStringLiteral("Corner\tMarket"),
                                         .category = QStringLiteral("Groceries"),
                                         .note = QStringLiteral("line\nbreak"),
                                         .transferPairID = account,
                                         .importHash = QStringLiteral("h1")});
    book.bills.append(
        Bill{.id = QUuid("{b0b0b0b0-0000-4000-8000-000000000001}"),
             .name = QStringLiteral("Rent"),
             .amount = Decimal(1500),
             .due = utc(2026, 2, 1, 9),
             .accountID = account,
             .history = {Bill::Payment{utc(2026, 1, 2, 10), Decimal(1500), utc(2026, 1, 1, 9)}}});
    book.royalties.append(Royalty{.id = QUuid("{c0c0c0c0-0000-4000-8000-000000000002}"),
                                  .payer = QStringLiteral("ASCAP"),
                                  .expectedAmount = *Decimal::parse(std::string_view("120.4")),
                                  .expectedDate = utc(2026, 3, 1),
                                  .status = RoyaltyStatus::received,
                                  .receivedAmount = *Decimal::parse(std::string_view("118.07")),
                                  .receivedDate = utc(2026, 3, 4, 12),
                                  .accountID = account,
                                  .repeats = Repeat::quarterly});
    book.categories = {Category{QStringLiteral("Groceries"), false, Decimal(400)},
                       Category{QStringLiteral("Royalties"), true, {}}};
    QByteArray doc = MoneyFile::encode(book).value();
    const QByteArray unknown = R"("zz": {"a": [1.5e3, -0, "s\/t", true, null, {}, []]}, )";
    for (const char* key : {"\"accounts\"", "\"archived\"", "\"cleared\"", "\"dueDate\"",
                            "\"payer\"", "\"income\""}) {
        const qsizetype at = doc.indexOf(key);
        doc.insert(at, unknown);
    }
    return doc;
}

struct Random {
    uint64_t state;
    uint64_t next() {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return state >> 33;
    }
    size_t below(size_t n) { return size_t(next() % n); }
};

// Bytes and pieces of JSON that damage tends to bring: structure, the
// starts of literals, escapes, a string followed by a colon and a bracket.
const char kBytes[] = "{}[]:,\"\\ \t\n0123456789.eE+-tfnulrasx/\x01\x7f\xc3\xa9\xff";
const char* const kPieces[] = {
    ":",         ",",
    "}",         "]",
    "{",         "[",
    "\"",        "\"x\"",
    ": \"x\" }", ": [1] }",
    ": {} }",    "\"a\": 1,",
    "null",      "true",
    "1e5",       "-0",
    "\\u00e9",   "\\\"",
    "\"\":",     "}, {",
    "], [",      ": \"x\": \"y\"",
    "\"k\" x",   "\xef\xbb\xbf",
};

QByteArray damage(const QByteArray& base, Random& random) {
    QByteArray doc = base;
    const int edits = 1 + int(random.below(3));
    for (int e = 0; e < edits; ++e) {
        const qsizetype at = qsizetype(random.below(size_t(doc.size()) + 1));
        switch (random.below(6)) {
        case 0: // replace a byte
            if (at < doc.size()) doc[at] = kBytes[random.below(sizeof kBytes - 1)];
            break;
        case 1: // insert a byte
            doc.insert(at, kBytes[random.below(sizeof kBytes - 1)]);
            break;
        case 2: // delete a few bytes
            doc.remove(at, qsizetype(1 + random.below(4)));
            break;
        case 3: // insert a piece of JSON
            doc.insert(at, kPieces[random.below(std::size(kPieces))]);
            break;
        case 4: { // repeat a span found elsewhere
            if (doc.isEmpty()) break;
            const qsizetype from = qsizetype(random.below(size_t(doc.size())));
            const QByteArray span = doc.mid(from, qsizetype(1 + random.below(24)));
            doc.insert(at, span);
            break;
        }
        default: // cut the end off
            doc.truncate(at);
            break;
        }
    }
    return doc;
}

bool sameBook(const Book& a, const Book& b) {
    return a.version == b.version && a.accounts == b.accounts && a.transactions == b.transactions &&
           a.bills == b.bills && a.royalties == b.royalties && a.categories == b.categories &&
           a.currency == b.currency;
}

void show(const char* what, const QByteArray& doc) {
    std::printf("--- %s:\n%s\n---\n", what, doc.constData());
}

} // namespace

int main(int argc, char** argv) {
    const long long mutations = argc > 1 ? std::atoll(argv[1]) : 1000000;
    Random random{argc > 2 ? uint64_t(std::strtoull(argv[2], nullptr, 10)) : 1};
    const qsizetype window = argc > 3 ? qsizetype(std::atoll(argv[3])) : 0;
    const MoneyFile::Reading::Options reading{.window = window, .nameFailuresWhole = window == 0};

    const QByteArray base = baseDocument();
    if (!MoneyFile::decode(base)) {
        std::printf("the undamaged document does not read\n");
        return 2;
    }

    simdjson::dom::parser judge;
    long long notJson = 0, json = 0, accepted = 0, acceptedNotJson = 0, noRoundTrip = 0;
    long long acceptedBigNumber = 0;
    int shown = 0;
    for (long long i = 0; i < mutations; ++i) {
        const QByteArray doc = damage(base, random);
        const simdjson::padded_string padded(doc.constData(), size_t(doc.size()));
        const simdjson::error_code verdict = judge.parse(padded).error();
        const bool isJson = verdict == simdjson::SUCCESS;
        (isJson ? json : notJson) += 1;
        const std::optional<Book> book = MoneyFile::Reading::decode(doc, reading, nullptr, nullptr);
        if (!book) continue;
        ++accepted;
        if (verdict == simdjson::NUMBER_ERROR || verdict == simdjson::NUMBER_OUT_OF_RANGE) {
            if (acceptedBigNumber++ < 2) show("taken with a number beyond the judge's range", doc);
        } else if (!isJson) {
            ++acceptedNotJson;
            if (shown++ < 5) show("taken although not JSON", doc);
        }
        const std::optional<QByteArray> again = MoneyFile::encode(*book);
        const std::optional<Book> reread = again ? MoneyFile::decode(*again) : std::nullopt;
        if (!reread || !sameBook(*reread, *book)) {
            ++noRoundTrip;
            if (shown++ < 5) show("taken but does not write and read back", doc);
        }
    }

    std::printf("damaged documents:              %lld\n", mutations);
    std::printf("  not JSON (judged by the DOM): %lld\n", notJson);
    std::printf("  JSON:                         %lld\n", json);
    std::printf("taken by the reader:            %lld\n", accepted);
    std::printf("  of them not JSON:             %lld\n", acceptedNotJson);
    std::printf("  with a number the judge cannot hold (JSON by the grammar): %lld\n",
                acceptedBigNumber);
    std::printf("  of them not written back:     %lld\n", noRoundTrip);
    return acceptedNotJson == 0 && noRoundTrip == 0 ? 0 : 1;
}
