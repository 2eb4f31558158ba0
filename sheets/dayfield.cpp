/*
 * Backs a day field: DayChoice holds the chosen instant, the text being typed and the grid's
 * cursor, and DayCells is the 42-row list model the month grid draws. Typed text is only stored
 * until take() reads it; a readable, in-range day then goes through pickDay, which keeps the
 * stored wall-clock time, and on to choose(). choose() always ends by moving the cursor to the
 * chosen day. setCursor rebuilds all 42 cells and hands them to DayCells::set, which signals only
 * the rows that differ. setInstant is the one path that also replaces the kept time.
 */
#include "sheets/dayfield.h"

#include "ui/dates.h"

#include "platform/clock.h"

namespace {
// Noon stands for a whole day when only the day's name is wanted: it exists
// on every day in every zone.
QDateTime noonOf(const QDate& day) {
    return Cal::at(day, QTime(12, 0));
}
} // namespace

// ---- DayCells ----------------------------------------------------------------

int DayCells::rowCount(const QModelIndex& parent) const {
    // A flat list: only the invalid root has rows, always 42 of them.
    return parent.isValid() ? 0 : count;
}

QVariant DayCells::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() < 0 || index.row() >= count) return {};
    const Cell& cell = m_cells[size_t(index.row())];
    switch (role) {
    case DayRole:
        return cell.date.day();
    case InMonthRole:
        return cell.inMonth;
    case ChosenRole:
        return cell.chosen;
    case TodayRole:
        return cell.today;
    case CursorRole:
        return cell.cursor;
    case EnabledRole:
        return cell.enabled;
    case LabelRole:
        return cell.enabled ? tlDate(noonOf(cell.date)) : QString();
    default:
        return {};
    }
}

QHash<int, QByteArray> DayCells::roleNames() const {
    return {
        {DayRole, "day"},     {InMonthRole, "inMonth"}, {ChosenRole, "chosen"},
        {TodayRole, "today"}, {CursorRole, "cursor"},   {EnabledRole, "pickable"},
        {LabelRole, "label"},
    };
}

void DayCells::set(const std::array<Cell, count>& cells) {
    int first = count, last = -1;
    for (int i = 0; i < count; ++i) {
        // Cells compare on every field, so the signal spans from the first differing row to the
        // last; if only rows 3 and 10 differ, rows 3 to 10 are reported.
        if (cells[size_t(i)] == m_cells[size_t(i)]) continue;
        first = std::min(first, i);
        last = i;
    }
    // Nothing differs: no copy and no signal.
    if (last < 0) return;
    m_cells = cells;
    Q_EMIT dataChanged(index(first), index(last));
}

// ---- DayChoice ---------------------------------------------------------------

DayChoice::DayChoice(QObject* parent) : QObject(parent), m_locale(dateLocaleId()) {
    // This also stores the kept time and fills the grid, so the cells hold days before any view
    // reads them.
    setInstant(Cal::now());
}

void DayChoice::setInstant(const QDateTime& instant) {
    // The time is stored before choose() so that later picks of another day keep it.
    m_time = Cal::local(instant).time();
    choose(instant);
    endTyping();
}

void DayChoice::choose(const QDateTime& instant) {
    const bool same = instant == m_instant;
    m_instant = instant;
    // Signals fire only on a real change, but the grid is rebuilt either way, so a repeated
    // instant still moves the cursor back to its day.
    if (!same) {
        Q_EMIT changed();
        Q_EMIT entryChanged();
    }
    showChosen();
}

QString DayChoice::text() const {
    return tlDate(m_instant);
}

QString DayChoice::entry() const {
    return m_typing ? m_typed : tlTypedDate(m_instant);
}

QString DayChoice::note() const {
    switch (m_problem) {
    case Problem::notADate:
        return QStringLiteral("Not a date. Type it like %1.").arg(tlTypedDate(Cal::now()));
    case Problem::outOfRange:
        return QStringLiteral("Only days from %1 to %2.")
            .arg(tlTypedDate(noonOf(firstDay())), tlTypedDate(noonOf(lastDay())));
    case Problem::none:
        break;
    }
    return {};
}

void DayChoice::type(const QString& text) {
    // The same text is ignored only while it stands unrefused; after a refusal, typing it again
    // clears the note.
    if (m_typing && text == m_typed && m_problem == Problem::none) return;
    m_typing = true;
    m_typed = text;
    m_problem = Problem::none;
    Q_EMIT entryChanged();
}

bool DayChoice::take() {
    if (!m_typing) return true;
    const std::optional<QDate> day = readTypedDate(m_typed);
    // An unreadable text becomes notADate before any range check dereferences the day.
    const Problem problem = !day                                    ? Problem::notADate
                            : *day < firstDay() || *day > lastDay() ? Problem::outOfRange
                                                                    : Problem::none;
    if (problem == Problem::none) {
        pickDay(*day);
        endTyping();
        return true;
    }
    // A second refusal for the same reason emits nothing.
    if (problem != m_problem) {
        m_problem = problem;
        Q_EMIT entryChanged();
    }
    return false;
}

bool DayChoice::takeForSave() {
    if (take()) return true;
    Q_EMIT wanted();
    return false;
}

void DayChoice::endTyping() {
    if (!m_typing && m_problem == Problem::none) return;
    m_typing = false;
    m_typed.clear();
    m_problem = Problem::none;
    Q_EMIT entryChanged();
}

QString DayChoice::monthTitle() const {
    return tlMonth(noonOf(m_cursor));
}

QStringList DayChoice::weekdays() const {
    QStringList names;
    const int first = int(m_locale.firstDayOfWeek());
    for (int i = 0; i < 7; ++i)
        names.append(m_locale.standaloneDayName((first - 1 + i) % 7 + 1, QLocale::ShortFormat));
    return names;
}

QDate DayChoice::gridStart() const {
    const QDate first(m_cursor.year(), m_cursor.month(), 1);
    // Days to step back to the week's first day: a month starting on Wednesday (3) gives (3-1+7)%7
    // = 2 with Monday first, and (3-7+7)%7 = 3 with Sunday first.
    const int back = (first.dayOfWeek() - int(m_locale.firstDayOfWeek()) + 7) % 7;
    return first.addDays(-back);
}

QDate DayChoice::cellDay(int cell) const {
    return gridStart().addDays(cell);
}

bool DayChoice::canShowEarlier() const {
    // While the cursor is in January 1900, its month's first day equals firstDay, so no earlier
    // month is offered.
    return QDate(m_cursor.year(), m_cursor.month(), 1) > firstDay();
}

bool DayChoice::canShowLater() const {
    return QDate(m_cursor.year(), m_cursor.month(), 1).addMonths(1) <= lastDay();
}

QDate DayChoice::clamp(const QDate& day) {
    // An invalid date falls to the first day, not the last.
    if (!day.isValid() || day < firstDay()) return firstDay();
    return day > lastDay() ? lastDay() : day;
}

void DayChoice::setCursor(const QDate& day) {
    // Clamping keeps the cursor pickable, so stepping months past 2100 stops on 31 December 2100.
    m_cursor = clamp(day);
    const QDate start = gridStart();
    const QDate chosen = Cal::day(m_instant);
    const QDate today = Cal::day(Cal::now());
    std::array<DayCells::Cell, DayCells::count> cells;
    for (int i = 0; i < DayCells::count; ++i) {
        const QDate day = start.addDays(i);
        cells[size_t(i)] = {
            .date = day,
            .inMonth = day.month() == m_cursor.month(),
            .chosen = day == chosen,
            .today = day == today,
            .cursor = day == m_cursor,
            .enabled = day >= firstDay() && day <= lastDay(),
        };
    }
    m_cells.set(cells);
    // Emitted on every call, even when set() found no cell changed.
    Q_EMIT shownChanged();
}

void DayChoice::showChosen() {
    setCursor(Cal::day(m_instant));
}

void DayChoice::showMonths(int delta) {
    setCursor(m_cursor.addMonths(delta));
}

void DayChoice::showYears(int delta) {
    setCursor(m_cursor.addYears(delta));
}

void DayChoice::moveCursor(int days) {
    setCursor(m_cursor.addDays(days));
}

bool DayChoice::pick(int cell) {
    // Cells outside 0 to 41 are refused before cellDay computes a day for them.
    if (cell < 0 || cell >= cellCount) return false;
    if (!pickDay(cellDay(cell))) return false;
    endTyping();
    return true;
}

bool DayChoice::pickCursor() {
    if (!pickDay(m_cursor)) return false;
    endTyping();
    return true;
}

bool DayChoice::pickDay(const QDate& day) {
    // Out-of-range days are refused here, not clamped, so a pick never chooses a disabled cell.
    if (!day.isValid() || day < firstDay() || day > lastDay()) return false;
    // The day changes, the wall-clock time stays (moved past a gap of a
    // daylight-saving change, should the day have one at that hour; the
    // next choice starts again from the time as it was given).
    choose(Cal::at(day, m_time));
    return true;
}
