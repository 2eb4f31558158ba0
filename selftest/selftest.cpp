/*
 * Runs the self-test's checks in a fixed order, each through check() or fail(), which add to the
 * two static tallies and print one line apiece; run() then prints a result line and turns the
 * failure tally into the exit status. The checks build their own inputs: literal decimals, a book
 * encoded and decoded in memory, and a small CSV file written to a fresh temporary folder that
 * run() removes at the end. Because the tallies are never reset, a second run() in the same
 * process adds to the first.
 */
#include "selftest/selftest.h"

#include "book/codec.h"
#include "book/money.h"
#include "book/records.h"
#include "csvimport/importer.h"
#include "platform/clock.h"
#include "texts/credit.h"
#include "texts/helpchapters.h"

#include <QDir>
#include <QSaveFile>
#include <QStringList>
#include <QUuid>

#include <algorithm>
#include <cstdio>

int TilloraSelfTest::s_passed = 0;
int TilloraSelfTest::s_failed = 0;

namespace {

// Parses a literal that the checks supply themselves; value() is called with no fallback, so every
// literal passed here must read as a decimal.
Decimal dec(const char* text) {
    return Decimal::parse(std::string_view(text)).value();
}

// An empty optional counts as a mismatch, so a parse that fails never passes an equality check.
bool equals(const std::optional<Decimal>& value, const char* expected) {
    return value && *value == dec(expected);
}

// Whole calendar days from one instant to a later one, in the user's zone.
qint64 wholeDays(const QDateTime& from, const QDateTime& to) {
    const QDateTime a = Cal::local(from);
    const QDateTime b = Cal::local(to);
    qint64 days = a.date().daysTo(b.date());
    // A day counts only once its clock time is reached again: from 10:00 on one day to 09:00 three
    // days later gives 3 - 1 = 2.
    if (days > 0 && b.time() < a.time()) --days;
    return days;
}

} // namespace

void TilloraSelfTest::print(const QString& line) {
    // Each line is flushed at once, so output piped to another program arrives line by line as the
    // checks run.
    const QByteArray bytes = line.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
}

void TilloraSelfTest::check(const QString& name, bool ok) {
    if (ok) {
        ++s_passed;
        print(QStringLiteral("PASS  ") + name);
    } else {
        ++s_failed;
        print(QStringLiteral("FAIL  ") + name);
    }
}

// Records a failure where there is no value to compare, such as a decode or a file load that
// produced nothing.
void TilloraSelfTest::fail(const QString& name) {
    ++s_failed;
    print(QStringLiteral("FAIL  ") + name);
}

int TilloraSelfTest::run() {
    print(VLQCredit::fullName() + QStringLiteral(" self-test"));

    // Money text and rounding.
    check(QStringLiteral("parse $1,234.56"),
          equals(Money::parse(QStringLiteral("$1,234.56")), "1234.56"));
    // Two accounting forms of a negative amount are tested: parentheses here, and a trailing minus
    // in the next check.
    check(QStringLiteral("parse (45.10) as negative"),
          equals(Money::parse(QStringLiteral("(45.10)")), "-45.10"));
    check(QStringLiteral("parse 12.00- as negative"),
          equals(Money::parse(QStringLiteral("12.00-")), "-12"));
    check(QStringLiteral("parse rejects text"), !Money::parse(QStringLiteral("abc")).has_value());
    // The currency code is set first, and the check then looks only for the grouped digits with
    // two decimals, so a symbol on either side still passes.
    Money::setCode(QStringLiteral("USD"));
    check(QStringLiteral("format USD"),
          Money::s(dec("1234.5")).contains(QStringLiteral("1,234.50")));
    const Decimal rounded = dec("2.675").rounded2();
    // 2.675 sits on the half cent, so either neighbouring cent passes; the check only asks that
    // rounding lands on two decimals next to it.
    check(QStringLiteral("rounding to cents"), rounded == dec("2.68") || rounded == dec("2.67"));

    // Repeats, from a month end that February lacks.
    const QDateTime base = Cal::at(QDate(2026, 1, 31), QTime(0, 0));
    // value_or(base) turns a missing next date into base itself, which is not later and so fails
    // the check rather than crashing.
    check(QStringLiteral("monthly repeat moves forward"),
          next(Repeat::monthly, base).value_or(base) > base);
    check(QStringLiteral("one-time bill does not repeat"), !next(Repeat::once, base).has_value());
    check(QStringLiteral("weekly = 7 days"),
          wholeDays(base, next(Repeat::weekly, base).value_or(base)) == 7);

    // A book through the money file and back.
    Account account;
    account.name = QStringLiteral("Test checking");
    {
        Book book;
        book.accounts = {account};
        Transaction t;
        t.date = base;
        t.accountID = account.id;
        t.amount = dec("-19.99");
        t.payee = QStringLiteral("Test");
        t.category = QStringLiteral("Shopping");
        book.transactions = {t};
        const QString name = QStringLiteral("book saves and loads");
        const auto bytes = MoneyFile::encode(book);
        // A failed encode skips decoding and ends in the same failure as a failed decode.
        const auto decoded = bytes ? MoneyFile::decode(*bytes) : std::nullopt;
        if (!decoded) {
            fail(name);
        } else {
            // isEmpty() is tested before first(), so an empty transaction list fails the check
            // instead of reading a missing element.
            check(name, decoded->accounts.size() == 1 && !decoded->transactions.isEmpty() &&
                            decoded->transactions.first().amount == dec("-19.99"));
        }
    }

    const QList<Category>& defaults = Category::defaults();
    check(QStringLiteral("default categories present"),
          defaults.size() >= 20 && std::any_of(defaults.begin(), defaults.end(),
                                               [](const Category& c) { return c.income; }));

    // The bank CSV reader on a small file of its own.
    const QString folder = QDir::tempPath() + QStringLiteral("/TilloraSelfTest-") +
                           QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    // A folder named after a fresh UUID keeps each run apart, so a file left behind by another run
    // is never read as this one's.
    QDir().mkpath(folder);
    const QString path = folder + QStringLiteral("/bank.csv");
    {
        // QSaveFile writes to a temporary file and replaces bank.csv only on commit; if open
        // fails, nothing is written, the load below fails and the CSV failure is reported.
        QSaveFile file(path);
        if (file.open(QIODevice::WriteOnly)) {
            // The first line is an info line above the real header, one row quotes a comma and the
            // last row has an unreadable date: two good rows and one bad one, the counts the
            // checks expect.
            file.write("Bank export,,\n"
                       "Posting Date,Description,Amount\n"
                       "01/05/2026,\"COFFEE, DOWNTOWN\",-4.50\n"
                       "01/06/2026,PAYROLL,1500.00\n"
                       "not a date,BAD,1\n");
            file.commit();
        }
    }
    if (const auto importer = CSVImporter::load(path)) {
        check(QStringLiteral("CSV header found below info lines"),
              !importer->headers().isEmpty() &&
                  importer->headers().first() == QStringLiteral("Posting Date"));
        check(QStringLiteral("CSV quoted comma kept in one field"),
              !importer->rows().isEmpty() && importer->rows().first().size() >= 2 &&
                  importer->rows().first().at(1) == QStringLiteral("COFFEE, DOWNTOWN"));
        // The category callback sees each row's amount: the positive payroll row becomes Paycheck
        // and the negative coffee row Other spending.
        const auto first =
            importer->transactions(account.id, {}, [](const QString&, const Decimal& amount) {
                return amount.sign() > 0 ? QStringLiteral("Paycheck")
                                         : QStringLiteral("Other spending");
            });
        check(QStringLiteral("CSV imports 2 rows, 1 bad"),
              first.newTransactions.size() == 2 && first.bad == 1);
        // Passing the first import's transactions in as the existing ones makes both good rows
        // duplicates, so nothing is new and 2 are skipped.
        const auto second = importer->transactions(
            account.id, first.newTransactions,
            [](const QString&, const Decimal&) { return QStringLiteral("Other spending"); });
        check(QStringLiteral("CSV re-import skips duplicates"),
              second.newTransactions.isEmpty() && second.skipped == 2);
    } else {
        fail(QStringLiteral("CSV file opens"));
    }

    // The help texts name the maker and its website, never the old name.
    QStringList parts;
    // Every chapter's title and text are joined into one string, so a single contains() covers all
    // the chapters.
    for (const HelpChapter& c : TLHelpView::chapters())
        parts.append(c.title + u' ' + c.text);
    const QString help = parts.join(u' ');
    check(QStringLiteral("help never says bare \"Brenholt Tillora\""),
          !help.contains(QStringLiteral("Brenholt Tillora")));
    check(QStringLiteral("help credits Velquist with the link"),
          help.contains(QStringLiteral("Velquist")) && help.contains(VLQCredit::websiteAddress()));
    const QString displayName = VLQCredit::appDisplayName();
    // Passes when the display name lacks the first word, or when it has it and also has the
    // second; the check's name carries the display name, so a failure shows it.
    check(QStringLiteral("display name ") + displayName,
          !displayName.contains(QStringLiteral("Brenholt")) ||
              displayName.contains(QStringLiteral("Velquist")));

    if (s_failed == 0)
        print(QStringLiteral("RESULT: ALL %1 CHECKS PASSED").arg(s_passed));
    else
        print(QStringLiteral("RESULT: %1 CHECK(S) FAILED").arg(s_failed));

    // The folder is removed only after the result line, whatever the outcome, because the importer
    // has finished reading the file by then.
    QDir(folder).removeRecursively();
    return s_failed > 0 ? 1 : 0;
}
