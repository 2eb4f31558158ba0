#include "book/money.h"

#include <QCoreApplication>
#include <QHash>
#include <QThread>

#include <unicode/unum.h>
#include <unicode/ustring.h>

#include <algorithm>
#include <string>

namespace {

// ICU takes the first three characters of anything it is given and makes
// up "XXX" for less, which would show a wrong currency instead of none.
bool isCurrencyCode(const QString& code) {
    if (code.size() != 3) return false;
    for (const QChar c : code)
        if (!((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'))) return false;
    return true;
}

bool isBlank(char16_t c) {
    return c == u'\t' || QChar::category(c) == QChar::Separator_Space;
}

// The longest start of the text that reads as a number: optional sign,
// digits with at most one point, optional exponent that has digits.
std::string numberPrefix(const std::string& text) {
    size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    bool digits = false, point = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9')
            digits = true;
        else if (c == '.' && !point)
            point = true;
        else
            break;
    }
    if (!digits) return {};
    size_t end = i;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
        const size_t firstDigit = j;
        while (j < text.size() && text[j] >= '0' && text[j] <= '9')
            ++j;
        if (j > firstDigit) end = j;
    }
    return text.substr(0, end);
}

QString g_code = QStringLiteral("USD");

QString symbolOf(const UNumberFormat* fmt, UNumberFormatSymbol which) {
    UChar buffer[32];
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length = unum_getSymbol(fmt, which, buffer, int32_t(std::size(buffer)), &status);
    if (U_FAILURE(status) || length <= 0) return {};
    return QString::fromUtf16(buffer, length);
}

Money::Marks marksFromIcu(const QString& localeId, const QString& currencyCode) {
    Money::Marks m;
    UErrorCode status = U_ZERO_ERROR;
    const QByteArray locale = localeId.toLatin1();
    UNumberFormat* fmt = unum_open(UNUM_CURRENCY, nullptr, 0, locale.constData(), nullptr, &status);
    if (U_FAILURE(status) || !fmt) {
        if (fmt) unum_close(fmt);
        return m;
    }
    if (isCurrencyCode(currencyCode))
        unum_setTextAttribute(fmt, UNUM_CURRENCY_CODE,
                              reinterpret_cast<const UChar*>(currencyCode.utf16()),
                              int32_t(currencyCode.size()), &status);
    // Amounts are written with the monetary marks, which differ from the
    // others in a few locales (Austria groups money with ".", other
    // numbers with a space).
    const QString decimal = symbolOf(fmt, UNUM_MONETARY_SEPARATOR_SYMBOL);
    const QString grouping = symbolOf(fmt, UNUM_MONETARY_GROUPING_SEPARATOR_SYMBOL);
    if (decimal.size() == 1) m.decimal = decimal[0];
    m.grouping.clear();
    if (grouping.size() == 1 && grouping[0] != m.decimal) {
        const QChar g = grouping[0];
        m.grouping = g;
        // The mark is hard to tell from its look-alikes, and a person types
        // the one the keyboard has.
        if (g.category() == QChar::Separator_Space)
            for (const char16_t alike : {u' ', u'\u00A0', u'\u202F'})
                if (alike != g) m.grouping += QChar(alike);
        if (g == u'\u2019' || g == u'\'')
            m.grouping += g == u'\'' ? QChar(u'\u2019') : QChar(u'\'');
    }
    m.groupSize = unum_getAttribute(fmt, UNUM_GROUPING_SIZE);
    const int other = unum_getAttribute(fmt, UNUM_SECONDARY_GROUPING_SIZE);
    m.otherGroupSize = other > 0 ? other : m.groupSize;
    for (const QChar c : symbolOf(fmt, UNUM_MINUS_SIGN_SYMBOL))
        if (c != u'-' && c.category() != QChar::Other_Format) m.minus += c;
    const QString symbol = symbolOf(fmt, UNUM_CURRENCY_SYMBOL);
    if (!symbol.isEmpty() && symbol != QLatin1String("$")) m.symbols.prepend(symbol);
    std::stable_sort(m.symbols.begin(), m.symbols.end(),
                     [](const QString& a, const QString& b) { return a.size() > b.size(); });
    unum_close(fmt);
    return m;
}

QStringView trimmed(QStringView text) {
    while (!text.isEmpty() && isBlank(text.front().unicode()))
        text = text.sliced(1);
    while (!text.isEmpty() && isBlank(text.back().unicode()))
        text.chop(1);
    return text;
}

// Amounts below 10^28 leave room for ten billion of them in one total
// inside the 38 digits a decimal holds.
bool tooLarge(const Decimal& value) {
    static const Decimal kLimit = Decimal::fromParts(1, -28);
    return value.magnitude() >= kLimit;
}

} // namespace

struct CurrencyFormatter::Impl {
    UNumberFormat* fmt = nullptr;
    QString locale;
    bool codeUsable = false;

    ~Impl() {
        if (fmt) unum_close(fmt);
    }
};

CurrencyFormatter::CurrencyFormatter(const QString& currencyCode, const QString& localeId)
    : d(std::make_unique<Impl>()) {
    d->locale = localeId.isEmpty() ? Money::userLocaleId() : localeId;
    UErrorCode status = U_ZERO_ERROR;
    const QByteArray locale = d->locale.toLatin1();
    d->fmt = unum_open(UNUM_CURRENCY, nullptr, 0, locale.constData(), nullptr, &status);
    if (U_FAILURE(status) && d->fmt) {
        unum_close(d->fmt);
        d->fmt = nullptr;
    }
    setCurrencyCode(currencyCode);
}

CurrencyFormatter::~CurrencyFormatter() = default;

void CurrencyFormatter::setCurrencyCode(const QString& code) {
    d->codeUsable = false;
    if (!d->fmt || !isCurrencyCode(code)) return;
    UErrorCode status = U_ZERO_ERROR;
    unum_setTextAttribute(d->fmt, UNUM_CURRENCY_CODE, reinterpret_cast<const UChar*>(code.utf16()),
                          int32_t(code.size()), &status);
    d->codeUsable = U_SUCCESS(status);
}

QString CurrencyFormatter::format(const Decimal& amount) const {
    const std::string number = amount.toString();
    const QString plain = QString::fromStdString(number);
    if (!d->fmt || !d->codeUsable || !amount.isValid()) return plain;

    // The exact decimal text goes in, so no amount ever passes through a
    // double on its way to the screen.
    UChar buffer[96];
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = unum_formatDecimal(d->fmt, number.data(), int32_t(number.size()), buffer,
                                        int32_t(std::size(buffer)), nullptr, &status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
        std::u16string longer(size_t(length) + 1, u'\0');
        status = U_ZERO_ERROR;
        length = unum_formatDecimal(d->fmt, number.data(), int32_t(number.size()), longer.data(),
                                    int32_t(longer.size()), nullptr, &status);
        if (U_FAILURE(status) || length <= 0) return plain;
        return QString::fromUtf16(longer.data(), length);
    }
    if (U_FAILURE(status) || length <= 0) return plain;
    return QString::fromUtf16(buffer, length);
}

QString CurrencyFormatter::localeId() const {
    return d->locale;
}

namespace Money {

QString code() {
    return g_code;
}

void setCode(const QString& code) {
    g_code = code;
}

QString userLocaleId() {
    QByteArray name = qgetenv("LC_ALL");
    if (name.isEmpty()) name = qgetenv("LC_NUMERIC");
    if (name.isEmpty()) name = qgetenv("LANG");
    return icuLocaleId(name);
}

QString icuLocaleId(QByteArray name) {
    if (const auto at = name.indexOf('@'); at >= 0) name.truncate(at);
    if (const auto dot = name.indexOf('.'); dot >= 0) name.truncate(dot);
    if (name.isEmpty() || name == "C" || name == "POSIX") return QStringLiteral("en_US");
    return QString::fromLatin1(name);
}

namespace {
CurrencyFormatter& shared() {
    Q_ASSERT(!QCoreApplication::instance() ||
             QThread::currentThread() == QCoreApplication::instance()->thread());
    // Costly to make, so there is one for the process, in the locale of the
    // moment of first use; only its currency follows Money::code.
    static CurrencyFormatter fmt;
    return fmt;
}
} // namespace

QString s(const Decimal& amount) {
    CurrencyFormatter& fmt = shared();
    fmt.setCurrencyCode(g_code);
    return fmt.format(amount);
}

QString localeId() {
    return shared().localeId();
}

QString signedText(const Decimal& amount) {
    const QString text = s(amount);
    return amount.sign() > 0 ? QLatin1Char('+') + text : text;
}

std::optional<Decimal> parse(const QString& input) {
    QStringView text = trimmed(input);

    // Every sign the user may have written sets the same flag; none clears it.
    bool negative = false;
    if (text.startsWith(u'(') && text.endsWith(u')') && text.size() >= 2) {
        text = text.sliced(1, text.size() - 2);
        negative = true;
    }
    if (text.endsWith(u'-')) {
        text.chop(1);
        negative = true;
    }
    if (text.startsWith(u'-')) {
        text = text.sliced(1);
        negative = true;
    }

    // Only ASCII can belong to the number, so the first other character
    // ends what is read.
    std::string ascii;
    ascii.reserve(size_t(text.size()));
    for (const QChar c : text) {
        if (c == u'$' || c == u',' || c == u' ') continue;
        if (c.unicode() >= 0x80) break;
        ascii.push_back(char(c.unicode()));
    }
    const std::string number = numberPrefix(ascii);
    if (number.empty()) return std::nullopt;
    const auto value = Decimal::parse(std::string_view(number));
    if (!value || !value->isValid()) return std::nullopt;
    if (tooLarge(*value)) return std::nullopt;
    return negative ? -*value : *value;
}

Marks marks(const QString& localeId, const QString& currencyCode) {
    // A formatter is costly to make and an amount is read at every key.
    thread_local QHash<QString, Marks> known;
    const QString key = localeId + QLatin1Char('|') + currencyCode;
    const auto it = known.constFind(key);
    if (it != known.constEnd()) return *it;
    return *known.insert(key, marksFromIcu(localeId, currencyCode));
}

Marks userMarks() {
    return marks(localeId(), g_code);
}

Typed readTyped(const QString& input, const Marks& m) {
    using Problem = Typed::Problem;
    QStringView text = trimmed(input);
    if (text.isEmpty()) return {};
    const auto isMinus = [&](QChar c) { return c == u'-' || m.minus.contains(c); };

    // The signs as parse() takes them: each sets the one flag, none clears
    // it, and a sign left over is the number's own.
    bool negative = false;
    if (text.size() >= 2 && text.front() == u'(' && text.back() == u')') {
        text = trimmed(text.sliced(1, text.size() - 2));
        negative = true;
    }
    if (!text.isEmpty() && isMinus(text.back())) {
        text = trimmed(text.chopped(1));
        negative = true;
    }
    if (!text.isEmpty() && isMinus(text.front())) {
        text = trimmed(text.sliced(1));
        negative = true;
    }
    const auto symbolAtStart = [&]() -> qsizetype {
        for (const QString& symbol : m.symbols)
            if (text.startsWith(symbol)) return symbol.size();
        return 0;
    };
    const auto symbolAtEnd = [&]() -> qsizetype {
        for (const QString& symbol : m.symbols)
            if (text.endsWith(symbol)) return symbol.size();
        return 0;
    };
    // A symbol and the number's own sign, in either order, as the locales
    // write them ("-$5", "$-5"); or a symbol after the number ("12,50 $").
    bool symbol = false, ownSign = false, ownMinus = false;
    for (;;) {
        if (const qsizetype n = symbol ? 0 : symbolAtStart()) {
            text = trimmed(text.sliced(n));
            symbol = true;
        } else if (!ownSign && !text.isEmpty() && (isMinus(text.front()) || text.front() == u'+')) {
            ownMinus = isMinus(text.front());
            text = trimmed(text.sliced(1));
            ownSign = true;
        } else {
            break;
        }
    }
    if (const qsizetype n = symbol ? 0 : symbolAtEnd()) text = trimmed(text.chopped(n));

    std::string whole, fraction;
    int decimalMarks = 0;
    bool groupingInFraction = false, grouped = false;
    // The digits of each group of the whole part, left to right.
    QList<int> groups{0};
    for (const QChar c : text) {
        if (c.isDigit() && c.digitValue() >= 0) {
            (decimalMarks ? fraction : whole).push_back(char('0' + c.digitValue()));
            if (!decimalMarks) ++groups.back();
        } else if (c == m.decimal) {
            ++decimalMarks;
        } else if (m.grouping.contains(c)) {
            if (decimalMarks) groupingInFraction = true;
            grouped = true;
            if (!decimalMarks) groups.append(0);
        } else {
            return {Problem::notAnAmount, {}};
        }
    }
    if (decimalMarks > 1) return {Problem::twoDecimalMarks, {}};
    if (whole.empty() && fraction.empty()) return {Problem::notAnAmount, {}};
    if (groupingInFraction) return {Problem::misplacedGrouping, {}};
    if (grouped) {
        // Whole groups only: the last one of groupSize digits, those before
        // it of otherGroupSize, and the first of at least one and at most
        // otherGroupSize.
        const int last = int(groups.size()) - 1;
        bool placed = m.groupSize > 0 && groups[last] == m.groupSize;
        for (int i = 1; placed && i < last; ++i)
            placed = groups[i] == m.otherGroupSize;
        placed = placed && groups[0] >= 1 && groups[0] <= m.otherGroupSize;
        if (!placed) return {Problem::misplacedGrouping, {}};
    }
    if (fraction.size() > 2) return {Problem::tooManyDecimals, {}};

    std::string number = ownMinus ? "-" : "";
    number += whole.empty() ? "0" : whole;
    if (!fraction.empty()) number += '.' + fraction;
    const auto value = Decimal::parse(std::string_view(number));
    if (!value || !value->isValid()) return {Problem::notAnAmount, {}};
    if (tooLarge(*value)) return {Problem::tooLarge, {}};
    return {Problem::none, negative ? -*value : *value};
}

QString typedText(const Decimal& amount, const Marks& m) {
    QString text = amount.toQString();
    // Cents always, as the screen writes the amount: 12.5 shows as "12.50".
    const qsizetype point = text.indexOf(u'.');
    const qsizetype decimals = point < 0 ? 0 : text.size() - point - 1;
    if (point < 0) text += u'.';
    if (decimals < 2) text += QString(2 - decimals, u'0');
    text.replace(u'.', m.decimal);
    return text;
}

} // namespace Money
