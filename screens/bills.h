#pragma once

#include "ui/keyedlistmodel.h"
#include "ui/onceperturn.h"
#include "ui/rootstate.h"

#include "book/store.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

// Bills per month on average over the given bills: each bill's amount taken
// 52, 26, 12, 4 or 1 times a year (weekly to yearly; a one-time bill not at
// all), summed, and the sum divided by 12 once, rounded half to even to
// cents. Nothing is rounded per bill.
Decimal billsMonthlyAverage(const QList<Bill>& bills);

// One payment of a bill, with the bill's name.
struct PaidBill {
    QString name;
    Bill::Payment payment;
};
// The `count` newest payments over every bill, by the day paid, newest
// first; equal days keep the order of the bills in the book, then of each
// history.
QList<PaidBill> recentPayments(const QList<Bill>& bills, int count);

// Everything BillsView shows, computed from the store once per turn of the
// event loop after the book changed. The lists are KeyedListModels with
// these roles:
//
//   active     rowId, name, status, overdue, dot, amountText
//              (the active bills, earliest due first)
//   finished   rowId, name, amountText   (inactive bills, in book order)
//   payments   rowId (the position), dateText, name, amountText
//              (the 12 newest payments)
class BillsModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(Store* store READ store WRITE setStore NOTIFY storeChanged)
    // "Bills per month (average)".
    Q_PROPERTY(QString average READ average NOTIFY changed)
    // How many active bills are overdue, in plain digits.
    Q_PROPERTY(QString overdueText READ overdueText NOTIFY changed)
    Q_PROPERTY(bool anyOverdue READ anyOverdue NOTIFY changed)
    Q_PROPERTY(KeyedListModel* active READ active CONSTANT)
    Q_PROPERTY(KeyedListModel* finished READ finished CONSTANT)
    Q_PROPERTY(KeyedListModel* payments READ payments CONSTANT)

public:
    explicit BillsModel(QObject* parent = nullptr);

    Store* store() const { return m_store; }
    void setStore(Store* store);

    QString average() const { return m_average; }
    QString overdueText() const { return QString::number(m_overdue); }
    bool anyOverdue() const { return m_overdue > 0; }
    KeyedListModel* active() { return &m_active; }
    KeyedListModel* finished() { return &m_finished; }
    KeyedListModel* payments() { return &m_payments; }

    // A double-click on an active bill, "Edit…" on a finished one.
    Q_INVOKABLE bool editBill(RootState* nav, const QString& id) const;
    // "Delete" on a finished bill, at once, without asking.
    Q_INVOKABLE bool deleteBill(const QString& id);

    // Computes everything now (the model does it by itself a turn after
    // each change of the book).
    void recompute();

Q_SIGNALS:
    void storeChanged();
    // After each recompute.
    void changed();

private:
    QPointer<Store> m_store;
    OncePerTurn m_turn{this, [this] { recompute(); }};
    QString m_average;
    int m_overdue = 0;
    KeyedListModel m_active;
    KeyedListModel m_finished;
    KeyedListModel m_payments;
};
