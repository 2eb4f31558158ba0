#pragma once

// The importer's cells, shared by its reading and its sorting of the lines.

#include "csvimport/importer.h"

#include <QString>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Every kept row's cells end to end: each cell is its length (7 bits a
// byte, low bits first, the top bit set on all but the last byte) followed
// by its bytes, in the file's encoding, with quotes undone and line ends
// made line feeds.
struct CSVImporter::Cells {
    std::string bytes;
    // Where each non-blank row starts in `bytes`, in file order, then where
    // the last one ends.
    std::vector<uint32_t> rows;
    // The header row, an index into `rows`; the data rows follow it.
    qsizetype header = 0;
    // The bytes are ISO Latin-1 rather than UTF-8.
    bool latin1 = false;

    qsizetype rowCount() const { return qsizetype(rows.size()) - 1; }
    std::string_view row(qsizetype index) const {
        return std::string_view(bytes).substr(rows[size_t(index)],
                                              rows[size_t(index) + 1] - rows[size_t(index)]);
    }
    QString decode(std::string_view cell) const;
};

namespace csvcells {

// The cells of one row, one after the other.
class Reader {
public:
    explicit Reader(std::string_view row) : m_p(row.data()), m_end(row.data() + row.size()) {}
    bool next(std::string_view& cell) {
        if (m_p == m_end) return false;
        uint32_t length = 0;
        int shift = 0;
        uint8_t b = 0;
        do {
            b = uint8_t(*m_p++);
            length |= uint32_t(b & 0x7F) << shift;
            shift += 7;
        } while (b & 0x80);
        cell = std::string_view(m_p, length);
        m_p += length;
        return true;
    }

private:
    const char* m_p;
    const char* m_end;
};

inline bool isAscii(std::string_view bytes) {
    for (const char c : bytes)
        if (uint8_t(c) >= 0x80) return false;
    return true;
}

// Tabs and spaces off both ends. A byte above ASCII left at either end may
// begin a Unicode space, which only the decoded text can tell.
inline std::string_view trimAscii(std::string_view bytes, bool* unsure) {
    while (!bytes.empty() && (bytes.front() == ' ' || bytes.front() == '\t'))
        bytes.remove_prefix(1);
    while (!bytes.empty() && (bytes.back() == ' ' || bytes.back() == '\t'))
        bytes.remove_suffix(1);
    *unsure = !bytes.empty() && (uint8_t(bytes.front()) >= 0x80 || uint8_t(bytes.back()) >= 0x80);
    return bytes;
}

// ASCII bytes into `out` as they are, or lower-cased, reusing its storage.
inline void widen(std::string_view bytes, QString& out, bool lower) {
    out.resize(qsizetype(bytes.size()));
    char16_t* p = reinterpret_cast<char16_t*>(out.data());
    for (const char c : bytes) {
        const char16_t u = char16_t(uint8_t(c));
        *p++ = lower && u >= u'A' && u <= u'Z' ? char16_t(u + 32) : u;
    }
}

} // namespace csvcells
