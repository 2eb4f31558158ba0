#pragma once

#include <QtGlobal>

#include <span>
#include <vector>

// Finding a query in many short texts (the register's lower-cased payee,
// category and note of each transaction), one byte a character or two.
//
// Each text carries a signature: one bit for each character it holds, a
// bit of its own for each of a-z, 0-9 and the blank, the other characters
// sharing the rest. A text whose signature lacks a bit of the query's
// cannot hold the query, so a search looks into the few texts that may:
// a first letter typed into the search is answered from the signatures
// alone. Without them (useSignatures(false), for measuring what they
// gain) every text is looked into, with the same answers.
namespace TextSearch {

using Signature = quint64;

Signature signature(std::span<const uchar> text);
Signature signature(std::span<const char16_t> text);

// What a search for `query` (not empty) looks for in the texts.
class Query {
public:
    explicit Query(std::span<const char16_t> query);
    // False when a text with this signature cannot hold the query.
    bool mayBeIn(Signature sig) const { return (sig & m_signature) == m_signature; }
    // True when mayBeIn() is the whole answer (one character with a bit of
    // its own).
    bool signatureSays() const { return m_signatureSays; }
    // Whether the text holds the query; for a text of bytes, false when a
    // character of the query is past 255.
    bool isIn(std::span<const uchar> text) const;
    bool isIn(std::span<const char16_t> text) const;

private:
    std::span<const char16_t> m_query;
    std::vector<uchar> m_bytes;
    Signature m_signature = 0;
    bool m_signatureSays = false;
    bool m_fitsOneByte = true;
};

// On by default; off only to measure what the signatures gain.
void useSignatures(bool on);

} // namespace TextSearch
