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
// The QML file of the view that shows the screen, which the layer owning
// the views registers at start-up (a later registration replaces an
// earlier one). Empty, with a warning, for a screen that has none.
void registerView(Value screen, const QUrl& file);
QUrl viewFile(Value screen);
} // namespace Screen
