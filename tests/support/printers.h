#pragma once

// Qt values in failure messages as text rather than as their bytes.

#include <QDateTime>
#include <QString>

#include <iosfwd>

void PrintTo(const QString& text, std::ostream* os);
void PrintTo(const QDateTime& instant, std::ostream* os);
