/*
 * Failure-message printers: a QString in quotes, a QDateTime as ISO 8601 text with milliseconds.
 */
#include "tests/support/printers.h"

#include <ostream>

void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

void PrintTo(const QDateTime& instant, std::ostream* os) {
    *os << instant.toString(Qt::ISODateWithMs).toStdString();
}
