#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QtQmlIntegration>

#include <optional>

// The seven screens of the content area, in sidebar order. The title is the
// raw value. QML sees the cases as ScreenCase.Value.dashboard, ...
// (QtQuick has a Screen of its own).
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
} // namespace Screen

// QML singleton `Screens`: Screens.title(ScreenCase.Value.bills), ...
class ScreensObject : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Screens)
    QML_SINGLETON
public:
    using QObject::QObject;
    Q_INVOKABLE static QString title(Screen::Value screen) { return Screen::title(screen); }
    Q_INVOKABLE static QString icon(Screen::Value screen) { return Screen::icon(screen); }
    Q_INVOKABLE static QString viewName(Screen::Value screen) { return Screen::viewName(screen); }
};
