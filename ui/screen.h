#pragma once

#include <QList>
#include <QString>
#include <QUrl>
#include <QtQmlIntegration>

#include <optional>

// The seven screens of the content area, in sidebar order. The title is the
// raw value. QML sees the cases as ScreenCase.Value.dashboard, ..., as it
// sees the sheets' as SheetCase.Case.newTx: the name Screen is QtQuick's,
// and QML finds that one first.
namespace Screen {
Q_NAMESPACE
QML_NAMED_ELEMENT(ScreenCase)

// `register` is a reserved word in C++, hence the trailing underscore.
enum class Value { dashboard, register_, bills, royalties, calendar, reports, accounts };
Q_ENUM_NS(Value)

QList<Value> allCases();
// The title, also the identity and the raw value ("Transactions").
QString title(Value screen);
// The symbol drawn beside the title in the sidebar.
QString icon(Value screen);
// The case whose title is exactly the text; none for any other text, the
// case's own name included.
std::optional<Value> fromRawValue(const QString& text);
// The view that shows the screen ("RegisterView").
QString viewName(Value screen);
// The view's QML file in the module Tillora.Screens.
QUrl viewFile(Value screen);
} // namespace Screen
