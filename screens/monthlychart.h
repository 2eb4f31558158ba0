#pragma once

#include "book/store.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// What MonthlyChart.qml draws: for each month an "In" bar and an "Out" bar
// side by side, and a value axis of round marks. Heights are fractions of
// the axis top, so the view only multiplies by its own height; every bar
// and grid line is a vector item, sharp at every zoom.
//
//   bars   one entry per month, oldest first: { label ("Mar"), inValue,
//          outValue (doubles, for tests), inFraction, outFraction (0..1),
//          inText, outText (currency text) }
//   ticks  the value marks from 0 up: { fraction (0..1), label ("1,500") }
class MonthlyChartModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the screen models")
    Q_PROPERTY(QVariantList bars READ bars NOTIFY changed)
    Q_PROPERTY(QVariantList ticks READ ticks NOTIFY changed)

public:
    // MonthlyChart.P: one bar.
    struct Point {
        QDateTime month;
        QString kind; // "In" or "Out"
        double value = 0;

        bool operator==(const Point&) const = default;
    };

    explicit MonthlyChartModel(QObject* parent = nullptr);

    // Rows as Store::monthly() gives them, oldest month first.
    void setData(const QList<MonthTotals>& data);
    const QList<MonthTotals>& data() const { return m_data; }

    // MonthlyChart.points: two points per row, "In" then "Out", in the
    // rows' order.
    static QList<Point> points(const QList<MonthTotals>& data);

    // The round value marks for bars up to `maximum`: 0 and then steps of
    // 1, 2 or 5 times a power of ten, the last at or above the maximum,
    // three to six marks in all. A maximum of 0 (or below) gives 0 and 1.
    static QList<double> tickValues(double maximum);
    // A mark's label, grouped in the user's number locale, with decimals
    // only where the step needs them.
    static QString tickLabel(double value, double step);

    QVariantList bars() const { return m_bars; }
    QVariantList ticks() const { return m_ticks; }

Q_SIGNALS:
    // After every setData that changed the data.
    void changed();

private:
    QList<MonthTotals> m_data;
    QVariantList m_bars;
    QVariantList m_ticks;
};
