#pragma once

#include "book/decimal.h"

#include <cstddef>
#include <iosfwd>

// A decimal written in a test: "12.34"_dec. Text that is no decimal throws,
// which fails the test that wrote it with the text in the message.
Decimal operator""_dec(const char* text, std::size_t length);

// Decimals in failure messages as the money file writes them.
void PrintTo(const Decimal& value, std::ostream* os);
