#pragma once

#include "book/decimal.h"

#include <QLocale>
#include <QString>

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
// A locale as the C library spells it ("de_DE.UTF-8@euro") as ICU spells it
// ("de_DE"). Empty, C and POSIX read as US English: ICU's own POSIX locale
// writes amounts as "$ 1234.50", which no user expects, and a fresh machine
// or a container often runs with no locale at all.
QString icuLocaleId(QByteArray posixName);
} // namespace Money
