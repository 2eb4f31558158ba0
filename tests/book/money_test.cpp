/*
 * Tests the money layer over Decimal. Money::parse reads the longest number at the start of loose
 * text. Money::readTyped reads a field under a locale's marks from Money::marks and names a
 * Problem rather than guess. Money::typedText writes the editable form that readTyped reads back.
 * Money::userLocaleId picks a locale from the environment, and Money::s, Money::signedText and
 * CurrencyFormatter write currency text. Both readers refuse amounts from 10^28 up, which keeps
 * book totals inside Decimal's 38 digits. Money::s shares one formatter whose locale is fixed at
 * first use, so the MoneyText fixture primes it under US English and resets the currency code
 * around each test.
 */
#include "book/money.h"
#include "tests/support/decimal.h"
#include "tests/support/scopedenv.h"

#include <gtest/gtest.h>

#include <future>

namespace {

// ---- Money::parse ----------------------------------------------------------

struct ParseCase {
    // UTF-16, so the table can hold Unicode blanks, no-break spaces and other currency signs.
    const char16_t* text;
    const char* expected; // nullptr: nothing
};

// gtest calls this to name a failing row by its text instead of dumping raw bytes.
void PrintTo(const ParseCase& c, std::ostream* os) {
    *os << '"' << QString::fromUtf16(c.text).toStdString() << '"';
}

class MoneyParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(MoneyParse, ReadsTypedText) {
    const auto& c = GetParam();
    const auto got = Money::parse(QString::fromUtf16(c.text));
    if (!c.expected) {
        // The streamed message is built only when the expectation fails, which is exactly when got
        // holds a value.
        EXPECT_FALSE(got.has_value()) << got->toString();
    } else {
        ASSERT_TRUE(got.has_value());
        EXPECT_EQ(got->toString(), c.expected);
    }
}

// The largest amount that can be typed, summed as a big book's totals sum
// it, stays a number.
TEST(MoneyParseLimit, SumsOfTypedAmountsStayValid) {
    // 28 nines and two decimals: the largest amount parse still accepts, just under 10^28.
    const Decimal largest = Money::parse(QStringLiteral("9999999999999999999999999999.99")).value();
    // A default Decimal is zero, as the "$0.00" case in MoneyText shows.
    Decimal total;
    // A million times an amount under 10^28 stays under 10^34, so the total needs at most 34
    // integer and 2 fraction digits, inside 38.
    for (int i = 0; i < 1'000'000; ++i)
        total += largest;
    EXPECT_TRUE(total.isValid());
    EXPECT_EQ(total, "9999999999999999999999999999990000"_dec);
}

INSTANTIATE_TEST_SUITE_P(
    Table, MoneyParse,
    ::testing::Values(
        // Everyday forms
        ParseCase{u"$1,234.56", "1234.56"}, ParseCase{u"(45.10)", "-45.1"},
        ParseCase{u"12.00-", "-12"}, ParseCase{u"42", "42"}, ParseCase{u"+7", "7"},
        ParseCase{u"12.345", "12.345"}, ParseCase{u"1e3", "1000"}, ParseCase{u"2.5E-2", "0.025"},
        ParseCase{u".5", "0.5"}, ParseCase{u"-0", "0"},
        // Nothing to read
        ParseCase{u"", nullptr}, ParseCase{u"   ", nullptr}, ParseCase{u"\t\u00a0\u3000", nullptr},
        ParseCase{u"()", nullptr}, ParseCase{u"-", nullptr}, ParseCase{u"$", nullptr},
        ParseCase{u"abc", nullptr}, ParseCase{u"abc5", nullptr}, ParseCase{u"(5", nullptr},
        // Signs: the flag is only ever set, and a sign left over is the
        // number's own
        ParseCase{u"--5", "5"}, ParseCase{u"(-5)", "-5"}, ParseCase{u"-(5)", nullptr},
        ParseCase{u"5-", "-5"}, ParseCase{u"-5-", "-5"}, ParseCase{u"(5)-", nullptr},
        ParseCase{u"(5-)", "-5"}, ParseCase{u"$-5", "-5"}, ParseCase{u"-$5", "-5"},
        ParseCase{u"($1,234.56)", "-1234.56"}, ParseCase{u"- 5", "-5"}, ParseCase{u"5 -", "-5"},
        // Only "$", "," and the plain space are taken out; a comma is never
        // a decimal mark
        ParseCase{u"1,5", "15"}, ParseCase{u"1 234.5", "1234.5"}, ParseCase{u"1 e 3", "1000"},
        ParseCase{u"1\u00a0234", "1"}, ParseCase{u"\u20ac5", nullptr}, ParseCase{u"5\u20ac", "5"},
        // Unicode blanks are trimmed at the ends, line breaks are not
        ParseCase{u"\u2003 42.5\u3000\t", "42.5"}, ParseCase{u"\n42", nullptr},
        ParseCase{u"42\n", "42"},
        // The longest number at the start is read, the rest ignored
        ParseCase{u"5abc", "5"}, ParseCase{u"12.34.56", "12.34"}, ParseCase{u"1e", "1"},
        ParseCase{u"1e+", "1"}, ParseCase{u"2E-x", "2"}, ParseCase{u"7.", "7"},
        // Too large for 38 digits: unreadable rather than wrong
        ParseCase{u"1e999", nullptr},
        // From 10^28 on unreadable too, so that no total over a book can
        // overflow; just below stays exact.
        ParseCase{u"9e37", nullptr}, ParseCase{u"1e28", nullptr}, ParseCase{u"(1e28)", nullptr},
        ParseCase{u"-10,000,000,000,000,000,000,000,000,000", nullptr},
        ParseCase{u"9999999999999999999999999999.99", "9999999999999999999999999999.99"},
        ParseCase{u"-9999999999999999999999999999", "-9999999999999999999999999999"}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

// ---- Money::readTyped -------------------------------------------------------

using Problem = Money::Typed::Problem;

// Compares Problems as names, so a failed EXPECT_EQ prints a word; "?" covers values outside the
// listed enumerators.
const char* name(Problem p) {
    switch (p) {
    case Problem::none:
        return "none";
    case Problem::blank:
        return "blank";
    case Problem::notAnAmount:
        return "notAnAmount";
    case Problem::misplacedGrouping:
        return "misplacedGrouping";
    case Problem::tooManyDecimals:
        return "tooManyDecimals";
    case Problem::twoDecimalMarks:
        return "twoDecimalMarks";
    case Problem::tooLarge:
        return "tooLarge";
    }
    return "?";
}

// problem matters only on refused rows; accepted rows keep the default none.
struct TypedCase {
    const char* locale;
    const char16_t* text;
    const char* expected; // nullptr: refused for `problem`
    Problem problem = Problem::none;
};

void PrintTo(const TypedCase& c, std::ostream* os) {
    *os << c.locale << " \"" << QString::fromUtf16(c.text).toStdString() << '"';
}

class MoneyReadTyped : public ::testing::TestWithParam<TypedCase> {};

TEST_P(MoneyReadTyped, ReadsTheLocalesMarksAndRefusesTheRest) {
    const TypedCase& c = GetParam();
    // Marks are built for the row's locale with USD, so the reader knows that locale's decimal
    // mark, grouping and dollar symbols such as "$US" or "US$".
    const Money::Typed got =
        Money::readTyped(QString::fromUtf16(c.text),
                         Money::marks(QString::fromLatin1(c.locale), QStringLiteral("USD")));
    // A refused row must give both the expected Problem and no value.
    if (!c.expected) {
        EXPECT_EQ(name(got.problem), name(c.problem));
        EXPECT_FALSE(got.value.has_value()) << got.value->toString();
        return;
    }
    EXPECT_EQ(name(got.problem), name(Problem::none));
    ASSERT_TRUE(got.value.has_value());
    EXPECT_EQ(got.value->toString(), c.expected);
}

// Unlike parse, readTyped refuses trailing text, exponents, stray symbols and a space where the
// locale doesn't group. Groups must be whole: three digits after the first in most locales, twos
// further left in India. More than two decimals is tooManyDecimals, and 10^28 itself is tooLarge.
INSTANTIATE_TEST_SUITE_P(
    Table, MoneyReadTyped,
    ::testing::Values(
        // US English reads as parse() does the forms people type...
        TypedCase{"en_US", u"1,234.56", "1234.56"}, TypedCase{"en_US", u"12.50", "12.5"},
        TypedCase{"en_US", u"$12.50", "12.5"}, TypedCase{"en_US", u"(45.10)", "-45.1"},
        TypedCase{"en_US", u"12.00-", "-12"}, TypedCase{"en_US", u"$-5", "-5"},
        TypedCase{"en_US", u"-$5", "-5"}, TypedCase{"en_US", u"($1,234.56)", "-1234.56"},
        TypedCase{"en_US", u"--450", "450"}, TypedCase{"en_US", u"(-5)", "-5"},
        TypedCase{"en_US", u"- 5", "-5"}, TypedCase{"en_US", u" 42\u3000", "42"},
        TypedCase{"en_US", u".5", "0.5"}, TypedCase{"en_US", u"7.", "7"},
        TypedCase{"en_US", u"1,234,567", "1234567"},
        // ...and what the screen writes
        TypedCase{"en_US", u"-$1,234.50", "-1234.5"}, TypedCase{"en_US", u"+$0.01", "0.01"},
        // Blank, and nothing to read
        TypedCase{"en_US", u"", nullptr, Problem::blank},
        TypedCase{"en_US", u" \t\u00a0", nullptr, Problem::blank},
        TypedCase{"en_US", u"()", nullptr, Problem::notAnAmount},
        TypedCase{"en_US", u"-", nullptr, Problem::notAnAmount},
        TypedCase{"en_US", u"$", nullptr, Problem::notAnAmount},
        TypedCase{"en_US", u"-(5)", nullptr, Problem::notAnAmount},
        TypedCase{"en_US", u"abc", nullptr, Problem::notAnAmount},
        // What parse() skips or guesses is refused as a whole
        TypedCase{"en_US", u"5abc", nullptr, Problem::notAnAmount},
        TypedCase{"en_US", u"1e3", nullptr, Problem::notAnAmount},
        TypedCase{"en_US", u"\u20ac250", nullptr, Problem::notAnAmount},
        TypedCase{"en_US", u"1 234", nullptr, Problem::notAnAmount},
        TypedCase{"en_US", u"$5$", nullptr, Problem::notAnAmount},
        TypedCase{"en_US", u"12,50", nullptr, Problem::misplacedGrouping},
        TypedCase{"en_US", u"1,5", nullptr, Problem::misplacedGrouping},
        TypedCase{"en_US", u",123", nullptr, Problem::misplacedGrouping},
        TypedCase{"en_US", u"1,", nullptr, Problem::misplacedGrouping},
        TypedCase{"en_US", u"1,,234", nullptr, Problem::misplacedGrouping},
        TypedCase{"en_US", u"1234,567", nullptr, Problem::misplacedGrouping},
        TypedCase{"en_US", u"1.234,56", nullptr, Problem::misplacedGrouping},
        TypedCase{"en_US", u"12.345", nullptr, Problem::tooManyDecimals},
        TypedCase{"en_US", u"12.34.56", nullptr, Problem::twoDecimalMarks},
        TypedCase{"en_US", u"10000000000000000000000000000", nullptr, Problem::tooLarge},
        TypedCase{"en_US", u"9999999999999999999999999999.99", "9999999999999999999999999999.99"},
        // German: the comma is the decimal mark, the full stop groups
        TypedCase{"de_DE", u"12,50", "12.5"}, TypedCase{"de_DE", u"1.234,56", "1234.56"},
        TypedCase{"de_DE", u"1234,56", "1234.56"}, TypedCase{"de_DE", u"12.500", "12500"},
        TypedCase{"de_DE", u"(45,10)", "-45.1"}, TypedCase{"de_DE", u"12,00-", "-12"},
        TypedCase{"de_DE", u"12,50 $", "12.5"}, TypedCase{"de_DE", u"-1.250,00\u00a0$", "-1250"},
        TypedCase{"de_DE", u",5", "0.5"},
        TypedCase{"de_DE", u"12.50", nullptr, Problem::misplacedGrouping},
        TypedCase{"de_DE", u"1.5", nullptr, Problem::misplacedGrouping},
        TypedCase{"de_DE", u"1,234.56", nullptr, Problem::misplacedGrouping},
        TypedCase{"de_DE", u"12,345", nullptr, Problem::tooManyDecimals},
        TypedCase{"de_DE", u"1,2,3", nullptr, Problem::twoDecimalMarks},
        TypedCase{"de_DE", u"12,50 \u20ac", nullptr, Problem::notAnAmount},
        // French: a narrow no-break space groups, and any space is taken
        // for it
        TypedCase{"fr_FR", u"1\u202f234,56", "1234.56"}, TypedCase{"fr_FR", u"1 234,56", "1234.56"},
        TypedCase{"fr_FR", u"1\u00a0234\u202f567,5", "1234567.5"},
        TypedCase{"fr_FR", u"12,50\u00a0$US", "12.5"},
        TypedCase{"fr_FR", u"-1\u202f234,50\u00a0$US", "-1234.5"},
        TypedCase{"fr_FR", u"12.50", nullptr, Problem::notAnAmount},
        TypedCase{"fr_FR", u"1 23,4", nullptr, Problem::misplacedGrouping},
        TypedCase{"fr_FR", u"12,505", nullptr, Problem::tooManyDecimals},
        // Swiss German: the full stop is the decimal mark, an apostrophe
        // groups, as ICU writes it and as the keyboard has it
        TypedCase{"de_CH", u"1\u2019234.56", "1234.56"}, TypedCase{"de_CH", u"1'234.56", "1234.56"},
        TypedCase{"de_CH", u"$-1\u2019234.50", "-1234.5"},
        TypedCase{"de_CH", u"$\u00a012.50", "12.5"},
        TypedCase{"de_CH", u"12,50", nullptr, Problem::notAnAmount},
        TypedCase{"de_CH", u"1'23.4", nullptr, Problem::misplacedGrouping},
        TypedCase{"de_CH", u"12.345", nullptr, Problem::tooManyDecimals},
        // Money written apart from other numbers (Austria), a minus sign of
        // its own (Sweden), groups of two further left (India)
        TypedCase{"de_AT", u"1.234,56", "1234.56"},
        TypedCase{"sv_SE", u"\u22121\u00a0234,50\u00a0US$", "-1234.5"},
        TypedCase{"en_IN", u"12,34,567.50", "1234567.5"},
        TypedCase{"en_IN", u"1,234,567.50", nullptr, Problem::misplacedGrouping}),
    [](const auto& info) {
        // Locale plus index keeps each generated test name unique and shows the locale in
        // failures.
        return std::string(info.param.locale) + "_" + std::to_string(info.index);
    });

// What the screen writes reads back as the amount, in every locale, and so
// does what an amount field shows for editing.
TEST(MoneyReadTypedBack, WhatTheScreenAndTheFieldShowReadsAsTheAmount) {
    // Ten locales, each with its own mix of marks, so a round trip that works only for US English
    // fails here.
    const char* const locales[] = {"en_US", "de_DE", "fr_FR", "de_CH", "de_AT",
                                   "es_ES", "sv_SE", "en_IN", "it_CH", "nl_NL"};
    const char* const amounts[] = {"0",       "0.5",         "12.5",   "-12.5",
                                   "1234.56", "-1234567.89", "1000000"};
    for (const char* locale : locales) {
        const Money::Marks marks = Money::marks(QString::fromLatin1(locale), QStringLiteral("USD"));
        CurrencyFormatter screen(QStringLiteral("USD"), QString::fromLatin1(locale));
        for (const char* amount : amounts) {
            const Decimal value = Decimal::parse(std::string_view(amount)).value();
            // What the locale's currency formatter writes, symbol and grouping included, must read
            // back as the same value; equality is by value, so "12.50" matches 12.5.
            const QString written = screen.format(value);
            EXPECT_EQ(Money::readTyped(written, marks).value, value)
                << locale << ' ' << written.toStdString();
            // The field's editing text must round-trip too.
            const QString shown = Money::typedText(value, marks);
            EXPECT_EQ(Money::readTyped(shown, marks).value, value)
                << locale << ' ' << shown.toStdString();
        }
    }
}

// The editing text has no grouping or symbol, a plain minus and at least two decimals, and it
// keeps more when present (12.345 stays "12,345").
TEST(MoneyTypedText, ThePlainDecimalWithCentsAndTheLocalesMark) {
    EXPECT_EQ(Money::typedText("-1234.5"_dec, Money::marks("en_US", "USD")), "-1234.50");
    EXPECT_EQ(Money::typedText("-1234.5"_dec, Money::marks("de_DE", "USD")), "-1234,50");
    EXPECT_EQ(Money::typedText("12.345"_dec, Money::marks("fr_FR", "USD")), "12,345");
    EXPECT_EQ(Money::typedText("250"_dec, Money::marks("de_CH", "USD")), "250.00");
    EXPECT_EQ(Money::typedText("0.07"_dec, Money::marks("de_DE", "USD")), "0,07");
}

// ---- Locale ----------------------------------------------------------------

TEST(MoneyLocale, FollowsTheEnvironmentLikeQt) {
    // LC_ALL wins over LC_NUMERIC, which wins over LANG. Empty values are passed over, the codeset
    // and "@" modifier are dropped, and C, C.UTF-8, POSIX or no setting fall back to en_US.
    struct Case {
        const char* lcAll;
        const char* lcNumeric;
        const char* lang;
        const char* expected;
    };
    const Case cases[] = {
        {nullptr, nullptr, "en_US.UTF-8", "en_US"},
        {nullptr, "de_DE.UTF-8", "en_US.UTF-8", "de_DE"},
        {"fr_FR.UTF-8", "de_DE.UTF-8", "en_US.UTF-8", "fr_FR"},
        {"", "", "de_AT.UTF-8@euro", "de_AT"},
        {nullptr, nullptr, "C", "en_US"},
        {nullptr, nullptr, "C.UTF-8", "en_US"},
        {nullptr, nullptr, "POSIX", "en_US"},
        {nullptr, nullptr, nullptr, "en_US"},
    };
    for (const auto& c : cases) {
        // The three variables are set afresh for each case before the locale is asked for.
        ScopedEnv env{{"LC_ALL", c.lcAll}, {"LC_NUMERIC", c.lcNumeric}, {"LANG", c.lang}};
        EXPECT_EQ(Money::userLocaleId(), c.expected) << (c.lang ? c.lang : "(no LANG)");
    }
}

// ---- Currency text ---------------------------------------------------------

class MoneyText : public ::testing::Test {
protected:
    // The environment here lasts only for this function, so the call below must happen inside it
    // to fix the shared formatter's locale.
    static void SetUpTestSuite() {
        // The shared formatter keeps the locale of its first use.
        ScopedEnv env{{"LC_ALL", "en_US.UTF-8"}};
        Money::s(Decimal());
    }
    // Tests that change the code set it back, so no test sees another's currency.
    void SetUp() override { Money::setCode(QStringLiteral("USD")); }
    void TearDown() override { Money::setCode(QStringLiteral("USD")); }
};

TEST_F(MoneyText, UsEnglishDollars) {
    EXPECT_EQ(Money::s("1234.5"_dec), "$1,234.50");
    // A negative amount puts the minus before the symbol.
    EXPECT_EQ(Money::s("-1234.5"_dec), "-$1,234.50");
    EXPECT_EQ(Money::s(Decimal()), "$0.00");
    // Far beyond what a double holds exactly: every digit must survive.
    EXPECT_EQ(Money::s("12345678901234567890.12"_dec), "$12,345,678,901,234,567,890.12");
}

// Only a positive amount gains "+"; zero stays unsigned and a negative reads as Money::s writes
// it.
TEST_F(MoneyText, SignedAddsPlusOnlyAboveZero) {
    EXPECT_EQ(Money::signedText("1234.5"_dec), "+$1,234.50");
    EXPECT_EQ(Money::signedText("0.01"_dec), "+$0.01");
    EXPECT_EQ(Money::signedText(Decimal()), "$0.00");
    EXPECT_EQ(Money::signedText("-3"_dec), Money::s("-3"_dec));
    EXPECT_EQ(Money::signedText("-3"_dec), "-$3.00");
}

// setCode is seen by the very next Money::s call. JPY has no fraction digits, so 1234.4 rounds to
// "¥1,234".
TEST_F(MoneyText, CodeChangeShowsAtTheNextCall) {
    EXPECT_EQ(Money::s("1234.5"_dec), "$1,234.50");
    Money::setCode(QStringLiteral("EUR"));
    EXPECT_EQ(Money::code(), "EUR");
    EXPECT_EQ(Money::s("1234.5"_dec), QString::fromUtf8("€1,234.50"));
    // The currency's own fraction digits come with it.
    Money::setCode(QStringLiteral("JPY"));
    EXPECT_EQ(Money::s("1234.4"_dec), QString::fromUtf8("¥1,234"));
    Money::setCode(QStringLiteral("USD"));
    EXPECT_EQ(Money::s("1234.5"_dec), "$1,234.50");
}

// The result is the same text Decimal::toString gives, with no symbol and no grouping.
TEST_F(MoneyText, UnusableCodeGivesPlainDecimalText) {
    // Not a currency code at all: no text from the formatter, so the plain
    // decimal, rather than some other currency's symbol.
    for (const char* code : {"", "EURO", "E1"}) {
        Money::setCode(QString::fromLatin1(code));
        EXPECT_EQ(Money::s("-1234.5"_dec), "-1234.5") << code;
        EXPECT_EQ(Money::s("7"_dec), "7") << code;
    }
}

// An explicit locale sets the symbol's place, the no-break space before it and the marks.
// setCurrencyCode changes only the currency.
TEST(CurrencyFormatter, OtherLocales) {
    CurrencyFormatter de(QStringLiteral("EUR"), QStringLiteral("de_DE"));
    EXPECT_EQ(de.localeId(), "de_DE");
    EXPECT_EQ(de.format("1234.5"_dec), QString::fromUtf8("1.234,50\u00a0€"));
    EXPECT_EQ(de.format("-1234.5"_dec), QString::fromUtf8("-1.234,50\u00a0€"));
    de.setCurrencyCode(QStringLiteral("USD"));
    EXPECT_EQ(de.format("0.5"_dec), QString::fromUtf8("0,50\u00a0$"));

    CurrencyFormatter fr(QStringLiteral("EUR"), QStringLiteral("fr_FR"));
    // French groups with a narrow no-break space.
    EXPECT_EQ(fr.format("1234.5"_dec), QString::fromUtf8("1\u202f234,50\u00a0€"));
}

// A formatter built on another thread takes its locale from the environment when constructed;
// get() waits for that thread. The amount rounds to cents, -98765.4321 to -98,765.43.
TEST(CurrencyFormatter, OwnFormatterOffTheMainThreadMatchesTheSharedOne) {
    ScopedEnv env{{"LC_ALL", "en_US.UTF-8"}};
    auto text = std::async(std::launch::async, [] {
        CurrencyFormatter own(QStringLiteral("USD"));
        return std::make_pair(own.localeId(), own.format("-98765.4321"_dec));
    });
    const auto [locale, formatted] = text.get();
    EXPECT_EQ(locale, "en_US");
    EXPECT_EQ(formatted, "-$98,765.43");
}

} // namespace
