/*
 * Turns test literals into decimals, throwing on bad text, and prints decimals in failure
 * messages.
 */
#include "tests/support/decimal.h"

#include <ostream>
#include <stdexcept>
#include <string>

Decimal operator""_dec(const char* text, std::size_t length) {
    const std::string_view written(text, length);
    // An empty parse result means the text is not a decimal.
    if (const auto value = Decimal::parse(written)) return *value;
    throw std::invalid_argument("not a decimal: \"" + std::string(written) + '"');
}

void PrintTo(const Decimal& value, std::ostream* os) {
    *os << value.toString();
}
