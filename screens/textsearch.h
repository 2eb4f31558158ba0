#pragma once

#include <QtGlobal>

#include <span>

// Finding a piece of text in the register's search text (all the
// transactions' lower-cased texts one after the other), one byte a
// character or two.
namespace TextSearch {

// Where `query` (not empty) first lies in `text` at or after `from`, or -1.
qsizetype find(std::span<const uchar> text, qsizetype from, std::span<const uchar> query);
qsizetype find(std::span<const char16_t> text, qsizetype from, std::span<const char16_t> query);

} // namespace TextSearch
