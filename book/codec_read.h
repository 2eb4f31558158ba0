#pragma once

#include "book/records.h"

#include <QString>

#include <simdjson.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

// The reading half of the money file: one window of the document's text,
// already in the parser, read into the book (see codec_window.cpp for how
// the document is cut into windows).
namespace MoneyFile::Reading {

// Where the reading of the document goes on in the next window: inside the
// book's list `which` (its place in the book's table), either at its first
// element or after an element; inside the top object after its last member
// read; or after the book, where nothing but blanks may follow.
struct Resume {
    enum Kind { start, atElement, afterElement, inObject, afterBook } kind = start;
    int which = 0;     // for the lists; -1 for a list inside a record
    qint64 offset = 0; // in the document
};

// A place in a window's text from which on the text lies `offset` in the
// document: the window left out a long run of blanks just before it.
struct Squeezed {
    qsizetype at = 0;
    qint64 offset = 0;
};

// The part of the document in the parser now: the window's own text starts
// at `text` (after any placeholder put before it), lies at `offset` in the
// document and ends at `end` (where any closing bracket put after it
// stands), which lies at `endOffset`; `last` when it runs to the document's
// end. A window that holds a long run of blanks as a single one says where
// in `squeezed`, in order.
struct Window {
    const char* text = nullptr;
    const char* end = nullptr;
    qint64 offset = 0;
    qint64 endOffset = 0;
    bool last = true;
    qint64 size = 0; // of the whole document, as far as known
    std::span<const Squeezed> squeezed;

    // The document offset of a place in the text.
    qint64 offsetOf(const char* p) const {
        const qsizetype i = p - text;
        auto after = std::upper_bound(squeezed.begin(), squeezed.end(), i,
                                      [](qsizetype v, const Squeezed& s) { return v < s.at; });
        if (after == squeezed.begin()) return offset + i;
        --after;
        return after->offset + (i - after->at);
    }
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

    // The key of the book's list `which`, and the list a key names (-1 for
    // none).
    static std::string_view listKey(int which);
    static int listWhich(std::string_view key);
    // How many records the book's list `which` holds, and cutting it back
    // to that many: a window's records go when the window is read again.
    static qsizetype listSize(const Book& book, int which);
    static void cutList(Book& book, int which, qsizetype size);

private:
    class Impl;
    std::unique_ptr<Impl> d;
};

} // namespace MoneyFile::Reading
