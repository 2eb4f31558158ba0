#include "screens/calendar.h"

#include "screens/rows.h"
#include "ui/dates.h"

#include "book/money.h"
#include "platform/clock.h"

#include <QQuickWindow>
#include <QSGRenderNode>
#include <QSGRendererInterface>

#include <unicode/ucal.h>
#include <unicode/udat.h>

#include <algorithm>
#include <vector>

namespace {

constexpr int kShownItems = 4;

QString fromIcu(const UChar* text, int32_t length) {
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(text), length);
}

// The days of one month as intervals of milliseconds, for finding the days
// an instant falls in without making a QDateTime per comparison. Starts and
// ends both ascend; two neighbouring days can overlap where a day begins
// after midnight (a daylight-saving gap at 00:00), and then an instant
// belongs to both, as each day's own range says.
class DayIndex {
public:
    explicit DayIndex(const QList<DateRange>& days) {
        m_starts.reserve(days.size());
        m_ends.reserve(days.size());
        for (const DateRange& d : days) {
            m_starts.push_back(d.start.toMSecsSinceEpoch());
            m_ends.push_back(d.end.toMSecsSinceEpoch());
        }
    }

    // Calls `f(day)` for every day whose range holds the instant, latest
    // day first.
    template <typename F> void forEachDay(const QDateTime& instant, F f) const {
        if (m_starts.empty() || !instant.isValid()) return;
        const qint64 ms = instant.toMSecsSinceEpoch();
        if (ms < m_starts.front() || ms > m_ends.back()) return;
        // The last day that starts at or before the instant, then back while
        // the earlier days still reach it.
        auto after = std::upper_bound(m_starts.begin(), m_starts.end(), ms);
        for (qsizetype day = std::distance(m_starts.begin(), after) - 1;
             day >= 0 && m_ends[size_t(day)] >= ms; --day)
            f(day);
    }

private:
    std::vector<qint64> m_starts;
    std::vector<qint64> m_ends;
};

} // namespace

int firstWeekday(const QString& locale) {
    const QByteArray id = locale.toLatin1();
    UErrorCode status = U_ZERO_ERROR;
    UCalendar* cal = ucal_open(nullptr, 0, id.constData(), UCAL_GREGORIAN, &status);
    if (U_FAILURE(status)) {
        if (cal) ucal_close(cal);
        return 1;
    }
    const int32_t first = ucal_getAttribute(cal, UCAL_FIRST_DAY_OF_WEEK);
    ucal_close(cal);
    return first >= 1 && first <= 7 ? int(first) : 1;
}

QStringList shortWeekdaySymbols(const QString& locale) {
    const QByteArray id = locale.toLatin1();
    UErrorCode status = U_ZERO_ERROR;
    UDateFormat* f =
        udat_open(UDAT_NONE, UDAT_MEDIUM, id.constData(), nullptr, 0, nullptr, 0, &status);
    QStringList names;
    if (U_SUCCESS(status)) {
        // ICU numbers the weekdays from UCAL_SUNDAY (1); entry 0 is empty.
        for (int32_t day = UCAL_SUNDAY; day <= UCAL_SATURDAY; ++day) {
            UChar buffer[64];
            UErrorCode symbolStatus = U_ZERO_ERROR;
            const int32_t length =
                udat_getSymbols(f, UDAT_SHORT_WEEKDAYS, day, buffer, 64, &symbolStatus);
            if (U_FAILURE(symbolStatus) || length <= 0) break;
            names.append(fromIcu(buffer, length));
        }
    }
    if (f) udat_close(f);
    if (names.size() != 7)
        names = {QStringLiteral("Sun"), QStringLiteral("Mon"), QStringLiteral("Tue"),
                 QStringLiteral("Wed"), QStringLiteral("Thu"), QStringLiteral("Fri"),
                 QStringLiteral("Sat")};
    return names;
}

DateRange calendarDayRange(const QDateTime& instant) {
    const QDateTime start = Cal::startOfDay(instant);
    return DateRange{start, Cal::addDays(start, 1).addSecs(-1)};
}

QList<QDateTime> BillDueDates::dueDates(const Store& store, const Bill& bill,
                                        const DateRange& range) {
    if (!bill.due.isValid() || !range.start.isValid() || !range.end.isValid())
        return store.dueDates(bill, range);
    const QByteArray zone = Cal::zone().id();
    if (zone != m_zone) {
        m_walks.clear();
        m_zone = zone;
    }
    // Edited bills leave walks behind; a book's worth of them is kept.
    if (m_walks.size() > 4096) m_walks.clear();
    Walk& walk = m_walks[{bill.due.toMSecsSinceEpoch(), int(bill.repeats)}];
    const qint64 start = range.start.toMSecsSinceEpoch();
    const qint64 end = range.end.toMSecsSinceEpoch();
    if (walk.dates.isEmpty()) {
        walk.dates.append(bill.due);
        walk.ms.push_back(bill.due.toMSecsSinceEpoch());
    }
    // On until a candidate lies past the range, as far as the walk goes.
    while (!walk.complete && walk.ms.back() <= end) {
        const auto following = walk.dates.size() < Store::maxDueCandidates
                                   ? next(bill.repeats, walk.dates.last())
                                   : std::nullopt;
        if (!following || !following->isValid()) {
            walk.complete = true;
            // A walk that goes where instants cannot be compared by their
            // milliseconds is left to the store.
            if (following) {
                m_walks.erase({bill.due.toMSecsSinceEpoch(), int(bill.repeats)});
                return store.dueDates(bill, range);
            }
            break;
        }
        walk.dates.append(*following);
        walk.ms.push_back(following->toMSecsSinceEpoch());
    }
    // The store's own loop, over the kept candidates.
    QList<QDateTime> dates;
    for (size_t i = 0; i < walk.ms.size(); ++i) {
        if (walk.ms[i] > end) break;
        if (walk.ms[i] >= start) dates.append(walk.dates[qsizetype(i)]);
    }
    return dates;
}

CalendarMonth calendarMonth(const Store& store, const QDateTime& month, int firstWeekday,
                            BillDueDates* walks) {
    CalendarMonth out;
    const DateRange monthRange = store.monthRange(month);
    const QDateTime first = monthRange.start;
    const QDate firstDay = Cal::day(first);
    if (!firstDay.isValid()) return out;

    // QDate counts Monday 1 to Sunday 7; the week here runs Sunday 1 to
    // Saturday 7.
    const int weekday = firstDay.dayOfWeek() % 7 + 1;
    const int lead = (weekday - firstWeekday + 7) % 7;
    const int days = firstDay.daysInMonth();

    QList<DateRange> ranges;
    ranges.reserve(days);
    out.cells.reserve(lead + days);
    for (int i = 0; i < lead; ++i)
        out.cells.append(CalendarCell{});
    const QDateTime now = Cal::now();
    for (int i = 0; i < days; ++i) {
        const QDateTime date = Cal::addDays(first, i);
        const DateRange range = calendarDayRange(date);
        ranges.append(range);
        out.cells.append(CalendarCell{range.start, Cal::sameDay(date, now), {}});
    }
    const DayIndex index(ranges);
    const auto items = [&](qsizetype day) -> QList<CalendarItem>& {
        return out.cells[lead + day].items;
    };
    // Every day's range and the month's, in one: the bills' due dates are
    // walked once over all of it.
    const DateRange cover{std::min(ranges.first().start, monthRange.start),
                          std::max(ranges.last().end, monthRange.end)};

    // Bills, earliest due first; one item a day for each.
    const QList<Bill> bills = store.activeBills();
    std::vector<qsizetype> lastBill(size_t(days), -1);
    for (qsizetype b = 0; b < bills.size(); ++b) {
        const Bill& bill = bills[b];
        const CalendarItem item{bill.name, -bill.amount,
                                store.isOverdue(bill) ? CalendarItem::Color::red
                                                      : CalendarItem::Color::accent};
        const QList<QDateTime> dues =
            walks ? walks->dueDates(store, bill, cover) : store.dueDates(bill, cover);
        for (const QDateTime& due : dues) {
            if (monthRange.contains(due)) out.bills += bill.amount;
            index.forEachDay(due, [&](qsizetype day) {
                if (lastBill[size_t(day)] == b) return;
                lastBill[size_t(day)] = b;
                items(day).append(item);
            });
        }
    }

    // Royalties still to come, earliest expected first.
    for (const Royalty& r : store.pendingRoyalties()) {
        if (monthRange.contains(r.expectedDate)) out.royalties += r.expectedAmount;
        index.forEachDay(r.expectedDate, [&](qsizetype day) {
            items(day).append(
                CalendarItem{r.payer, r.expectedAmount, CalendarItem::Color::accent2});
        });
    }

    // What came and went, transfers left out: one walk over the book.
    std::vector<Decimal> in(static_cast<size_t>(days)), outgoing(static_cast<size_t>(days));
    for (const Transaction& t : store.book().transactions) {
        if (t.kind == TxKind::transfer) continue;
        const int sign = t.amount.sign();
        if (sign == 0) continue;
        index.forEachDay(
            t.date, [&](qsizetype day) { (sign > 0 ? in : outgoing)[size_t(day)] += t.amount; });
    }
    for (qsizetype day = 0; day < days; ++day) {
        if (!in[size_t(day)].isZero())
            items(day).append(CalendarItem{QStringLiteral("Money in"), in[size_t(day)],
                                           CalendarItem::Color::green});
        if (!outgoing[size_t(day)].isZero())
            items(day).append(CalendarItem{QStringLiteral("Money out"), outgoing[size_t(day)],
                                           CalendarItem::Color::muted});
    }
    return out;
}

QString calendarColorName(CalendarItem::Color color) {
    switch (color) {
    case CalendarItem::Color::red:
        return QStringLiteral("red");
    case CalendarItem::Color::accent:
        return QStringLiteral("accent");
    case CalendarItem::Color::accent2:
        return QStringLiteral("accent2");
    case CalendarItem::Color::green:
        return QStringLiteral("green");
    case CalendarItem::Color::muted:
        return QStringLiteral("muted");
    }
    return {};
}

namespace {

// The text between U+2068 (first strong isolate) and U+2069 (pop
// directional isolate) takes the direction of its own first strong letter
// and leaves its neighbours' alone.
QString isolated(const QString& text) {
    return QChar(0x2068) + text + QChar(0x2069);
}

} // namespace

QString calendarToolTipLine(const CalendarItem& item) {
    return isolated(item.title) + QStringLiteral(": ") +
           isolated(Money::s(item.amount.magnitude()));
}

// ---- The model ----------------------------------------------------------------

namespace {

QString amountText(const CalendarItem& item) {
    return Money::s(item.amount.magnitude());
}

QString moreText(const CalendarCell& cell) {
    return cell.items.size() > kShownItems
               ? QStringLiteral("+%1 more").arg(cell.items.size() - kShownItems)
               : QString();
}

// The roles whose values differ between what a cell showed and what it is
// to show.
QList<int> changedRoles(const CalendarCell& was, const CalendarCell& is) {
    QList<int> roles;
    if (was.date.has_value() != is.date.has_value()) roles.append(CalendarModel::BlankRole);
    const int wasDay = was.date ? Cal::day(*was.date).day() : 0;
    const int isDay = is.date ? Cal::day(*is.date).day() : 0;
    if (wasDay != isDay) roles.append(CalendarModel::DayNumberRole);
    if (was.today != is.today) roles.append(CalendarModel::TodayRole);
    if (was.items == is.items) return roles;
    for (qsizetype i = 0; i < kShownItems; ++i) {
        const CalendarItem* a = i < was.items.size() ? &was.items[i] : nullptr;
        const CalendarItem* b = i < is.items.size() ? &is.items[i] : nullptr;
        if (!a && !b) break;
        const int line = int(i);
        if (!a || !b) {
            roles.append({CalendarModel::TitleRole + line, CalendarModel::AmountRole + line,
                          CalendarModel::ColorRole + line});
            continue;
        }
        if (a->title != b->title) roles.append(CalendarModel::TitleRole + line);
        if (a->amount.magnitude() != b->amount.magnitude())
            roles.append(CalendarModel::AmountRole + line);
        if (a->color != b->color) roles.append(CalendarModel::ColorRole + line);
    }
    if (moreText(was) != moreText(is)) roles.append(CalendarModel::MoreTextRole);
    roles.append(CalendarModel::ToolTipRole);
    return roles;
}

} // namespace

CalendarModel::CalendarModel(QObject* parent) : RowsInPlaceModel(parent), m_month(Cal::now()) {
    recompute();
}

void CalendarModel::setStore(Store* store) {
    if (!followStore(this, m_store, store, m_turn)) return;
    Q_EMIT storeChanged();
    recompute();
}

void CalendarModel::setMonth(const QDateTime& month) {
    if (!month.isValid() || month == m_month) return;
    m_month = month;
    Q_EMIT monthChanged();
    recompute();
}

void CalendarModel::previousMonth() {
    setMonth(Cal::addMonths(m_month, -1));
}

void CalendarModel::nextMonth() {
    setMonth(Cal::addMonths(m_month, 1));
}

void CalendarModel::showToday() {
    setMonth(Cal::now());
}

void CalendarModel::recompute() {
    const QString locale = dateLocaleId();
    const int first = firstWeekday(locale);
    const QStringList symbols = shortWeekdaySymbols(locale);
    m_weekdays.clear();
    for (int i = 0; i < 7; ++i)
        m_weekdays.append(symbols[(i + first - 1) % 7].toUpper());
    m_title = tlMonth(m_month).toUpper();

    CalendarMonth next =
        m_store ? calendarMonth(*m_store, m_month, first, &m_walks) : CalendarMonth{};
    m_summary = QStringLiteral("Bills this month: ") + Money::s(next.bills) +
                QStringLiteral("   \u00B7   Royalties expected: ") + Money::s(next.royalties);

    // The cells both months have change in place, each telling only the
    // roles that changed, so that a day cell redraws only what differs; only
    // the cells past the end of the shorter month come or go.
    replaceInPlace(
        m_shown, std::move(next),
        [](CalendarMonth& month) -> QList<CalendarCell>& { return month.cells; }, changedRoles);
    Q_EMIT changed();
}

int CalendarModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_shown.cells.size());
}

QVariant CalendarModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const CalendarCell& cell = m_shown.cells[index.row()];
    switch (role) {
    case BlankRole:
        return !cell.date.has_value();
    case DayNumberRole:
        return cell.date ? Cal::day(*cell.date).day() : 0;
    case TodayRole:
        return cell.today;
    case MoreTextRole:
        return moreText(cell);
    case ToolTipRole: {
        QStringList lines;
        for (const CalendarItem& item : cell.items)
            lines.append(calendarToolTipLine(item));
        return lines.join(QLatin1Char('\n'));
    }
    }
    if (role >= TitleRole && role < ColorRole + kShownItems) {
        const qsizetype line = (role - TitleRole) % kShownItems;
        if (line >= cell.items.size()) return QString();
        const CalendarItem& item = cell.items[line];
        if (role < AmountRole) return item.title;
        if (role < ColorRole) return amountText(item);
        return calendarColorName(item.color);
    }
    return {};
}

QHash<int, QByteArray> CalendarModel::roleNames() const {
    QHash<int, QByteArray> names = {{BlankRole, "blank"},
                                    {DayNumberRole, "dayNumber"},
                                    {TodayRole, "today"},
                                    {MoreTextRole, "moreText"},
                                    {ToolTipRole, "toolTip"}};
    for (int i = 0; i < kShownItems; ++i) {
        names.insert(TitleRole + i, "title" + QByteArray::number(i));
        names.insert(AmountRole + i, "amount" + QByteArray::number(i));
        names.insert(ColorRole + i, "color" + QByteArray::number(i));
    }
    return names;
}

// ---- Redrawing a cell whole ----------------------------------------------------

namespace {

// Draws nothing over a bounded rectangle: marking it dirty makes the
// software renderer redraw that rectangle with everything under and over it.
class RepaintNode : public QSGRenderNode {
public:
    void render(const RenderState*) override {}
    RenderingFlags flags() const override { return BoundedRectRendering; }
    QRectF rect() const override { return m_rect; }
    void setRect(const QRectF& rect) { m_rect = rect; }

private:
    QRectF m_rect;
};

} // namespace

CalendarCellRepaint::CalendarCellRepaint(QQuickItem* parent) : QQuickItem(parent) {
    setFlag(ItemHasContents, true);
}

void CalendarCellRepaint::setToken(const QVariant& token) {
    if (token == m_token) return;
    m_token = token;
    Q_EMIT tokenChanged();
    update();
}

QSGNode* CalendarCellRepaint::updatePaintNode(QSGNode* old, UpdatePaintNodeData*) {
    const bool software =
        window() && window()->rendererInterface()->graphicsApi() == QSGRendererInterface::Software;
    if (!software || width() <= 0 || height() <= 0) {
        delete old;
        return nullptr;
    }
    auto* node = old ? static_cast<RepaintNode*>(old) : new RepaintNode;
    node->setRect(QRectF(0, 0, width(), height()));
    node->markDirty(QSGNode::DirtyMaterial);
    return node;
}
