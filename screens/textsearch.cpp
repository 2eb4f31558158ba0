#include "screens/textsearch.h"

#include <QByteArrayView>
#include <QStringView>

namespace TextSearch {

qsizetype find(std::span<const uchar> text, qsizetype from, std::span<const uchar> query) {
    return QByteArrayView(text.data(), qsizetype(text.size()))
        .indexOf(QByteArrayView(query.data(), qsizetype(query.size())), from);
}

qsizetype find(std::span<const char16_t> text, qsizetype from, std::span<const char16_t> query) {
    return QStringView(text.data(), qsizetype(text.size()))
        .indexOf(QStringView(query.data(), qsizetype(query.size())), from);
}

} // namespace TextSearch
