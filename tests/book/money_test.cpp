#include "book/money.h"
#include "tests/support/decimal.h"
#include "tests/support/scopedenv.h"

#include <gtest/gtest.h>

#include <future>

namespace {

// ---- Money::parse ----------------------------------------------------------

struct ParseCase {
    const char16_t* text;
    const char* expected; // nullptr: nothing
};

void PrintTo(const ParseCase& c, std::ostream* os) {
    *os << '"' << QString::fromUtf16(c.text).toStdString() << '"';
}

class MoneyParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(MoneyParse, ReadsTypedText) {
    const auto& c = GetParam();
    const auto got = Money::parse(QString::fromUtf16(c.text));
    if (!c.expected) {
        EXPECT_FALSE(got.has_value()) << got->toString();
    } else {
        ASSERT_TRUE(got.has_value());
        EXPECT_EQ(got->toString(), c.expected);
    }
}

// The largest amount that can be typed, summed as a big book's totals sum
// it, stays a number.
TEST(MoneyParseLimit, SumsOfTypedAmountsStayValid) {
    const Decimal largest = Money::parse(QStringLiteral("9999999999999999999999999999.99")).value();
    Decimal total;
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

// ---- Locale ----------------------------------------------------------------

TEST(MoneyLocale, FollowsTheEnvironmentLikeQt) {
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
        ScopedEnv env{{"LC_ALL", c.lcAll}, {"LC_NUMERIC", c.lcNumeric}, {"LANG", c.lang}};
        EXPECT_EQ(Money::userLocaleId(), c.expected) << (c.lang ? c.lang : "(no LANG)");
    }
}

// ---- Currency text ---------------------------------------------------------

class MoneyText : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The shared formatter keeps the locale of its first use.
        ScopedEnv env{{"LC_ALL", "en_US.UTF-8"}};
        Money::s(Decimal());
    }
    void SetUp() override { Money::setCode(QStringLiteral("USD")); }
    void TearDown() override { Money::setCode(QStringLiteral("USD")); }
};

TEST_F(MoneyText, UsEnglishDollars) {
    EXPECT_EQ(Money::s("1234.5"_dec), "$1,234.50");
    EXPECT_EQ(Money::s("-1234.5"_dec), "-$1,234.50");
    EXPECT_EQ(Money::s(Decimal()), "$0.00");
    // Far beyond what a double holds exactly: every digit must survive.
    EXPECT_EQ(Money::s("12345678901234567890.12"_dec), "$12,345,678,901,234,567,890.12");
}

TEST_F(MoneyText, SignedAddsPlusOnlyAboveZero) {
    EXPECT_EQ(Money::signedText("1234.5"_dec), "+$1,234.50");
    EXPECT_EQ(Money::signedText("0.01"_dec), "+$0.01");
    EXPECT_EQ(Money::signedText(Decimal()), "$0.00");
    EXPECT_EQ(Money::signedText("-3"_dec), Money::s("-3"_dec));
    EXPECT_EQ(Money::signedText("-3"_dec), "-$3.00");
}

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

TEST_F(MoneyText, UnusableCodeGivesPlainDecimalText) {
    // Not a currency code at all: no text from the formatter, so the plain
    // decimal, rather than some other currency's symbol.
    for (const char* code : {"", "EURO", "E1"}) {
        Money::setCode(QString::fromLatin1(code));
        EXPECT_EQ(Money::s("-1234.5"_dec), "-1234.5") << code;
        EXPECT_EQ(Money::s("7"_dec), "7") << code;
    }
}

TEST(CurrencyFormatter, OtherLocales) {
    CurrencyFormatter de(QStringLiteral("EUR"), QStringLiteral("de_DE"));
    EXPECT_EQ(de.localeId(), "de_DE");
    EXPECT_EQ(de.format("1234.5"_dec), QString::fromUtf8("1.234,50\u00a0€"));
    EXPECT_EQ(de.format("-1234.5"_dec), QString::fromUtf8("-1.234,50\u00a0€"));
    de.setCurrencyCode(QStringLiteral("USD"));
    EXPECT_EQ(de.format("0.5"_dec), QString::fromUtf8("0,50\u00a0$"));

    CurrencyFormatter fr(QStringLiteral("EUR"), QStringLiteral("fr_FR"));
    EXPECT_EQ(fr.format("1234.5"_dec), QString::fromUtf8("1\u202f234,50\u00a0€"));
}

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
