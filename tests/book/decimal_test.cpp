/*
 * Checks Decimal, a decimal number of at most 38 significant digits, through its canonical text
 * from toString. The tests cover strict parsing, comparison and hashing by value, exact
 * arithmetic, overflow into an invalid value, rounding to cents half to even, and division by an
 * integer to a set number of places. Values come from Decimal::parse or from the "_dec" literal in
 * the test support header. The invalid value prints as "NaN", equals itself, and carries through
 * every operation tried here.
 */
#include "book/decimal.h"
#include "tests/support/decimal.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// One row of the round trip: the text handed to parse and the canonical text toString must give
// back.
struct TextCase {
    const char* in;
    const char* out;
};

class DecimalText : public ::testing::TestWithParam<TextCase> {};

// Canonical text has no exponent, no plus sign, no trailing fraction zeros and no sign on zero, so
// "2.5E-2" comes back as "0.025" and "-0" as "0".
TEST_P(DecimalText, ReadsAndWritesCanonically) {
    const auto read = Decimal::parse(std::string_view(GetParam().in));
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->toString(), GetParam().out);
}

// The last fraction case has 39 digits after the point, so its 38th digit, a 7, is followed by
// exactly 5 and rounds up to the even 8. "1e-300" underflows to zero rather than failing.
INSTANTIATE_TEST_SUITE_P(
    Cases, DecimalText,
    ::testing::Values(TextCase{"0", "0"}, TextCase{"-0", "0"}, TextCase{"0.00", "0"},
                      TextCase{"42.50", "42.5"}, TextCase{"1500", "1500"},
                      TextCase{"-19.99", "-19.99"}, TextCase{"1e3", "1000"},
                      TextCase{"2.5E-2", "0.025"}, TextCase{"+7", "7"}, TextCase{".5", "0.5"},
                      TextCase{"5.", "5"}, TextCase{"0.000001", "0.000001"},
                      TextCase{"12345678901234567890123456789012345678",
                               "12345678901234567890123456789012345678"},
                      // 39 significant digits: the last one rounds half to even
                      TextCase{"1.234567890123456789012345678901234565",
                               "1.234567890123456789012345678901234565"},
                      TextCase{"0.123456789012345678901234567890123456775",
                               "0.12345678901234567890123456789012345678"},
                      TextCase{"1e-300", "0"}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

// Decimal::parse accepts a number only if the whole text is one: a dangling exponent, grouping, a
// currency sign or hex all give an empty optional.
TEST(Decimal, RejectsWhatIsNotANumber) {
    for (const char* bad :
         {"", "-", ".", "1e", "1e+", "abc", "1,000", "1 000", "$5", "1.2.3", "0x10"})
        EXPECT_FALSE(Decimal::parse(std::string_view(bad)).has_value()) << bad;
}

// Trailing zeros don't count, and equal values hash alike, so 1.5 and 1.50 are one key in a hashed
// container. Unlike a floating NaN, the invalid value equals itself and orders below a negative
// number.
TEST(Decimal, EqualityAndOrderAreByValue) {
    EXPECT_EQ("1.5"_dec, "1.50"_dec);
    EXPECT_EQ("1.5"_dec.hash(), "1.50"_dec.hash());
    EXPECT_LT("-2"_dec, "-1.99"_dec);
    EXPECT_LT("0.1"_dec, "0.10001"_dec);
    EXPECT_GT("100"_dec, "99.999999999"_dec);
    EXPECT_LT(Decimal::invalid(), "-99999"_dec);
    EXPECT_EQ(Decimal::invalid(), Decimal::invalid());
}

// Sums are exact in decimal, so 0.1 + 0.2 is 0.3. Multiplying by a signed integer and building
// from an integer need no text.
TEST(Decimal, Arithmetic) {
    EXPECT_EQ("0.1"_dec + "0.2"_dec, "0.3"_dec);
    EXPECT_EQ("10"_dec - "0.01"_dec, "9.99"_dec);
    EXPECT_EQ(-"3.5"_dec, "-3.5"_dec);
    EXPECT_EQ("-3.5"_dec.magnitude(), "3.5"_dec);
    EXPECT_EQ("19.99"_dec * 3, "59.97"_dec);
    EXPECT_EQ("19.99"_dec * -2, "-39.98"_dec);
    EXPECT_EQ(Decimal(1500).toString(), "1500");
}

// Overflow gives an invalid value rather than wrapping, and rounding does not revive it. "1e50"
// parses, since value() does not throw, but the number it holds is invalid.
TEST(Decimal, OverflowIsDefined) {
    const Decimal big = "99999999999999999999999999999999999999"_dec; // 38 nines
    EXPECT_FALSE((big + "1"_dec).isValid());
    EXPECT_FALSE((big * 10).isValid());
    EXPECT_FALSE((big + "1"_dec).rounded2().isValid());
    EXPECT_FALSE(Decimal::parse(std::string_view("1e50")).value().isValid());
    // Fraction digits give way before the integer part overflows.
    const Decimal wide = "1234567890123456789012345678901234.5678"_dec;
    // The wide value holds 34 integer and 4 fraction digits; adding 100000 keeps 34 integer
    // digits, so some fraction digits are rounded away instead of the sum failing.
    EXPECT_TRUE((wide + "100000"_dec).isValid());
    // The multiplicand gives up fraction digits (rounded) until the product
    // fits in 38 digits.
    EXPECT_EQ((wide * 1000).toString(), "1234567890123456789012345678901234600");
    EXPECT_FALSE((Decimal::invalid() + "1"_dec).isValid());
    EXPECT_EQ(Decimal::invalid().toString(), "NaN");
}

// A tie rounds to the even cent (2.345 to 2.34, 2.355 to 2.36), any digit past the tie rounds away
// from zero, and a result of zero carries no minus sign.
TEST(Decimal, Rounded2IsHalfToEven) {
    const std::pair<Decimal, const char*> cases[] = {
        {"2.345"_dec, "2.34"},   {"2.355"_dec, "2.36"},   {"2.3450001"_dec, "2.35"},
        {"-2.345"_dec, "-2.34"}, {"-2.355"_dec, "-2.36"}, {"0.005"_dec, "0"},
        {"0.015"_dec, "0.02"},   {"1.2"_dec, "1.2"},      {"7"_dec, "7"},
        {"1.999"_dec, "2"},      {"-0.004"_dec, "0"},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(in.rounded2().toString(), out) << in.toString();
}

// Each quotient is rounded once, straight to the asked places: 0.30 / 12 is exactly 0.025, which
// goes to the even 0.02, and 5 / 2 = 2.5 goes to 2.
TEST(Decimal, DividedByAnIntegerRoundsOnceHalfToEven) {
    struct Case {
        Decimal value;
        long long divisor;
        int places;
        const char* out;
    };
    const Case cases[] = {
        // The bills' twelfths: weekly 12 (×52), biweekly 100 (×26),
        // quarterly 100 (×4) with yearly 100, three quarterly 0.01, yearly 0.30.
        {"624"_dec, 12, 2, "52"},
        {"2600"_dec, 12, 2, "216.67"},
        {"500"_dec, 12, 2, "41.67"},
        {"0.12"_dec, 12, 2, "0.01"},
        {"0.30"_dec, 12, 2, "0.02"}, // exactly 0.025: down to the even cent
        {"0.42"_dec, 12, 2, "0.04"}, // exactly 0.035: up to the even cent
        {"-0.30"_dec, 12, 2, "-0.02"},
        {"-2600"_dec, 12, 2, "-216.67"},
        {"2600"_dec, -12, 2, "-216.67"},
        {"0.0251"_dec, 1, 2, "0.03"}, // more places than asked: the rest decides
        {"1"_dec, 3, 0, "0"},
        {"2"_dec, 3, 0, "1"},
        {"5"_dec, 2, 0, "2"},
        {"7"_dec, 2, 0, "4"},
        {"1"_dec, 3, 38, "0.33333333333333333333333333333333333333"},
        {"0"_dec, 7, 2, "0"},
        {"1"_dec, std::numeric_limits<long long>::min(), 2, "0"},
        {"0.00000000000000000000000000000000000001"_dec, 1000, 0, "0"},
    };
    // A negative divisor flips the sign, and the most negative long long still divides 1 to 0
    // rather than giving an invalid value.
    for (const Case& c : cases)
        EXPECT_EQ(c.value.dividedBy(c.divisor, c.places).toString(), c.out)
            << c.value.toString() << " / " << c.divisor << " to " << c.places;
}

// The 38 nines divided by 3 fit at 0 places. With 1 place, even dividing by 1 needs 39 digits and
// is invalid. Dividing by zero, or dividing the invalid value, gives invalid.
TEST(Decimal, DividedByHasNoSilentOverflow) {
    const Decimal big = "99999999999999999999999999999999999999"_dec; // 38 nines
    EXPECT_EQ(big.dividedBy(3, 0).toString(), "33333333333333333333333333333333333333");
    EXPECT_FALSE(big.dividedBy(1, 1).isValid()); // 39 digits
    EXPECT_FALSE(big.dividedBy(3, 2).isValid());
    EXPECT_FALSE("12"_dec.dividedBy(0, 2).isValid());
    EXPECT_FALSE(Decimal::invalid().dividedBy(12, 2).isValid());
    // The quotient is found without ever forming value × 10^places.
    EXPECT_EQ("123456789012345678901234567891"_dec.dividedBy(7, 7).toString(),
              "17636684144620811271604938270.1428571");
}

TEST(Decimal, Double) {
    EXPECT_DOUBLE_EQ("-19.99"_dec.toDouble(), -19.99);
    EXPECT_DOUBLE_EQ("1500"_dec.toDouble(), 1500.0);
}

} // namespace
