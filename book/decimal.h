#pragma once

#include <QString>

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// An exact base-10 number: a signed coefficient of at most 38 digits and a
// scale (digits after the point, 0 to 38). Money never passes through
// floating point; only charts and shares ask for double().
//
// The representation is kept canonical (no trailing zeros after the point),
// so 1.5 and 1.50 are the same value and compare, hash and print alike.
//
// Anything that cannot be represented (an overflow past 38 digits, text that
// is not a number) gives the invalid value, which every operation passes on
// and which isValid() reports. It compares equal to itself and below every
// valid value, so sorting never misbehaves.
class Decimal {
public:
    static constexpr int maxDigits = 38;
    static constexpr int maxScale = 38;

    constexpr Decimal() = default;
    explicit Decimal(long long integer) : m_coef(integer) {}
    // coefficient × 10^-scale; scale beyond 0..38 or a coefficient over 38
    // digits gives a rounded or invalid value.
    static Decimal fromParts(__int128 coefficient, int scale);
    static Decimal invalid();

    // Plain decimal text: optional sign, digits with an optional point, an
    // optional exponent (1e3, 2.5E-2). No blanks, no grouping. Digits past
    // the 38th significant one are rounded half to even.
    static std::optional<Decimal> parse(std::string_view text);
    static std::optional<Decimal> parse(const QString& text);

    bool isValid() const { return m_scale >= 0; }
    bool isZero() const { return isValid() && m_coef == 0; }
    int sign() const { return !isValid() || m_coef == 0 ? 0 : (m_coef < 0 ? -1 : 1); }
    __int128 coefficient() const { return m_coef; }
    int scale() const { return m_scale; }

    // The money file's form: minus sign, integer digits, and a point with the
    // fraction digits only when there are any. "NaN" for the invalid value.
    std::string toString() const;
    QString toQString() const { return QString::fromStdString(toString()); }

    double toDouble() const;
    // Two places after the point, half to even.
    Decimal rounded2() const;
    Decimal roundedTo(int places) const;
    Decimal magnitude() const;

    Decimal operator-() const;
    Decimal operator+(const Decimal& other) const;
    Decimal operator-(const Decimal& other) const;
    Decimal operator*(long long factor) const;
    // The exact quotient by an integer, rounded once to `places` (0 to 38)
    // digits after the point, half to even: 2600 / 12 to 2 places is
    // 216.67, 0.30 / 12 is 0.02. Dividing by zero, or a quotient past 38
    // digits, gives the invalid value.
    Decimal dividedBy(long long divisor, int places) const;
    Decimal& operator+=(const Decimal& other) { return *this = *this + other; }
    Decimal& operator-=(const Decimal& other) { return *this = *this - other; }

    friend bool operator==(const Decimal& a, const Decimal& b) {
        return a.m_scale == b.m_scale && a.m_coef == b.m_coef;
    }
    friend std::strong_ordering operator<=>(const Decimal& a, const Decimal& b) {
        return compare(a, b);
    }
    static std::strong_ordering compare(const Decimal& a, const Decimal& b);

    size_t hash() const;

private:
    static Decimal make(__int128 coef, int scale);

    __int128 m_coef = 0;
    int m_scale = 0; // -1 marks the invalid value
};

template <> struct std::hash<Decimal> {
    size_t operator()(const Decimal& d) const noexcept { return d.hash(); }
};
