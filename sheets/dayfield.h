#pragma once

#include <QAbstractListModel>
#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <array>

// The 42 days the month grid of a DayField shows, week by week from the
// locale's first day of the week: a list whose rows change in place when
// the grid moves, so that a step redraws the cells without making them
// again.
class DayCells : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the day choice")
public:
    static constexpr int count = 42;
    enum Role {
        DayRole = Qt::UserRole + 1, // 1 to 31
        InMonthRole,
        ChosenRole,
        TodayRole,
        CursorRole,
        EnabledRole, // "pickable": the day can be picked
        LabelRole,   // the medium date, for a screen reader; empty when not enabled
    };
    struct Cell {
        QDate date;
        bool inMonth = false;
        bool chosen = false;
        bool today = false;
        bool cursor = false;
        bool enabled = false;
        bool operator==(const Cell&) const = default;
    };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const Cell& at(int row) const { return m_cells.at(size_t(row)); }
    // Takes the new cells; tells the view which rows changed.
    void set(const std::array<Cell, count>& cells);

private:
    std::array<Cell, count> m_cells{};
};

// The day of a DayField: an instant shown as its day, typed in the user's
// short date form (the date locale's, with the year in full) or picked in
// the month grid. Typing or picking keeps the time of day the instant had;
// nothing else writes the instant.
//
// A typed text is read only when the typing ends (the field is left,
// Return is pressed, the sheet saves), never on the way: 1/1/18 on the way
// to 1/1/1899 reads, and is not the day meant. A text that reads as a day
// that can be chosen chooses it and the field shows the day again; any other
// leaves the chosen day as it is, stays in the field and says why (note)
// until the next key, a pick or a new instant.
//
// The grid shows six weeks around the month of its cursor, from the
// locale's first day of the week. Days can be chosen from 1 January 1900 to
// 31 December 2100 only: far enough for any money of a living person, and
// every such day stays inside the years the money file can hold in every
// time zone. An instant outside that range (an old bank line) is shown and
// kept while the user chooses nothing.
class DayChoice : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the sheet's model")
    // The chosen day as a medium date ("Mar 11, 2026").
    Q_PROPERTY(QString text READ text NOTIFY changed)
    // What the field shows: the text being typed, else the chosen day in
    // the typed form ("3/11/2026").
    Q_PROPERTY(QString entry READ entry NOTIFY entryChanged)
    // False while the last text read was refused, with what the field says
    // about it (empty while nothing is refused).
    Q_PROPERTY(bool reads READ reads NOTIFY entryChanged)
    Q_PROPERTY(QString note READ note NOTIFY entryChanged)
    // The month of the cursor ("March 2026").
    Q_PROPERTY(QString monthTitle READ monthTitle NOTIFY shownChanged)
    // Short names of the weekdays, in the grid's column order.
    Q_PROPERTY(QStringList weekdays READ weekdays CONSTANT)
    Q_PROPERTY(DayCells* cells READ cells CONSTANT)
    Q_PROPERTY(bool canShowEarlier READ canShowEarlier NOTIFY shownChanged)
    Q_PROPERTY(bool canShowLater READ canShowLater NOTIFY shownChanged)

public:
    static constexpr int cellCount = DayCells::count;
    static QDate firstDay() { return QDate(1900, 1, 1); }
    static QDate lastDay() { return QDate(2100, 12, 31); }

    explicit DayChoice(QObject* parent = nullptr);

    QDateTime instant() const { return m_instant; }
    // Sets the instant without counting as a choice; the grid moves to it
    // and any typing ends.
    void setInstant(const QDateTime& instant);

    QString text() const;
    QString entry() const;
    bool reads() const { return m_problem == Problem::none; }
    QString note() const;
    QString monthTitle() const;
    QStringList weekdays() const;
    DayCells* cells() { return &m_cells; }
    const DayCells& cellsView() const { return m_cells; }
    bool canShowEarlier() const;
    bool canShowLater() const;
    QDate cursor() const { return m_cursor; }
    // The day in the cell (0 to 41).
    QDate cellDay(int cell) const;

    // What the field holds now; nothing is read yet.
    Q_INVOKABLE void type(const QString& text);
    // The typing is over: reads the typed text, if any. True when there was
    // none or it chose its day; false when it was refused (note says why).
    Q_INVOKABLE bool take();
    // take() for a sheet about to save: a refused text also asks the field
    // for the keyboard (wanted), so that it can be put right.
    bool takeForSave();
    // The cursor on the chosen day (the nearest pickable one).
    Q_INVOKABLE void showChosen();
    // The cursor so many months on, or years (the day clamped to the
    // month's end).
    Q_INVOKABLE void showMonths(int delta);
    Q_INVOKABLE void showYears(int delta);
    // The cursor so many days on (arrow keys: 1 and 7).
    Q_INVOKABLE void moveCursor(int days);
    // Chooses the day of the cell or of the cursor; false when it cannot be
    // picked.
    Q_INVOKABLE bool pick(int cell);
    Q_INVOKABLE bool pickCursor();

Q_SIGNALS:
    // The chosen instant changed.
    void changed();
    // What the field shows, or whether it reads, changed.
    void entryChanged();
    // The grid shows another month, cursor or chosen day.
    void shownChanged();
    // The sheet could not save for the text in the field: the field takes
    // the keyboard.
    void wanted();

private:
    enum class Problem { none, notADate, outOfRange };

    bool pickDay(const QDate& day);
    void choose(const QDateTime& instant);
    void endTyping();
    void setCursor(const QDate& day);
    QDate gridStart() const;
    static QDate clamp(const QDate& day);

    QDateTime m_instant;
    // The wall-clock time of the instant as set, which choices keep.
    QTime m_time;
    QDate m_cursor;
    QLocale m_locale;
    DayCells m_cells;
    bool m_typing = false;
    QString m_typed;
    Problem m_problem = Problem::none;
};
