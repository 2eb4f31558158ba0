#pragma once

#include "ui/keyedlistmodel.h"
#include "ui/onceperturn.h"
#include "ui/rootstate.h"

#include "book/store.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The received royalties of the book, newest received first; one without a
// received date sorts after every dated one. Equal dates keep book order.
QList<Royalty> receivedRoyalties(const QList<Royalty>& royalties);

// What a payer was paid in a year.
struct PayerTotal {
    QString payer;
    Decimal total;
};
// The received royalties dated within the calendar year, grouped by payer
// exactly as written ("BMI" and "bmi" are two), largest total first; equal
// totals in the order the payers first appear. A royalty without a received
// date never counts; a missing amount adds 0.
QList<PayerTotal> payerTotals(const QList<Royalty>& received, int year);

// Everything RoyaltiesView shows, computed from the store once per turn of
// the event loop after the book changed. The lists are KeyedListModels with
// these roles:
//
//   expected   rowId, title, detail, flagged (late or following up),
//              amountText   (every royalty not yet received)
//   received   rowId, dateText, title, period, note, noteAbove (the
//              difference is above zero), amountText   (the 60 newest)
//   payers     rowId (the position), name, totalText   (this year's)
//   list       the expected rows, one "heading" row, then the received
//              rows, for one list that makes only the rows in sight; each
//              row carries every role of both and its kind ("expected",
//              "heading" or "received")
class RoyaltiesModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(Store* store READ store WRITE setStore NOTIFY storeChanged)
    // "Received in 2026".
    Q_PROPERTY(QString receivedLabel READ receivedLabel NOTIFY changed)
    Q_PROPERTY(QString receivedThisYear READ receivedThisYear NOTIFY changed)
    Q_PROPERTY(QString stillExpected READ stillExpected NOTIFY changed)
    Q_PROPERTY(KeyedListModel* expected READ expected CONSTANT)
    Q_PROPERTY(KeyedListModel* received READ received CONSTANT)
    Q_PROPERTY(KeyedListModel* payers READ payers CONSTANT)
    Q_PROPERTY(KeyedListModel* list READ list CONSTANT)

public:
    explicit RoyaltiesModel(QObject* parent = nullptr);

    Store* store() const { return m_store; }
    void setStore(Store* store);

    QString receivedLabel() const { return m_receivedLabel; }
    QString receivedThisYear() const { return m_receivedThisYear; }
    QString stillExpected() const { return m_stillExpected; }
    KeyedListModel* expected() { return &m_expected; }
    KeyedListModel* received() { return &m_received; }
    KeyedListModel* payers() { return &m_payers; }
    KeyedListModel* list() { return &m_list; }

    // A double-click on an expected row, "Edit…" on any row.
    Q_INVOKABLE bool editRoyalty(RootState* nav, const QString& id) const;
    // "Got it".
    Q_INVOKABLE bool receiveRoyalty(RootState* nav, const QString& id) const;
    // "Delete" on an expected row, at once, without asking.
    Q_INVOKABLE bool deleteRoyalty(const QString& id);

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
    QString m_receivedLabel;
    QString m_receivedThisYear;
    QString m_stillExpected;
    KeyedListModel m_expected;
    KeyedListModel m_received;
    KeyedListModel m_payers;
    KeyedListModel m_list;
};
