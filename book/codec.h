#pragma once

#include "book/records.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

// The money file: the whole Book as one JSON document with sorted keys,
// pretty-printed, every solidus escaped, amounts as plain decimal numbers
// taken from the value's own digits and dates as UTC whole seconds.
namespace MoneyFile {

// The document's bytes, or none when the book cannot be written (an amount
// that is not a valid decimal).
std::optional<QByteArray> encode(const Book& book);

// A whole book, or none: the first failure anywhere fails the read, and
// `error` (when given) says what failed and where.
std::optional<Book> decode(QByteArrayView bytes, QString* error = nullptr);

} // namespace MoneyFile
