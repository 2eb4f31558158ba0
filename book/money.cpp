#include "book/money.h"

#include <QCoreApplication>
#include <QThread>

#include <unicode/unum.h>
#include <unicode/ustring.h>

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

QString s(const Decimal& amount) {
    Q_ASSERT(!QCoreApplication::instance() ||
             QThread::currentThread() == QCoreApplication::instance()->thread());
    // Costly to make, so there is one for the process, in the locale of the
    // moment of first use; only its currency follows Money::code.
    static CurrencyFormatter fmt;
    fmt.setCurrencyCode(g_code);
    return fmt.format(amount);
}

QString signedText(const Decimal& amount) {
    const QString text = s(amount);
    return amount.sign() > 0 ? QLatin1Char('+') + text : text;
}

std::optional<Decimal> parse(const QString& input) {
    QStringView text(input);
    while (!text.isEmpty() && isBlank(text.front().unicode()))
        text = text.sliced(1);
    while (!text.isEmpty() && isBlank(text.back().unicode()))
        text.chop(1);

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
    // Sums must stay inside the 38 digits a decimal holds: amounts below
    // 10^28 leave room for ten billion of them in one total.
    static const Decimal kLimit = Decimal::fromParts(1, -28);
    if (value->magnitude() >= kLimit) return std::nullopt;
    return negative ? -*value : *value;
}

} // namespace Money
