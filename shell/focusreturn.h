#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQmlIntegration>

// Where the keyboard goes back to when a sheet closes: to what had it when
// the sheet opened (a key on a row, a list's row stop, a header key), once
// the screens show what the sheet changed. A key that went with its row (a
// received royalty, a paid bill that left the list) hands over to its
// list's row stop, at the row that took its place; a key outside such a
// list, to the stop before it in the Tab order. A list's row stop is the
// item in the list's content whose `listView` is that list and which moves
// the list's current row with `move(index, step)` (the screens' RowKeys).
class FocusReturn : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // The window whose keyboard focus it follows.
    Q_PROPERTY(QQuickWindow* window READ window WRITE setWindow NOTIFY windowChanged)

public:
    using QObject::QObject;

    QQuickWindow* window() const { return m_window; }
    void setWindow(QQuickWindow* window);

    // Notes what the sheet comes from, as it opens: where the keyboard was
    // last outside every popup (a menu whose entry opens the sheet is one).
    Q_INVOKABLE void remember();
    // Gives the keyboard back once the book's change has reached the
    // screens, a turn of the event loop later; nothing when nothing usable
    // is left.
    Q_INVOKABLE void restore();

Q_SIGNALS:
    void windowChanged();

private:
    void focusMoved();
    void restoreNow();

    QPointer<QQuickWindow> m_window;
    QMetaObject::Connection m_following;
    // The last focus item outside every popup.
    QPointer<QQuickItem> m_outside;

    QPointer<QQuickItem> m_item;
    Qt::FocusReason m_reason = Qt::OtherFocusReason;
    // The list the item lies in (or whose row stop it is), its row there
    // and the list's row stop.
    QPointer<QQuickItem> m_list;
    QPointer<QQuickItem> m_stop;
    int m_row = -1;
    // The Tab stop before the item.
    QPointer<QQuickItem> m_before;
};
