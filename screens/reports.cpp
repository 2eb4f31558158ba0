/*
 * Turns the store's sums into what the Reports screen shows. reportRange maps a period to a date
 * range, and wholePercent and categoryBarRows format amounts, shares and budgets for
 * CategoryRowsModel to expose. ReportsModel ties these together: recompute() refreshes the
 * twelve-month chart and then the period figures. Only computePeriod() runs when just the period
 * changes. Both paths end in changed(), so the screen reads everything again.
 */
#include "screens/reports.h"

#include "book/money.h"
#include "platform/clock.h"

#include <algorithm>
#include <cmath>

namespace {
// The number of months of totals that the chart receives.
constexpr int kChartMonths = 12;
// The width floor, so that a zero or tiny share still draws a visible bar.
constexpr double kMinimumBar = 3;
} // namespace

QStringList reportPeriodTitles() {
    return {QStringLiteral("This month"), QStringLiteral("Last month"), QStringLiteral("This year"),
            QStringLiteral("Last 12 months"), QStringLiteral("Last year")};
}

// A far-off end, so that "This year" takes in every transaction dated from January 1 on, future
// dates included.
QDateTime lastInstantOfFile() {
    return QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59, 999), Qt::UTC);
}

DateRange reportRange(ReportPeriod period, const QDateTime& now) {
    const auto [monthStart, monthEnd] = Cal::monthRange(now);
    const int year = Cal::day(now).year();
    const QDateTime yearStart = Cal::at(QDate(year, 1, 1), QTime(0, 0));
    switch (period) {
    case ReportPeriod::thisMonth:
        return {monthStart, monthEnd};
    case ReportPeriod::lastMonth: {
        const auto [start, end] = Cal::monthRange(Cal::addMonths(now, -1));
        return {start, end};
    }
    case ReportPeriod::thisYear:
        return {yearStart, lastInstantOfFile()};
    case ReportPeriod::last12Months:
        // Eleven months back from the start of this month, so twelve months counting the current
        // one.
        return {Cal::addMonths(monthStart, -11), monthEnd};
    case ReportPeriod::lastYear:
        // Ends one second before this year starts.
        return {Cal::at(QDate(year - 1, 1, 1), QTime(0, 0)), yearStart.addSecs(-1)};
    }
    // Reached only for a value outside the enum.
    return {monthStart, monthEnd};
}

int budgetMonths(ReportPeriod period) {
    // Every period other than the two single months scales budgets by twelve, including "This
    // year" partway through.
    return period == ReportPeriod::thisMonth || period == ReportPeriod::lastMonth ? 1 : 12;
}

QString wholePercent(const Decimal& part, const Decimal& whole) {
    // A non-positive whole gives 0%, as does an invalid part.
    if (whole.sign() <= 0 || !part.isValid()) return QStringLiteral("0%");
    const Decimal p = part.magnitude();
    // A first guess from floating point, then made exact: n is the answer
    // when (2n - 1) × whole <= 200 × part < (2n + 1) × whole, so a half goes
    // up (away from zero) and nothing else moves.
    const double guess = std::round(p.toDouble() / whole.toDouble() * 100);
    // Clamped so that the cast to long long cannot overflow; a non-finite guess (from huge
    // magnitudes) starts at 0.
    long long n = std::isfinite(guess) ? (long long)std::clamp(guess, 0.0, 1e15) : 0;
    const Decimal twice = p * 200;
    // Each step moves n by one toward the exact band, so at most four steps of error in the guess
    // are corrected. For example, with part 1 and whole 8, the guess is 13; twice is 200, low is
    // 200 and high is 216, so 13 stands.
    for (int step = 0; step < 4; ++step) {
        const Decimal low = n > 0 ? whole * (2 * n - 1) : Decimal();
        const Decimal high = whole * (2 * n + 1);
        // Past what a Decimal holds the guess stands.
        if (!twice.isValid() || !low.isValid() || !high.isValid()) break;
        if (n > 0 && twice < low)
            --n;
        else if (twice >= high)
            ++n;
        else
            break;
    }
    // The magnitude was rounded, so -1/8 gives -13%: halves go away from zero on both sides.
    const long long signedN = part.sign() < 0 ? -n : n;
    return QString::number(signedN) + QLatin1Char('%');
}

QString royaltyShare(const QList<CategoryAmount>& rows, const Decimal& total) {
    // An em dash instead of a percentage when there is no positive income.
    if (total.sign() <= 0) return QStringLiteral("\u2014");
    // The first row named exactly "Royalties" is used; with none, the part is a default Decimal.
    const auto royalties = std::find_if(rows.cbegin(), rows.cend(), [](const CategoryAmount& r) {
        return r.name == QLatin1String("Royalties");
    });
    return wholePercent(royalties == rows.cend() ? Decimal() : royalties->amount, total);
}

QHash<QString, Decimal> categoryBudgets(const QList<Category>& categories) {
    QHash<QString, Decimal> budgets;
    for (const Category& c : categories)
        if (c.budget && !budgets.contains(c.name)) budgets.insert(c.name, *c.budget);
    return budgets;
}

double categoryBarWidth(double available, double share) {
    const double width = available * share;
    // A NaN or infinite width, such as from a non-finite share, falls back to the minimum.
    return std::isfinite(width) ? std::max(width, kMinimumBar) : kMinimumBar;
}

QList<CategoryBarRow> categoryBarRows(const QList<CategoryAmount>& rows, const Decimal& total,
                                      const QHash<QString, Decimal>& budgets, int months) {
    QList<CategoryBarRow> out;
    out.reserve(rows.size());
    const bool shares = total.sign() > 0;
    for (const CategoryAmount& r : rows) {
        CategoryBarRow row;
        row.name = r.name;
        if (const auto it = budgets.constFind(r.name); it != budgets.constEnd()) {
            const Decimal scaled = *it * months;
            row.budgetText = QStringLiteral("budget ") + Money::s(scaled);
            // Over budget only when spending strictly exceeds the scaled budget: a 100 budget over
            // "Last year" becomes 1200.
            row.overBudget = scaled < r.amount;
        }
        row.amountText = Money::s(r.amount);
        // A share of 0 when the total is not positive, so no division by zero or by a negative.
        row.share = shares ? r.amount.toDouble() / total.toDouble() : 0;
        row.percentText = shares ? wholePercent(r.amount, total) : QStringLiteral("0%");
        out.append(row);
    }
    return out;
}

// ---- The model ----------------------------------------------------------------

void CategoryRowsModel::setRows(QList<CategoryBarRow> rows) {
    // For a row kept in place, lists only the roles whose values differ.
    const auto changedRoles = [](const CategoryBarRow& was, const CategoryBarRow& is) {
        QList<int> roles;
        if (was.name != is.name) roles.append(NameRole);
        if (was.budgetText != is.budgetText) roles.append(BudgetTextRole);
        if (was.overBudget != is.overBudget) roles.append(OverBudgetRole);
        if (was.amountText != is.amountText) roles.append(AmountTextRole);
        if (was.percentText != is.percentText) roles.append(PercentTextRole);
        if (was.share != is.share) roles.append(ShareRole);
        return roles;
    };
    const auto all = [](QList<CategoryBarRow>& list) -> QList<CategoryBarRow>& { return list; };
    // countChanged is emitted only when replaceInPlace returns true.
    if (replaceInPlace(m_rows, std::move(rows), all, changedRoles)) Q_EMIT countChanged();
}

int CategoryRowsModel::rowCount(const QModelIndex& parent) const {
    // A flat list: any valid parent has no children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant CategoryRowsModel::data(const QModelIndex& index, int role) const {
    // Rejects invalid indexes and child indexes; an unknown role also gives an empty QVariant
    // below.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const CategoryBarRow& row = m_rows[index.row()];
    switch (role) {
    case NameRole:
        return row.name;
    case BudgetTextRole:
        return row.budgetText;
    case OverBudgetRole:
        return row.overBudget;
    case AmountTextRole:
        return row.amountText;
    case PercentTextRole:
        return row.percentText;
    case ShareRole:
        return row.share;
    }
    return {};
}

QHash<int, QByteArray> CategoryRowsModel::roleNames() const {
    // The names under which views reach each role.
    return {{NameRole, "name"},
            {BudgetTextRole, "budgetText"},
            {OverBudgetRole, "overBudget"},
            {AmountTextRole, "amountText"},
            {PercentTextRole, "percentText"},
            {ShareRole, "share"}};
}

ReportsModel::ReportsModel(QObject* parent) : QObject(parent) {
    // Run at once so that every property has a value before any store is set.
    recompute();
}

void ReportsModel::setStore(Store* store) {
    // Nothing more happens when followStore returns false.
    if (!followStore(this, m_store, store, m_turn)) return;
    Q_EMIT storeChanged();
    recompute();
}

void ReportsModel::setPeriod(int period) {
    // Out-of-range or unchanged periods are ignored.
    if (period < 0 || period >= kReportPeriods || period == int(m_period)) return;
    m_period = ReportPeriod(period);
    Q_EMIT periodChanged();
    // The chart is not touched, since it does not depend on the period.
    computePeriod();
    Q_EMIT changed();
}

void ReportsModel::recompute() {
    m_chart.setData(m_store ? m_store->monthly(kChartMonths) : QList<MonthTotals>{});
    computePeriod();
    Q_EMIT changed();
}

void ReportsModel::computePeriod() {
    if (!m_store) {
        // Without a store, every figure is zero, the share takes its no-income text and both lists
        // are emptied.
        m_income = m_spending = m_net = Money::s(Decimal());
        m_netBelowZero = false;
        m_share = royaltyShare({}, Decimal());
        m_incomeRows.setRows({});
        m_spendingRows.setRows({});
        return;
    }
    const Store& store = *m_store;
    // The time is read once, so all four sums below use the same range.
    const DateRange range = reportRange(m_period, Cal::now());
    const Decimal income = store.income(range);
    const Decimal spending = store.spending(range);
    const QList<CategoryAmount> incomeRows = store.incomeByCategory(range);
    const QList<CategoryAmount> spendingRows = store.spendingByCategory(range);
    const int months = budgetMonths(m_period);

    m_income = Money::s(income);
    m_spending = Money::s(spending);
    m_net = Money::signedText(income - spending);
    m_netBelowZero = income < spending;
    m_share = royaltyShare(incomeRows, income);
    // Income rows get no budgets; only the spending rows are checked against category budgets.
    m_incomeRows.setRows(categoryBarRows(incomeRows, income, {}, months));
    m_spendingRows.setRows(
        categoryBarRows(spendingRows, spending, categoryBudgets(store.book().categories), months));
}
