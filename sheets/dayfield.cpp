#include "sheets/dayfield.h"

#include "ui/dates.h"

#include "platform/clock.h"

#include <QVariantMap>

namespace {
// Noon stands for a whole day when only the day's name is wanted: it exists
// on every day in every zone.
QDateTime noonOf(const QDate& day) {
    return Cal::at(day, QTime(12, 0));
}
} // namespace

DayChoice::DayChoice(QObject* parent) : QObject(parent), m_locale(dateLocaleId()) {
    setInstant(Cal::now());
}

void DayChoice::setInstant(const QDateTime& instant) {
    m_time = Cal::local(instant).time();
    choose(instant);
}

void DayChoice::choose(const QDateTime& instant) {
    const bool same = instant == m_instant;
    m_instant = instant;
    if (!same) Q_EMIT changed();
    showChosen();
}

QString DayChoice::text() const {
    return tlDate(m_instant);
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
    const int back = (first.dayOfWeek() - int(m_locale.firstDayOfWeek()) + 7) % 7;
    return first.addDays(-back);
}

QDate DayChoice::cellDay(int cell) const {
    return gridStart().addDays(cell);
}

QVariantList DayChoice::cells() const {
    if (!m_cells.isEmpty()) return m_cells;
    const QDate start = gridStart();
    const QDate chosen = Cal::day(m_instant);
    const QDate today = Cal::day(Cal::now());
    for (int i = 0; i < cellCount; ++i) {
        const QDate day = start.addDays(i);
        const bool enabled = day >= firstDay() && day <= lastDay();
        m_cells.append(QVariantMap{
            {QStringLiteral("day"), day.day()},
            {QStringLiteral("inMonth"), day.month() == m_cursor.month()},
            {QStringLiteral("chosen"), day == chosen},
            {QStringLiteral("today"), day == today},
            {QStringLiteral("cursor"), day == m_cursor},
            {QStringLiteral("enabled"), enabled},
            {QStringLiteral("label"), enabled ? tlDate(noonOf(day)) : QString()},
        });
    }
    return m_cells;
}

bool DayChoice::canShowEarlier() const {
    return QDate(m_cursor.year(), m_cursor.month(), 1) > firstDay();
}

bool DayChoice::canShowLater() const {
    return QDate(m_cursor.year(), m_cursor.month(), 1).addMonths(1) <= lastDay();
}

QDate DayChoice::clamp(const QDate& day) {
    if (!day.isValid() || day < firstDay()) return firstDay();
    return day > lastDay() ? lastDay() : day;
}

void DayChoice::setCursor(const QDate& day) {
    m_cursor = clamp(day);
    m_cells.clear();
    Q_EMIT shownChanged();
}

void DayChoice::showChosen() {
    setCursor(Cal::day(m_instant));
}

void DayChoice::showMonths(int delta) {
    setCursor(m_cursor.addMonths(delta));
}

void DayChoice::moveCursor(int days) {
    setCursor(m_cursor.addDays(days));
}

bool DayChoice::pick(int cell) {
    if (cell < 0 || cell >= cellCount) return false;
    return pickDay(cellDay(cell));
}

bool DayChoice::pickCursor() {
    return pickDay(m_cursor);
}

bool DayChoice::pickDay(const QDate& day) {
    if (!day.isValid() || day < firstDay() || day > lastDay()) return false;
    // The day changes, the wall-clock time stays (moved past a gap of a
    // daylight-saving change, should the day have one at that hour; the
    // next pick starts again from the time as it was given).
    choose(Cal::at(day, m_time));
    return true;
}
