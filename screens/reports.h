#pragma once

#include "screens/monthlychart.h"
#include "ui/onceperturn.h"
#include "ui/rowsinplace.h"

#include "book/decimal.h"
#include "book/store.h"

#include <QAbstractListModel>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

// ---- Periods, shares and budgets ----------------------------------------------

// The periods of the picker, in its order.
enum class ReportPeriod { thisMonth, lastMonth, thisYear, last12Months, lastYear };
constexpr int kReportPeriods = 5;

// The picker's titles: "This month", "Last month", "This year",
// "Last 12 months", "Last year".
QStringList reportPeriodTitles();
// The closed range of the period as of `now`, reckoned in the user's zone.
// "This year" runs on to the last instant the money file can hold, so that
// entries dated in later years count too.
DateRange reportRange(ReportPeriod period, const QDateTime& now);
// What a monthly budget is multiplied by: 1 for the two month periods, 12
// for the others (also for this year before it has ended).
int budgetMonths(ReportPeriod period);
// The last instant the money file can hold: the end of the year 9999, UTC.
QDateTime lastInstantOfFile();

// The whole percent nearest to part ÷ whole × 100, halves away from zero
// ("13%" for one eighth), or "0%" when the whole is not above zero. Worked
// out exactly: a half is a half, however the quotient would round in
// floating point.
QString wholePercent(const Decimal& part, const Decimal& whole);
// "Royalties share of income": the share of the first row named exactly
// "Royalties" in the total, or "—" when the total is not above zero.
QString royaltyShare(const QList<CategoryAmount>& rows, const Decimal& total);
// Each category's monthly budget, by name. Where the book holds two
// categories of one name, the first one's budget counts.
QHash<QString, Decimal> categoryBudgets(const QList<Category>& categories);
// How wide a category's bar is drawn: its share of the available width, and
// never under 3 points.
double categoryBarWidth(double available, double share);

// One row of a category list, as it is drawn.
struct CategoryBarRow {
    QString name;
    // "budget $1,200.00" (the monthly budget times the months), or empty when
    // the category has none.
    QString budgetText;
    // The amount went over the scaled budget.
    bool overBudget = false;
    QString amountText;
    QString percentText;
    // The amount's share of the total (0 when the total is not above zero).
    double share = 0;

    bool operator==(const CategoryBarRow&) const = default;
};
QList<CategoryBarRow> categoryBarRows(const QList<CategoryAmount>& rows, const Decimal& total,
                                      const QHash<QString, Decimal>& budgets, int months);

// One of the Reports screen's two category lists, rows by position with the
// roles name, budgetText, overBudget, amountText, percentText and share. A
// new list changes the rows both lists have in place, each naming only the
// roles that changed, and only the rows past the end of the shorter list
// come or go: a change of period redraws what differs rather than making
// every row again.
class CategoryRowsModel : public RowsInPlaceModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the Reports model")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role {
        NameRole = Qt::UserRole,
        BudgetTextRole,
        OverBudgetRole,
        AmountTextRole,
        PercentTextRole,
        ShareRole,
    };

    using RowsInPlaceModel::RowsInPlaceModel;

    void setRows(QList<CategoryBarRow> rows);
    const QList<CategoryBarRow>& rows() const { return m_rows; }
    int count() const { return int(m_rows.size()); }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

Q_SIGNALS:
    void countChanged();

private:
    QList<CategoryBarRow> m_rows;
};

// ---- The Reports screen ----------------------------------------------------------

// Everything ReportsView shows for the chosen period, computed from the
// store; a change of period recomputes the period's figures at once, a
// change of the book everything once in the next turn of the event loop.
// The 12-month chart does not follow the period.
//
// The two category lists are CategoryRowsModels.
class ReportsModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(Store* store READ store WRITE setStore NOTIFY storeChanged)
    // 0 "This month" … 4 "Last year"; 0 when the model is made.
    Q_PROPERTY(int period READ period WRITE setPeriod NOTIFY periodChanged)
    Q_PROPERTY(QStringList periods READ periods CONSTANT)
    Q_PROPERTY(QString income READ income NOTIFY changed)
    Q_PROPERTY(QString spending READ spending NOTIFY changed)
    // Signed: "+$12.00", "$0.00", "-$3.00".
    Q_PROPERTY(QString net READ net NOTIFY changed)
    // Income was less than spending.
    Q_PROPERTY(bool netBelowZero READ netBelowZero NOTIFY changed)
    Q_PROPERTY(QString royaltyShare READ royaltyShareText NOTIFY changed)
    Q_PROPERTY(MonthlyChartModel* chart READ chart CONSTANT)
    Q_PROPERTY(CategoryRowsModel* incomeRows READ incomeRows CONSTANT)
    Q_PROPERTY(CategoryRowsModel* spendingRows READ spendingRows CONSTANT)

public:
    explicit ReportsModel(QObject* parent = nullptr);

    Store* store() const { return m_store; }
    void setStore(Store* store);
    int period() const { return int(m_period); }
    void setPeriod(int period);
    QStringList periods() const { return reportPeriodTitles(); }

    QString income() const { return m_income; }
    QString spending() const { return m_spending; }
    QString net() const { return m_net; }
    bool netBelowZero() const { return m_netBelowZero; }
    QString royaltyShareText() const { return m_share; }
    MonthlyChartModel* chart() { return &m_chart; }
    CategoryRowsModel* incomeRows() { return &m_incomeRows; }
    CategoryRowsModel* spendingRows() { return &m_spendingRows; }

    Q_INVOKABLE static double barWidth(double available, double share) {
        return categoryBarWidth(available, share);
    }

    // Computes everything now (the model does it by itself a turn after
    // each change of the book).
    void recompute();

Q_SIGNALS:
    void storeChanged();
    void periodChanged();
    // After each recompute.
    void changed();

private:
    void computePeriod();

    QPointer<Store> m_store;
    OncePerTurn m_turn{this, [this] { recompute(); }};
    ReportPeriod m_period = ReportPeriod::thisMonth;
    QString m_income, m_spending, m_net, m_share;
    bool m_netBelowZero = false;
    MonthlyChartModel m_chart;
    CategoryRowsModel m_incomeRows;
    CategoryRowsModel m_spendingRows;
};
