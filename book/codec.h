#pragma once

#include "book/records.h"
#include "platform/regularfile.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <functional>
#include <optional>
#include <span>

// The money file: the whole Book as one JSON document with sorted keys,
// pretty-printed, every solidus escaped, amounts as plain decimal numbers
// taken from the value's own digits and dates as UTC whole seconds.
namespace MoneyFile {

// The document's bytes, or none when the book cannot be written (an amount
// that is not a valid decimal, a date that is invalid or outside the years
// 0000 to 9999, an enum value outside its cases): a file that could not be
// read back is never produced. `error` (when given) then names the record,
// the field and what is wrong with it.
std::optional<QByteArray> encode(const Book& book, QString* error = nullptr);

// Receives the document's bytes in order, a few pieces at a time; false
// stops the writing.
using Sink = std::function<bool(std::span<const QByteArrayView> pieces)>;

// The same bytes handed to `sink` as they are written, so that they can go
// to a file while the rest is still being written. A large book is written
// by worker threads, whatever thread calls; every one of them is done
// before this returns. False on a refusal (described in `error`, as above;
// the sink may then have received part of the document) and when the sink
// said stop (`error` left as it is).
bool encode(const Book& book, const Sink& sink, QString* error = nullptr);

// Whether the file can hold the instant: a valid date from the start of the
// year 0000 to the end of 9999, in UTC. Dates that come from outside (a
// bank file, a step of a repeat) are checked against it before they enter
// the book, so that the book can always be written.
bool canHold(const QDateTime& instant);

// A whole book, or none: the first failure anywhere fails the read, and
// `error` (when given) says what failed and where. The text is read a
// window of about `window` bytes at a time (0: the reader's own choice),
// so that a large book never has the whole text in memory beside it; the
// result is the same for every window size. Calls from several threads
// each read on their own.
std::optional<Book> decode(QByteArrayView bytes, QString* error = nullptr, qsizetype window = 0);

// How often, since the process started, a read had to take the whole
// document at once (a document that is not a book, or one laid out so that
// its windows could not be cut); for tests and measurements.
int wholeReads();

// The same for the regular file at `path` (links followed), read a window
// at a time straight into the reader's buffer; anything but a regular file
// is refused without being read (see RegularFile).
std::optional<Book> read(const QString& path, QString* error = nullptr);

// The same for a regular file already open.
std::optional<Book> read(const RegularFile::Handle& file, QString* error = nullptr);

} // namespace MoneyFile
