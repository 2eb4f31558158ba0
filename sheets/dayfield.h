#pragma once

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QObject>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// The day of a DayField: an instant shown as its day (the medium date in
// the user's zone), and the month grid that picks another day. A pick
// keeps the time of day the instant had; nothing else writes the instant.
//
// The grid shows six weeks around the month of its cursor, from the
// locale's first day of the week. Days can be picked from 1 January 1900 to
// 31 December 2100 only: far enough for any money of a living person, and
// every such day stays inside the years the money file can hold in every
// time zone. An instant outside that range (an old bank line) is shown and
// kept while the user picks nothing.
class DayChoice : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the sheet's model")
    // The chosen day as a medium date ("Mar 11, 2026").
    Q_PROPERTY(QString text READ text NOTIFY changed)
    // The month of the cursor ("March 2026").
    Q_PROPERTY(QString monthTitle READ monthTitle NOTIFY shownChanged)
    // Short names of the weekdays, in the grid's column order.
    Q_PROPERTY(QStringList weekdays READ weekdays CONSTANT)
    // 42 cells, week by week: { day (1-31), inMonth, chosen, today, cursor,
    // enabled, label (the medium date) }.
    Q_PROPERTY(QVariantList cells READ cells NOTIFY shownChanged)
    Q_PROPERTY(bool canShowEarlier READ canShowEarlier NOTIFY shownChanged)
    Q_PROPERTY(bool canShowLater READ canShowLater NOTIFY shownChanged)

public:
    static constexpr int cellCount = 42;
    static QDate firstDay() { return QDate(1900, 1, 1); }
    static QDate lastDay() { return QDate(2100, 12, 31); }

    explicit DayChoice(QObject* parent = nullptr);

    QDateTime instant() const { return m_instant; }
    // Sets the instant without counting as a pick; the grid moves to it.
    void setInstant(const QDateTime& instant);

    QString text() const;
    QString monthTitle() const;
    QStringList weekdays() const;
    QVariantList cells() const;
    bool canShowEarlier() const;
    bool canShowLater() const;
    QDate cursor() const { return m_cursor; }
    // The day in the cell (0 to 41).
    QDate cellDay(int cell) const;

    // The cursor on the chosen day (the nearest pickable one).
    Q_INVOKABLE void showChosen();
    // The cursor so many months on (the day clamped to the month's end).
    Q_INVOKABLE void showMonths(int delta);
    // The cursor so many days on (arrow keys: 1 and 7).
    Q_INVOKABLE void moveCursor(int days);
    // Chooses the day of the cell or of the cursor; false when it cannot be
    // picked.
    Q_INVOKABLE bool pick(int cell);
    Q_INVOKABLE bool pickCursor();

Q_SIGNALS:
    // The chosen instant changed.
    void changed();
    // The grid shows another month, cursor or chosen day.
    void shownChanged();

private:
    bool pickDay(const QDate& day);
    void choose(const QDateTime& instant);
    void setCursor(const QDate& day);
    QDate gridStart() const;
    static QDate clamp(const QDate& day);

    QDateTime m_instant;
    // The wall-clock time of the instant as set, which picks keep.
    QTime m_time;
    QDate m_cursor;
    QLocale m_locale;
    mutable QVariantList m_cells;
};
