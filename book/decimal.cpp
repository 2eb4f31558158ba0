/*
 * Decimal numbers held as a signed 128-bit coefficient and a scale, the count of fraction digits,
 * with the coefficient's magnitude kept below 10^38. make() is the normalizer that parsing,
 * addition, multiplication and rounding pass their results through. It rounds away places beyond
 * maxScale, gives up fraction digits when the coefficient is too large, multiplies out negative
 * scales and strips trailing zeros. All rounding is half to even through divRoundHalfEven, and an
 * invalid value is marked by a scale of -1.
 */
#include "book/decimal.h"

#include <array>
#include <charconv>
#include <cstdlib>
#include <limits>

namespace {

using i128 = __int128;
using u128 = unsigned __int128;

// Entries 10^0 through 10^38; 10^38 still fits in an unsigned 128-bit value.
constexpr std::array<u128, 39> makePowers() {
    std::array<u128, 39> p{};
    p[0] = 1;
    for (size_t i = 1; i < p.size(); ++i) p[i] = p[i - 1] * 10;
    return p;
}
constexpr auto kPow10 = makePowers();
constexpr u128 kLimit = kPow10[38]; // coefficients stay below 10^38

// Negating v + 1 first keeps the smallest i128 from overflowing when negated.
u128 magnitudeOf(i128 v) { return v < 0 ? u128(-(v + 1)) + 1 : u128(v); }

// Divides by 10^n, rounding half to even.
i128 divRoundHalfEven(i128 value, int n) {
    if (n <= 0) return value;
    // The table ends at 10^38, and any i128 magnitude is below half of 10^39, so the rounded
    // quotient is 0.
    if (n > 38) return 0;
    const bool neg = value < 0;
    u128 mag = magnitudeOf(value);
    const u128 div = kPow10[n];
    u128 q = mag / div;
    const u128 r = mag % div;
    const u128 half = div / 2;
    // With n = 1: 25 gives q 2, r 5, which stays 2 because q is even; 35 gives 4; 26 gives 3.
    if (r > half || (r == half && (q & 1))) ++q;
    return neg ? -i128(q) : i128(q);
}

// Multiplies by 10^n when the result stays below 10^38.
std::optional<i128> mulPow10(i128 value, int n) {
    if (n == 0) return value;
    if (n > 38) return value == 0 ? std::optional<i128>(0) : std::nullopt;
    const u128 mag = magnitudeOf(value);
    // kLimit / 10^n is exact, so the product stays below 10^38 only when mag < 10^(38-n); for n =
    // 2, mag 10^36 is refused.
    if (mag != 0 && mag >= kLimit / kPow10[n]) return std::nullopt;
    return value * i128(kPow10[n]);
}

} // namespace

Decimal Decimal::invalid() {
    Decimal d;
    d.m_scale = -1;
    return d;
}

Decimal Decimal::make(i128 coef, int scale) {
    // Too many fraction places: round them away first.
    if (scale > maxScale) {
        coef = divRoundHalfEven(coef, scale - maxScale);
        scale = maxScale;
    }
    // One rounded fraction digit at a time until the coefficient fits; the scale never goes below
    // 0 here.
    while (scale > 0 && magnitudeOf(coef) >= kLimit) {
        coef = divRoundHalfEven(coef, 1);
        --scale;
    }
    if (scale < 0) {
        auto up = mulPow10(coef, -scale);
        if (!up) return invalid();
        coef = *up;
        scale = 0;
    }
    // A coefficient that is still 10^38 or more with no fraction digits left cannot be held.
    if (magnitudeOf(coef) >= kLimit) return invalid();
    // Trailing zeros go, so 1500 at scale 3 becomes 15 at scale 1; each value then has one form,
    // which hash() and field-wise equality rely on.
    while (scale > 0 && coef % 10 == 0) {
        coef /= 10;
        --scale;
    }
    if (coef == 0) scale = 0;
    Decimal d;
    d.m_coef = coef;
    d.m_scale = scale;
    return d;
}

Decimal Decimal::fromParts(i128 coefficient, int scale) { return make(coefficient, scale); }

std::optional<Decimal> Decimal::parse(std::string_view text) {
    size_t i = 0;
    bool neg = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        neg = text[i] == '-';
        ++i;
    }
    // Keep the significant digits (at most 39, the last for rounding) and
    // count how far the point has to move.
    u128 coef = 0;
    int kept = 0;
    long long exponent = 0;
    bool anyDigit = false, sawPoint = false, sticky = false;
    int roundDigit = -1;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            anyDigit = true;
            const int digit = c - '0';
            // Leading zeros keep nothing, but after the point they still move it: "0.05" ends as
            // coef 5, exponent -2.
            if (kept == 0 && digit == 0) {
                if (sawPoint) --exponent;
                continue;
            }
            if (kept < maxDigits) {
                coef = coef * 10 + u128(digit);
                ++kept;
                if (sawPoint) --exponent;
            } else {
                // The first digit past maxDigits decides rounding; any later nonzero digit marks
                // sticky so that an exact half can be told apart. Integer digits dropped here
                // still raise the exponent.
                if (roundDigit < 0) roundDigit = digit;
                else if (digit != 0) sticky = true;
                if (!sawPoint) ++exponent;
            }
        } else if (c == '.' && !sawPoint) {
            sawPoint = true;
        } else {
            break;
        }
    }
    if (!anyDigit) return std::nullopt;
    if (i < text.size()) {
        if (text[i] != 'e' && text[i] != 'E') return std::nullopt;
        ++i;
        long long e = 0;
        bool eneg = false;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
            eneg = text[i] == '-';
            ++i;
        }
        if (i >= text.size()) return std::nullopt;
        for (; i < text.size(); ++i) {
            if (text[i] < '0' || text[i] > '9') return std::nullopt;
            if (e < 100000) e = e * 10 + (text[i] - '0');
        }
        exponent += eneg ? -e : e;
    }
    // Half to even: a kept coefficient ending in 4 with round digit 5 and no sticky digits stays
    // as it is.
    if (roundDigit > 5 || (roundDigit == 5 && (sticky || (coef & 1)))) ++coef;
    if (coef >= kLimit) { // 99..9 rounded up to 10^38
        coef /= 10;
        ++exponent;
    }
    if (coef == 0) return Decimal();
    // Values below 10^-200 read as zero, and values above 10^200 as invalid.
    if (exponent < -200) return Decimal();
    if (exponent > 200) return invalid();
    const i128 signedCoef = neg ? -i128(coef) : i128(coef);
    // The exponent is the negated scale; make() rounds scales beyond maxScale and multiplies out
    // negative ones.
    return make(signedCoef, int(-exponent));
}

std::optional<Decimal> Decimal::parse(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    return parse(std::string_view(utf8.constData(), size_t(utf8.size())));
}

std::string Decimal::toString() const {
    if (!isValid()) return "NaN";
    std::string digits;
    u128 mag = magnitudeOf(m_coef);
    do {
        digits.insert(digits.begin(), char('0' + int(mag % 10)));
        mag /= 10;
    } while (mag != 0);
    if (m_scale > 0) {
        // Pads so that a digit stays before the point: coef 5 at scale 3 becomes "0005", then
        // "0.005".
        if (int(digits.size()) <= m_scale) digits.insert(0, size_t(m_scale) - digits.size() + 1, '0');
        digits.insert(digits.size() - size_t(m_scale), 1, '.');
    }
    if (m_coef < 0) digits.insert(digits.begin(), '-');
    return digits;
}

double Decimal::toDouble() const {
    if (!isValid()) return std::numeric_limits<double>::quiet_NaN();
    const std::string text = toString();
    // Goes through the decimal text, so strtod yields the double nearest the exact value.
    return std::strtod(text.c_str(), nullptr);
}

Decimal Decimal::roundedTo(int places) const {
    if (!isValid() || m_scale <= places) return *this;
    return make(divRoundHalfEven(m_coef, m_scale - places), places);
}

Decimal Decimal::rounded2() const { return roundedTo(2); }

Decimal Decimal::magnitude() const { return m_coef < 0 ? -*this : *this; }

Decimal Decimal::operator-() const {
    if (!isValid()) return *this;
    Decimal d = *this;
    d.m_coef = -m_coef; // |coef| < 10^38, so negation cannot overflow
    return d;
}

Decimal Decimal::operator+(const Decimal& other) const {
    if (!isValid() || !other.isValid()) return invalid();
    const int hi = std::max(m_scale, other.m_scale);
    // Work at the finer scale; when that does not fit in 38 digits, give up
    // trailing fraction digits (rounded) one at a time, as a 38-digit decimal
    // must.
    for (int s = hi; s >= 0; --s) {
        // Raising the scale may not fit (nullopt, and the loop tries a coarser scale); lowering it
        // rounds.
        auto scaleTo = [s](const Decimal& d) -> std::optional<i128> {
            if (s >= d.m_scale) return mulPow10(d.m_coef, s - d.m_scale);
            return divRoundHalfEven(d.m_coef, d.m_scale - s);
        };
        const auto a = scaleTo(*this);
        const auto b = scaleTo(other);
        if (!a || !b) continue;
        i128 sum;
        // An overflowing sum, or one of 10^38 or more, moves on to one fraction digit fewer.
        if (__builtin_add_overflow(*a, *b, &sum) || magnitudeOf(sum) >= kLimit) continue;
        return make(sum, s);
    }
    return invalid();
}

Decimal Decimal::operator-(const Decimal& other) const { return *this + (-other); }

Decimal Decimal::operator*(long long factor) const {
    if (!isValid()) return *this;
    i128 product;
    if (!__builtin_mul_overflow(m_coef, i128(factor), &product) && magnitudeOf(product) < kLimit)
        return make(product, m_scale);
    // Too many digits: drop fraction digits until the product fits.
    i128 coef = m_coef;
    int scale = m_scale;
    // Each step rounds away one fraction digit of the multiplicand before multiplying again.
    while (scale > 0) {
        coef = divRoundHalfEven(coef, 1);
        --scale;
        if (!__builtin_mul_overflow(coef, i128(factor), &product) && magnitudeOf(product) < kLimit)
            return make(product, scale);
    }
    return invalid();
}

std::strong_ordering Decimal::compare(const Decimal& a, const Decimal& b) {
    // Invalid orders below every valid value, since false < true; two invalid values compare
    // equal.
    if (!a.isValid() || !b.isValid()) return a.isValid() <=> b.isValid();
    if (a.sign() != b.sign()) return a.sign() <=> b.sign();
    // Same sign: compare integer parts, then the fractions at a common scale
    // (both below 10^38, so nothing overflows).
    const i128 ia = a.m_coef / i128(kPow10[a.m_scale]);
    const i128 ib = b.m_coef / i128(kPow10[b.m_scale]);
    if (ia != ib) return ia <=> ib;
    const int s = std::max(a.m_scale, b.m_scale);
    const i128 fa = (a.m_coef % i128(kPow10[a.m_scale])) * i128(kPow10[s - a.m_scale]);
    const i128 fb = (b.m_coef % i128(kPow10[b.m_scale])) * i128(kPow10[s - b.m_scale]);
    return fa <=> fb;
}

size_t Decimal::hash() const {
    const auto lo = uint64_t(u128(m_coef));
    const auto hi = uint64_t(u128(m_coef) >> 64);
    size_t h = std::hash<uint64_t>()(lo);
    // Mixes the high half and then the scale into the hash; normalized form makes equal values
    // hash alike.
    h ^= std::hash<uint64_t>()(hi) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
    h ^= std::hash<int>()(m_scale) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
    return h;
}
