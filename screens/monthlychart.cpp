/*
 * Turns monthly income and spending totals into bar and tick maps for the chart view. setData
 * takes the largest In or Out value over all months and asks tickValues for round axis marks. The
 * last mark becomes the axis top. Each bar height and tick position is then a fraction of that
 * top. It emits changed once both lists are rebuilt.
 */
#include "screens/monthlychart.h"

#include "screens/rows.h"
#include "ui/dates.h"

#include "book/money.h"

#include <QLocale>
#include <QVariantMap>

#include <algorithm>
#include <cmath>

MonthlyChartModel::MonthlyChartModel(QObject* parent) : QObject(parent) {}

QList<MonthlyChartModel::Point> MonthlyChartModel::points(const QList<MonthTotals>& data) {
    QList<Point> out;
    out.reserve(data.size() * 2);
    for (const MonthTotals& row : data) {
        out.append(Point{row.month, QStringLiteral("In"), row.income.toDouble()});
        out.append(Point{row.month, QStringLiteral("Out"), row.spending.toDouble()});
    }
    return out;
}

QList<double> MonthlyChartModel::tickValues(double maximum) {
    // A zero, negative, NaN or infinite maximum gives marks 0 and 1, so the axis top is never zero
    // and setData's divisions stay finite.
    if (!(maximum > 0) || !std::isfinite(maximum)) return {0.0, 1.0};
    // About four steps up to the maximum, each a round number.
    const double raw = maximum / 4;
    // Example: a maximum of 1700 gives raw 425 and power 100; 5 × 100 is the first multiple at or
    // above 425, so the step is 500.
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    double step = 10 * power;
    for (const double m : {1.0, 2.0, 5.0}) {
        if (m * power >= raw) {
            step = m * power;
            break;
        }
    }
    // The small epsilon keeps an exact multiple from gaining an extra step through rounding: 2000
    // / 500 gives 4 steps, so the marks are 0, 500, 1000, 1500 and 2000.
    const int steps = std::max(1, int(std::ceil(maximum / step - 1e-9)));
    QList<double> out;
    for (int i = 0; i <= steps; ++i)
        out.append(i * step);
    return out;
}

QString MonthlyChartModel::tickLabel(double value, double step) {
    // A step of 0.05 gives ceil(1.30), so 2 decimals; the count never exceeds 2.
    const int decimals = step >= 1 ? 0 : std::min(2, int(std::ceil(-std::log10(step) - 1e-9)));
    return QLocale(Money::userLocaleId()).toString(value, 'f', decimals);
}

void MonthlyChartModel::setData(const QList<MonthTotals>& data) {
    // Unchanged data returns without emitting, unless no bars have been built yet.
    if (data == m_data && !m_bars.isEmpty()) return;
    m_data = data;

    const QList<Point> all = points(data);
    double maximum = 0;
    for (const Point& p : all)
        maximum = std::max(maximum, p.value);
    const QList<double> marks = tickValues(maximum);
    const double top = marks.last();
    // The step only sets how many decimals tickLabel uses.
    const double step = marks.size() > 1 ? marks[1] - marks[0] : 1;

    m_bars.clear();
    for (const MonthTotals& row : data) {
        const double in = row.income.toDouble();
        const double out = row.spending.toDouble();
        m_bars.append(QVariantMap{
            {QStringLiteral("label"), tlMonthAbbreviation(row.month)},
            {QStringLiteral("inValue"), in},
            {QStringLiteral("outValue"), out},
            {QStringLiteral("inFraction"), std::clamp(in / top, 0.0, 1.0)},
            {QStringLiteral("outFraction"), std::clamp(out / top, 0.0, 1.0)},
            {QStringLiteral("inText"), Money::s(row.income)},
            {QStringLiteral("outText"), Money::s(row.spending)},
        });
    }
    m_ticks.clear();
    for (const double v : marks)
        m_ticks.append(QVariantMap{{QStringLiteral("fraction"), v / top},
                                   {QStringLiteral("label"), tickLabel(v, step)}});
    Q_EMIT changed();
}
