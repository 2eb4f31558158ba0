#pragma once

#include "ui/onceperturn.h"
#include "ui/rowsinplace.h"

#include "book/decimal.h"
#include "book/store.h"

#include <QAbstractListModel>
#include <QDateTime>
#include <QList>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

// ---- The user's week ------------------------------------------------------
// From ICU's data for a locale id ("en_US", "de_DE"); the calendar screen
// asks with dateLocaleId().

// The first day of the week, numbered 1 (Sunday) to 7 (Saturday).
int firstWeekday(const QString& locale);
// The short weekday names as dates are written in the locale, Sunday first
// ("Sun", "Mon", … in US English; "So.", "Mo.", … in German).
QStringList shortWeekdaySymbols(const QString& locale);

// ---- One month of the calendar ----------------------------------------------

// One coloured line of a day: a bill due, a royalty expected, or the money
// that came in or went out that day.
struct CalendarItem {
    enum class Color { red, accent, accent2, green, muted };

    QString title;
    // Signed: a bill is its amount negated, a royalty its expected amount,
    // money in a positive and money out a negative sum. Only the magnitude
    // is shown.
    Decimal amount;
    Color color = Color::accent;

    bool operator==(const CalendarItem&) const = default;
};

// One cell of the month grid: a blank before the first day, or a day.
struct CalendarCell {
    // The day's first instant; none for a blank.
    std::optional<QDateTime> date;
    bool today = false;
    // Every item of the day, in the order they are listed.
    QList<CalendarItem> items;

    bool operator==(const CalendarCell&) const = default;
};

struct CalendarMonth {
    // Blanks first, then one cell for each day; no blanks after the last.
    QList<CalendarCell> cells;
    // The active bills' amounts times the number of their due dates in the
    // month, and the expected amounts of the royalties not yet received
    // that are expected in it.
    Decimal bills;
    Decimal royalties;
};

// The due dates of bills, each bill's walk from its due date done once and
// kept: stepping through the months then looks dates up rather than doing
// the calendar arithmetic again. Gives exactly what Store::dueDates gives,
// whose walk stops after 400 candidate dates. A walk is known by the bill's
// due date, its repeat and the user's zone, so an edited bill walks anew.
class BillDueDates {
public:
    QList<QDateTime> dueDates(const Store& store, const Bill& bill, const DateRange& range);

private:
    struct Walk {
        // The candidates so far, bill.due first, as instants and their
        // milliseconds; complete once no more follow or the bound is reached.
        QList<QDateTime> dates;
        std::vector<qint64> ms;
        bool complete = false;
    };
    using Key = std::pair<qint64, int>;
    struct KeyHash {
        size_t operator()(const Key& k) const {
            return std::hash<qint64>()(k.first) * 31 + std::hash<int>()(k.second);
        }
    };
    std::unordered_map<Key, Walk, KeyHash> m_walks;
    QByteArray m_zone;
};

// The day holding the instant, from its first instant to that plus a day
// minus a second, both ends included.
DateRange calendarDayRange(const QDateTime& instant);
// The month holding `month` as the grid shows it, with the week starting on
// `firstWeekday` (1 Sunday … 7 Saturday). Every day's items are found in
// one walk over the book's transactions and one over each active bill's
// due dates (looked up in `walks` when given), and are what looking at each
// day by itself would give.
CalendarMonth calendarMonth(const Store& store, const QDateTime& month, int firstWeekday,
                            BillDueDates* walks = nullptr);

// The name the QML side knows a colour by: "red", "accent", "accent2",
// "green", "muted".
QString calendarColorName(CalendarItem::Color color);
// How an item reads in a day's tool tip: "Rent: $1,200.00", the title and
// the amount each set apart in its own direction, as a row shows them side
// by side: a name in Arabic script would otherwise draw the currency sign
// after the figures ("264.33$").
QString calendarToolTipLine(const CalendarItem& item);

// The Calendar screen: the month shown, with its header texts and the grid's
// cells as rows. Roles:
//
//   blank      a cell before the first day
//   dayNumber  1 to 31 (0 for a blank)
//   today      the cell is today
//   title0 … title3, amount0 … amount3, color0 … color3
//              the first four items, one by one, so that a delegate binds
//              each text by itself; the colour is "" where there is no item
//   moreText   "+N more" when there are five items or more, else ""
//   toolTip    every item, "Title: $X", one a line ("" when none)
//
// Stepping months or going back to today recomputes at once; a change of
// the book, once in the next turn of the event loop. Cells change in place,
// each naming only the roles that changed, and only the cells past the end
// of the shorter month come and go.
class CalendarModel : public RowsInPlaceModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(Store* store READ store WRITE setStore NOTIFY storeChanged)
    // Any instant in the month shown; now when the model is made.
    Q_PROPERTY(QDateTime month READ month WRITE setMonth NOTIFY monthChanged)
    // "MARCH 2026".
    Q_PROPERTY(QString monthTitle READ monthTitle NOTIFY changed)
    // "Bills this month: $X   ·   Royalties expected: $Y".
    Q_PROPERTY(QString summary READ summary NOTIFY changed)
    // The seven column titles, upper-cased, from the week's first day on.
    Q_PROPERTY(QStringList weekdays READ weekdays NOTIFY changed)

public:
    enum Role {
        BlankRole = Qt::UserRole,
        DayNumberRole,
        TodayRole,
        MoreTextRole,
        ToolTipRole,
        // Four of each, in order.
        TitleRole,
        AmountRole = TitleRole + 4,
        ColorRole = AmountRole + 4,
    };

    explicit CalendarModel(QObject* parent = nullptr);

    Store* store() const { return m_store; }
    void setStore(Store* store);
    QDateTime month() const { return m_month; }
    void setMonth(const QDateTime& month);

    QString monthTitle() const { return m_title; }
    QString summary() const { return m_summary; }
    QStringList weekdays() const { return m_weekdays; }
    const CalendarMonth& shown() const { return m_shown; }

    // The chevrons: one calendar month back or on.
    Q_INVOKABLE void previousMonth();
    Q_INVOKABLE void nextMonth();
    // "Today": the month of now.
    Q_INVOKABLE void showToday();

    // Computes everything now (the model does it by itself a turn after
    // each change of the book).
    void recompute();

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

Q_SIGNALS:
    void storeChanged();
    void monthChanged();
    // After each recompute.
    void changed();

private:
    QPointer<Store> m_store;
    OncePerTurn m_turn{this, [this] { recompute(); }};
    BillDueDates m_walks;
    QDateTime m_month;
    CalendarMonth m_shown;
    QString m_title, m_summary;
    QStringList m_weekdays;
};

// The whole of a day cell, handed to Qt Quick's software renderer as one
// rectangle to draw again whenever `token` changes (the cell's day and
// items). That renderer tracks what to redraw as the union of every changed
// node's rectangle, and merging the many small rectangles of a month step's
// texts costs it more than drawing them; with each changed cell dirty as a
// whole the union stays a few rectangles. It draws nothing, and with any
// other renderer it makes no node at all.
class CalendarCellRepaint : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariant token READ token WRITE setToken NOTIFY tokenChanged)

public:
    explicit CalendarCellRepaint(QQuickItem* parent = nullptr);

    QVariant token() const { return m_token; }
    void setToken(const QVariant& token);

Q_SIGNALS:
    void tokenChanged();

protected:
    QSGNode* updatePaintNode(QSGNode* node, UpdatePaintNodeData*) override;

private:
    QVariant m_token;
};
