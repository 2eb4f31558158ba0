#pragma once

#include "book/decimal.h"

#include <QLocale>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

// A currency formatter of its own, for work off the main thread (the
// reminder rebuild): Money's shared one belongs to the main thread.
class CurrencyFormatter {
public:
    // The user's current locale unless one is named (an ICU locale id such
    // as "en_US" or "de_DE").
    explicit CurrencyFormatter(const QString& currencyCode = QStringLiteral("USD"),
                               const QString& localeId = {});
    ~CurrencyFormatter();
    CurrencyFormatter(const CurrencyFormatter&) = delete;
    CurrencyFormatter& operator=(const CurrencyFormatter&) = delete;

    void setCurrencyCode(const QString& code);
    // The currency text, or the plain decimal text when formatting fails.
    QString format(const Decimal& amount) const;
    // The ICU locale id the formatter was made for.
    QString localeId() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// The process-wide currency code and the one shared formatter; main thread
// only.
namespace Money {
QString code();
void setCode(const QString& code);
// Currency text in the current currency and the user's locale.
QString s(const Decimal& amount);
// The same with a leading "+" above zero.
QString signedText(const Decimal& amount);
// Text the user typed (or a bank file holds), or none when it is empty or
// unreadable. An amount of 10^28 or more counts as unreadable: every amount
// that enters the book through here stays small enough that no sum over a
// book can overflow.
std::optional<Decimal> parse(const QString& text);
// The ICU locale id of the user's current locale, read afresh from the
// environment as Qt reads its system locale (LC_ALL, LC_NUMERIC, LANG).
QString userLocaleId();
// The ICU locale id s() writes in: the user's locale at its first use.
QString localeId();

// How amounts are written in a locale, as its currency formatter writes
// them: the marks a person types an amount with.
struct Marks {
    QChar decimal = u'.';
    // What the locale writes between groups of digits, first, then the
    // look-alikes taken for it: every kind of space where it writes a
    // space, both apostrophes where it writes one.
    QString grouping = QStringLiteral(",");
    // Digits in the group before the decimal mark, and in each group
    // further left (2 in India: 1,23,456.00).
    int groupSize = 3;
    int otherGroupSize = 3;
    // Minus signs beside "-" (U+2212 in Swedish).
    QString minus;
    // The symbols of the currency taken before or after the number, longest
    // first: the one the locale writes and, as ever, "$".
    QStringList symbols = {QStringLiteral("$")};

    bool operator==(const Marks&) const = default;
};
// The marks of a locale (an ICU id) and a currency; US English when ICU
// has no formatter for it.
Marks marks(const QString& localeId, const QString& currencyCode);
// Those of the locale s() writes in and of the current currency.
Marks userMarks();

// What a person typed into an amount field, as the locale reads it.
struct Typed {
    enum class Problem {
        none,
        blank,             // nothing but blanks
        notAnAmount,       // a character no amount has, or no digits
        misplacedGrouping, // a grouping mark not between whole groups
        tooManyDecimals,   // more than two digits after the decimal mark
        twoDecimalMarks,
        tooLarge, // 10^28 or more, as parse() refuses too
    };
    Problem problem = Problem::blank;
    // The amount, exactly when there is no problem.
    std::optional<Decimal> value;
};
// Text typed into an amount field, read strictly in the locale of `marks`:
// parse()'s signs (parentheses, a leading or trailing minus, the number's
// own sign), a currency symbol before or after the number, digits grouped
// as the locale groups them or not at all, and at most two decimals after
// the locale's decimal mark. Whatever else the text holds refuses it as a
// whole: unlike parse(), nothing is skipped and nothing guessed, so that
// "12.50" in German (where "." groups thousands) is refused, never 1250.
Typed readTyped(const QString& text, const Marks& marks);
// An amount as an amount field shows it for editing: the plain decimal
// text, with cents at least, and the locale's decimal mark ("-1234,50" in
// German), which
// readTyped() reads back as the same amount when it has at most two
// decimals.
QString typedText(const Decimal& amount, const Marks& marks);
// A locale as the C library spells it ("de_DE.UTF-8@euro") as ICU spells it
// ("de_DE"). Empty, C and POSIX read as US English: ICU's own POSIX locale
// writes amounts as "$ 1234.50", which no user expects, and a fresh machine
// or a container often runs with no locale at all.
QString icuLocaleId(QByteArray posixName);
} // namespace Money
