#pragma once

#include "screens/monthlychart.h"
#include "ui/keyedlistmodel.h"
#include "ui/onceperturn.h"
#include "ui/rootstate.h"

#include "book/store.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

// Everything DashboardView shows, computed from the store once per turn of
// the event loop after the book changed. While it is not active (its view
// is hidden) a change of the book is only noted; becoming active again
// computes at once when the book changed or the day is another since the
// last time. The lists are KeyedListModels with
// these roles:
//
//   latest     rowId, dateText, icon, moneyIn, payee, sub, pending,
//              amountText, belowZero, isTransfer   (the first 8 stored)
//   accounts   rowId, icon, name, balanceText, belowZero   (open accounts)
//   bills      rowId, name, status, overdue, dot, amountText   (next 14 days)
//   royalties  rowId, payer, detail, amountText   (the first 5 pending)
class DashboardModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(Store* store READ store WRITE setStore NOTIFY storeChanged)
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged)
    Q_PROPERTY(QString totalBalance READ totalBalance NOTIFY changed)
    Q_PROPERTY(QString inThisMonth READ inThisMonth NOTIFY changed)
    Q_PROPERTY(QString outThisMonth READ outThisMonth NOTIFY changed)
    Q_PROPERTY(QString netThisMonth READ netThisMonth NOTIFY changed)
    // Money in was less than money out this month.
    Q_PROPERTY(bool netBelowZero READ netBelowZero NOTIFY changed)
    Q_PROPERTY(QString royaltiesThisYear READ royaltiesThisYear NOTIFY changed)
    // The book holds no transaction at all.
    Q_PROPERTY(bool noTransactions READ noTransactions NOTIFY changed)
    Q_PROPERTY(MonthlyChartModel* chart READ chart CONSTANT)
    Q_PROPERTY(KeyedListModel* latest READ latest CONSTANT)
    Q_PROPERTY(KeyedListModel* accounts READ accounts CONSTANT)
    Q_PROPERTY(KeyedListModel* bills READ bills CONSTANT)
    Q_PROPERTY(KeyedListModel* royalties READ royalties CONSTANT)

public:
    explicit DashboardModel(QObject* parent = nullptr);

    Store* store() const { return m_store; }
    void setStore(Store* store);
    bool active() const { return m_active; }
    void setActive(bool active);

    QString totalBalance() const { return m_total; }
    QString inThisMonth() const { return m_in; }
    QString outThisMonth() const { return m_out; }
    QString netThisMonth() const { return m_net; }
    bool netBelowZero() const { return m_netBelowZero; }
    QString royaltiesThisYear() const { return m_royalties; }
    bool noTransactions() const { return m_noTransactions; }
    MonthlyChartModel* chart() { return &m_chart; }
    KeyedListModel* latest() { return &m_latest; }
    KeyedListModel* accounts() { return &m_accounts; }
    KeyedListModel* bills() { return &m_bills; }
    KeyedListModel* royalties() { return &m_royaltyRows; }

    // A double-click on a transaction row: its editor, except on a transfer
    // leg. False when nothing opened.
    Q_INVOKABLE bool openTransaction(RootState* nav, const QString& id) const;
    // A double-click on an account row.
    Q_INVOKABLE bool openAccount(RootState* nav, const QString& id) const;
    // "Got it" on a royalty row.
    Q_INVOKABLE bool receiveRoyalty(RootState* nav, const QString& id) const;

    // Computes everything now (the model does it by itself a turn after
    // each change of the book).
    void recompute();

Q_SIGNALS:
    void storeChanged();
    void activeChanged();
    // After each recompute.
    void changed();

private:
    QPointer<Store> m_store;
    OncePerTurn m_turn{this, [this] { bookChanged(); }};
    void bookChanged();
    bool m_active = true;
    // The book changed while the model was not active.
    bool m_stale = false;
    // The start of the day of the last recompute.
    QDateTime m_computedDay;
    QString m_total, m_in, m_out, m_net, m_royalties;
    bool m_netBelowZero = false;
    bool m_noTransactions = true;
    MonthlyChartModel m_chart;
    KeyedListModel m_latest;
    KeyedListModel m_accounts;
    KeyedListModel m_bills;
    KeyedListModel m_royaltyRows;
};
