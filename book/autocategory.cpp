#include "book/autocategory.h"

#include <unicode/uchar.h>
#include <unicode/unorm2.h>
#include <unicode/ustring.h>

#include <array>
#include <cstring>
#include <vector>

namespace AutoCategory {

namespace {

const QString kTransfer = QStringLiteral("Transfer");

// Runs an ICU string function that fills `out` from `src`, growing the
// buffer once when the first guess of its size was too small.
template <typename Fill> bool icuInto(std::u16string& out, size_t guessedSize, Fill fill) {
    out.resize(guessedSize);
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = fill(out.data(), int32_t(out.size()), &status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
        out.resize(size_t(length));
        status = U_ZERO_ERROR;
        length = fill(out.data(), int32_t(out.size()), &status);
    }
    if (U_FAILURE(status)) return false;
    out.resize(size_t(length));
    return true;
}

// Writes the payee's key into `out`, reusing its storage: the walk and the
// index make one key per transaction and should not allocate for each.
void keyInto(QStringView payee, std::u16string& out) {
    const char16_t* src = payee.utf16();
    const auto size = size_t(payee.size());
    // Most payees are ASCII, where lower-casing is one step per letter and
    // the text is already in composed form.
    out.resize(size);
    char16_t seen = 0;
    for (size_t i = 0; i < size; ++i) {
        const char16_t c = src[i];
        seen |= c;
        out[i] = (c >= u'A' && c <= u'Z') ? char16_t(c + (u'a' - u'A')) : c;
    }
    if (seen < 0x80) return;

    // The root locale's mapping is the one that does not depend on the user
    // (no Turkish dotless i, no Lithuanian accents).
    std::u16string lower;
    if (!icuInto(lower, size + 8, [&](UChar* dst, int32_t cap, UErrorCode* e) {
            return u_strToLower(dst, cap, src, int32_t(size), "", e);
        })) {
        out.assign(src, size);
        return;
    }
    UErrorCode status = U_ZERO_ERROR;
    const UNormalizer2* nfc = unorm2_getNFCInstance(&status);
    const auto lowerLength = int32_t(lower.size());
    if (U_FAILURE(status) ||
        (unorm2_isNormalized(nfc, lower.data(), lowerLength, &status) && U_SUCCESS(status))) {
        out = std::move(lower);
        return;
    }
    if (!icuInto(out, lower.size() + 8, [&](UChar* dst, int32_t cap, UErrorCode* e) {
            return unorm2_normalize(nfc, lower.data(), lowerLength, dst, cap, e);
        }))
        out = std::move(lower);
}

// A combining mark (or joiner) right after a match belongs to the match's
// last letter, so the keyword's last character is not really there:
// "rent" is not in a payee whose "t" carries an accent.
bool endsOnCharacterBoundary(std::u16string_view key, size_t end) {
    if (end >= key.size()) return true;
    char32_t c = key[end];
    if (c < 0x300) return true; // nothing below the combining marks extends a character
    if (QChar::isHighSurrogate(c) && end + 1 < key.size() && QChar::isLowSurrogate(key[end + 1]))
        c = QChar::surrogateToUcs4(char16_t(c), key[end + 1]);
    const int kind = u_getIntPropertyValue(UChar32(c), UCHAR_GRAPHEME_CLUSTER_BREAK);
    return kind != U_GCB_EXTEND && kind != U_GCB_ZWJ && kind != U_GCB_SPACING_MARK;
}

// The rules by the first letter of their keyword (all keywords are ASCII),
// so that one pass over the key finds the earliest rule that occurs in it:
// the same answer as trying each rule in order, without 59 searches.
struct KeywordTable {
    std::vector<std::u16string> keywords;
    std::array<std::vector<int>, 128> rowsByFirst; // ascending rows

    KeywordTable() {
        const auto& all = rules();
        for (int row = 0; row < all.size(); ++row) {
            const QString& k = all[row].first;
            keywords.emplace_back(reinterpret_cast<const char16_t*>(k.constData()),
                                  size_t(k.size()));
            rowsByFirst[k.front().unicode() & 0x7f].push_back(row);
        }
    }

    // The first rule whose keyword occurs in the key, or -1.
    int firstRow(std::u16string_view key) const {
        int best = int(keywords.size());
        for (size_t i = 0; i < key.size() && best > 0; ++i) {
            if (key[i] >= 0x80) continue;
            for (const int row : rowsByFirst[key[i]]) {
                if (row >= best) break;
                const std::u16string& k = keywords[size_t(row)];
                if (key.compare(i, k.size(), k) == 0 &&
                    endsOnCharacterBoundary(key, i + k.size())) {
                    best = row;
                    break;
                }
            }
        }
        return best < int(keywords.size()) ? best : -1;
    }
};

// Takes four UTF-16 units at a time: payees are short, and the hash is most
// of the cost of a look-up that finds nothing.
uint32_t hashKey(std::u16string_view key) {
    auto mix = [](uint64_t h) {
        h ^= h >> 32;
        h *= 0xd6e8feb86659fd93ULL;
        h ^= h >> 32;
        return h;
    };
    uint64_t h = 0x9e3779b97f4a7c15ULL ^ key.size();
    size_t i = 0;
    for (; i + 4 <= key.size(); i += 4) {
        uint64_t word;
        std::memcpy(&word, key.data() + i, sizeof word);
        h = mix(h ^ word) * 0x9e3779b97f4a7c15ULL;
    }
    uint64_t tail = 0;
    for (; i < key.size(); ++i)
        tail = (tail << 16) | key[i];
    return uint32_t(mix(h ^ tail));
}

// The keyword rules and, failing them, the sign of the amount.
QString byKeywordOrSign(std::u16string_view key, const Decimal& amount) {
    static const KeywordTable table;
    if (const int row = table.firstRow(key); row >= 0) return rules()[row].second;
    return amount.sign() > 0 ? QStringLiteral("Other income") : QStringLiteral("Other spending");
}

} // namespace

const QList<std::pair<QString, QString>>& rules() {
    static const QList<std::pair<QString, QString>> table = [] {
        const std::pair<const char*, const char*> rows[] = {
            {"royalt", "Royalties"},
            {"distrokid", "Royalties"},
            {"tunecore", "Royalties"},
            {"cd baby", "Royalties"},
            {"bmi", "Royalties"},
            {"ascap", "Royalties"},
            {"sesac", "Royalties"},
            {"soundexchange", "Royalties"},
            {"stripe", "Software sales"},
            {"paypal", "Other income"},
            {"rent", "Rent / mortgage"},
            {"mortgage", "Rent / mortgage"},
            {"electric", "Bills & Utilities"},
            {"water", "Bills & Utilities"},
            {"gas co", "Bills & Utilities"},
            {"energy", "Bills & Utilities"},
            {"comcast", "Phone & internet"},
            {"xfinity", "Phone & internet"},
            {"verizon", "Phone & internet"},
            {"at&t", "Phone & internet"},
            {"t-mobile", "Phone & internet"},
            {"spectrum", "Phone & internet"},
            {"insurance", "Insurance"},
            {"geico", "Insurance"},
            {"state farm", "Insurance"},
            {"shell", "Car & gas"},
            {"chevron", "Car & gas"},
            {"exxon", "Car & gas"},
            {"conoco", "Car & gas"},
            {"safeway", "Groceries"},
            {"kroger", "Groceries"},
            {"walmart", "Shopping"},
            {"target", "Shopping"},
            {"amazon", "Shopping"},
            {"netflix", "Subscriptions"},
            {"spotify", "Subscriptions"},
            {"hulu", "Subscriptions"},
            // How the platform's own store shows on card statements.
            {"platstore.example/bill", "Subscriptions"},
            {"adobe", "Software & hosting"},
            {"godaddy", "Software & hosting"},
            {"hostinger", "Software & hosting"},
            {"github", "Software & hosting"},
            {"google ads", "Marketing & ads"},
            {"facebook", "Marketing & ads"},
            {"meta ", "Marketing & ads"},
            {"sweetwater", "Studio gear"},
            {"guitar center", "Studio gear"},
            {"irs", "Taxes"},
            {"tax", "Taxes"},
            {"pharmacy", "Health"},
            {"walgreens", "Health"},
            {"cvs", "Health"},
            {"restaurant", "Dining out"},
            {"mcdonald", "Dining out"},
            {"starbucks", "Dining out"},
            {"fee", "Fees & charges"},
            {"interest charge", "Fees & charges"},
            {"payroll", "Paycheck"},
            {"direct dep", "Paycheck"},
        };
        QList<std::pair<QString, QString>> out;
        out.reserve(qsizetype(std::size(rows)));
        for (const auto& [keyword, category] : rows)
            out.append({QString::fromUtf8(keyword), QString::fromUtf8(category)});
        return out;
    }();
    return table;
}

QString guess(const QString& payee, const Decimal& amount, const QList<Transaction>& history) {
    std::u16string key, other;
    keyInto(payee, key);
    for (const Transaction& tx : history) {
        if (tx.category == kTransfer) continue;
        keyInto(tx.payee, other);
        if (other == key) return tx.category;
    }
    return byKeywordOrSign(key, amount);
}

// Keys are in composed normal form, so equal keys are exactly canonically
// equivalent lower-case payees: a hash on the key finds what the walk finds,
// and keeping only the first key seen keeps the walk's first-match order.
Index::Index(const QList<Transaction>& history) : m_history(history), m_slots(1024) {
    std::u16string key;
    const qsizetype n = m_history.size();
    for (qsizetype t = 0; t < n; ++t) {
        // Payee texts lie scattered over the heap; asking for one a few
        // transactions ahead hides most of the wait for it.
        if (t + 8 < n) __builtin_prefetch(m_history.at(t + 8).payee.constData());
        const Transaction& tx = m_history.at(t);
        if (tx.category == kTransfer) continue;
        keyInto(tx.payee, key);
        const uint32_t hash = hashKey(key);
        if (find(key, hash)) continue;
        if ((m_count + 1) * 2 > qsizetype(m_slots.size())) grow();
        const size_t mask = m_slots.size() - 1;
        size_t i = hash & mask;
        while (m_slots[i].tx >= 0)
            i = (i + 1) & mask;
        m_slots[i] = {hash, uint32_t(m_keys.size()), uint32_t(key.size()), int32_t(t)};
        m_keys += key;
        ++m_count;
    }
}

const Index::Slot* Index::find(std::u16string_view key, uint32_t hash) const {
    const size_t mask = m_slots.size() - 1;
    for (size_t i = hash & mask; m_slots[i].tx >= 0; i = (i + 1) & mask) {
        const Slot& s = m_slots[i];
        if (s.hash == hash && s.length == key.size() &&
            std::memcmp(m_keys.data() + s.offset, key.data(), key.size() * sizeof(char16_t)) == 0)
            return &s;
    }
    return nullptr;
}

void Index::grow() {
    std::vector<Slot> bigger(m_slots.size() * 2);
    const size_t mask = bigger.size() - 1;
    for (const Slot& s : m_slots) {
        if (s.tx < 0) continue;
        size_t i = s.hash & mask;
        while (bigger[i].tx >= 0)
            i = (i + 1) & mask;
        bigger[i] = s;
    }
    m_slots = std::move(bigger);
}

QString Index::guess(const QString& payee, const Decimal& amount) const {
    std::u16string key;
    keyInto(payee, key);
    if (const Slot* s = find(key, hashKey(key))) return m_history.at(s->tx).category;
    return byKeywordOrSign(key, amount);
}

} // namespace AutoCategory
