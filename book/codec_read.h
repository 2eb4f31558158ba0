#pragma once

#include "book/records.h"

#include <QString>

#include <simdjson.h>

#include <cstdint>
#include <memory>

// The reading half of the money file: one window of the document's text,
// already in the parser, read into the book (see codec_window.cpp for how
// the document is cut into windows).
namespace MoneyFile::Reading {

// Where the reading of the document goes on in the next window: inside the
// book's list `which` (its place in the book's table), either at its first
// element or after an element; or inside the top object after its last
// member read.
struct Resume {
    enum Kind { start, atElement, afterElement, inObject } kind = start;
    int which = 0;     // for the lists; -1 for a list inside a record
    qint64 offset = 0; // in the document
};

// The part of the document in the parser now: the window's own text starts
// at `text` (after any placeholder put before it), lies at `offset` in the
// document and ends at `end` (where any closing bracket put after it
// stands); `last` when it runs to the document's end.
struct Window {
    const char* text = nullptr;
    const char* end = nullptr;
    qint64 offset = 0;
    bool last = true;
    qint64 size = 0; // of the whole document, as far as known
};

class Reader {
public:
    Reader();
    ~Reader();
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

    // Reads what the window holds from `at` on into `out`; `seen` carries
    // the members of the top object met so far. True once the whole book
    // is read. False on a failure, or when the window ended before the book
    // did: then suspended() tells, and resume() where to go on.
    bool read(simdjson::ondemand::document& doc, const Window& window, const Resume& at, Book& out,
              uint32_t& seen);
    bool suspended() const;
    Resume resume() const;
    // What failed and where, after a failure.
    QString error() const;

    // How many records the book's list `which` holds, and cutting it back
    // to that many: a window's records go when the window is read again.
    static qsizetype listSize(const Book& book, int which);
    static void cutList(Book& book, int which, qsizetype size);

private:
    class Impl;
    std::unique_ptr<Impl> d;
};

} // namespace MoneyFile::Reading
