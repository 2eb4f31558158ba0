#pragma once

#include "book/records.h"
#include "platform/regularfile.h"

#include <QByteArrayView>
#include <QString>

#include <optional>

// What the windowed reading of the money file tells about itself, for tests
// and measurements; nothing the program needs.
namespace MoneyFile::Reading {

// What one read did.
struct Stats {
    // Bytes taken from the document, every window and every look ahead
    // together.
    qint64 bytesRead = 0;
    // The most text the parser held at once.
    qsizetype largestText = 0;
    // Whether a failure was named by a read of the whole document.
    bool wholeRead = false;
};

struct Options {
    // About how many bytes the parser takes at a time (0: the reader's own
    // choice).
    qsizetype window = 0;
    // Whether a failure in a document no larger than one window of the
    // reader's own choice is named by a read of the whole, as exactly as a
    // parser of the whole text would name it; else the window it failed in
    // names it.
    bool nameFailuresWhole = true;
};

// MoneyFile::decode and MoneyFile::read, saying what they did.
std::optional<Book> decode(QByteArrayView bytes, const Options& options, QString* error,
                           Stats* stats);
std::optional<Book> read(const RegularFile::Handle& file, const Options& options, QString* error,
                         Stats* stats);

// How many documents were read from files since the process started.
int filesRead();

} // namespace MoneyFile::Reading
