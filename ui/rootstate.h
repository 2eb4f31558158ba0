#pragma once

#include "ui/screen.h"
#include "ui/sheet.h"

#include <QObject>
#include <QPointer>
#include <QtQmlIntegration>

#include <optional>

class Settings;
Q_MOC_INCLUDE("platform/settings.h")

// The navigation state of one root view: the screen shown and the sheet
// over it. Each root view makes its own, so a rebuilt root view starts again
// on the dashboard with no sheet. The header, the sidebar and the screens
// open sheets only through open(); every way of closing one ends in done().
class RootState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(Screen::Value screen READ screen WRITE setScreen NOTIFY screenChanged)
    Q_PROPERTY(QUrl screenFile READ screenFile NOTIFY screenChanged)
    Q_PROPERTY(TLSheet sheet READ sheet NOTIFY sheetChanged)
    Q_PROPERTY(bool sheetOpen READ sheetOpen NOTIFY sheetChanged)
    Q_PROPERTY(QString sheetId READ sheetId NOTIFY sheetChanged)

public:
    explicit RootState(QObject* parent = nullptr);

    Screen::Value screen() const { return m_screen; }
    void setScreen(Screen::Value screen);
    // The current screen's view, which every screen view takes the same
    // required properties: store, nav and look.
    QUrl screenFile() const { return Screen::viewFile(m_screen); }

    // The open sheet; meaningful only while sheetOpen.
    TLSheet sheet() const { return m_sheet.value_or(TLSheet()); }
    bool sheetOpen() const { return m_sheet.has_value(); }
    // Empty while no sheet is open.
    QString sheetId() const { return m_sheet ? m_sheet->id() : QString(); }
    const std::optional<TLSheet>& currentSheet() const { return m_sheet; }

    // Shows the sheet; one with another id replaces the open one. A
    // transfer leg never reaches the transaction editor (its kind rule
    // would make one leg a deposit or an expense and unbalance the pair):
    // editTx on one changes nothing.
    Q_INVOKABLE void open(const TLSheet& sheet);
    // Closes the open sheet, if any.
    Q_INVOKABLE void done();
    // The dashboard's way to another screen.
    Q_INVOKABLE void go(Screen::Value screen) { setScreen(screen); }

    // Runs when the root view comes on screen: on the very first run,
    // records "welcomed" and then opens the help sheet.
    Q_INVOKABLE void appeared(Settings* settings);

Q_SIGNALS:
    // After every change of the screen shown.
    void screenChanged();
    // After a sheet opened, was replaced by one with another id, or closed.
    void sheetChanged();

private:
    Screen::Value m_screen = Screen::Value::dashboard;
    std::optional<TLSheet> m_sheet;
};
