#include "screens/textsearch.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace TextSearch {

namespace {

bool g_signatures = true;

// The bit of each character: 0-25 for a-z, 26-35 for 0-9, 36 for the
// blank; any other shares one of the remaining 27.
constexpr int kOwnBits = 37;
constexpr int bitOf(char32_t c) {
    if (c >= U'a' && c <= U'z') return int(c - U'a');
    if (c >= U'0' && c <= U'9') return 26 + int(c - U'0');
    if (c == U' ') return 36;
    return kOwnBits + int(c % (64 - kOwnBits));
}

// The NUL after each text is in every text and in no query: no bit.
constexpr std::array<Signature, 256> kByteBits = [] {
    std::array<Signature, 256> bits{};
    for (int c = 1; c < 256; ++c)
        bits[size_t(c)] = Signature(1) << bitOf(char32_t(c));
    return bits;
}();

template <typename Unit> Signature signatureOf(std::span<const Unit> text) {
    Signature sig = 0;
    for (const Unit c : text)
        sig |= c < 256 ? kByteBits[c] : Signature(1) << bitOf(c);
    return sig;
}

// The first character found by the C library's memchr, the rest compared
// where it is.
bool holds(std::span<const uchar> text, std::span<const uchar> query) {
    const uchar* at = text.data();
    const uchar* const end = text.data() + text.size();
    const size_t m = query.size();
    while (size_t(end - at) >= m) {
        at = static_cast<const uchar*>(std::memchr(at, query[0], size_t(end - at) - m + 1));
        if (!at) return false;
        if (std::equal(query.begin() + 1, query.end(), at + 1)) return true;
        ++at;
    }
    return false;
}

bool holds(std::span<const char16_t> text, std::span<const char16_t> query) {
    return std::search(text.begin(), text.end(), query.begin(), query.end()) != text.end();
}

} // namespace

Signature signature(std::span<const uchar> text) {
    return signatureOf(text);
}

Signature signature(std::span<const char16_t> text) {
    return signatureOf(text);
}

Query::Query(std::span<const char16_t> query) : m_query(query) {
    m_fitsOneByte = std::all_of(query.begin(), query.end(), [](char16_t c) { return c < 256; });
    if (m_fitsOneByte) m_bytes.assign(query.begin(), query.end());
    // Without signatures every text may hold it, and each is looked into.
    if (!g_signatures) return;
    m_signature = signatureOf(query);
    m_signatureSays = query.size() == 1 && bitOf(query[0]) < kOwnBits;
}

bool Query::isIn(std::span<const uchar> text) const {
    return m_fitsOneByte && holds(text, m_bytes);
}

bool Query::isIn(std::span<const char16_t> text) const {
    return holds(text, m_query);
}

void useSignatures(bool on) {
    g_signatures = on;
}

} // namespace TextSearch
