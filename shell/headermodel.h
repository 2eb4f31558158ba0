#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQmlIntegration>

#include "book/store.h"
#include "ui/onceperturn.h"

// The header's three LCD read-outs, worked out from the store when it is
// set and once per turn of the event loop after the book changed (an add,
// a transfer or an import assigns the book twice); changed() tells the view
// when to read them again.
class HeaderModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(Store* store READ store WRITE setStore NOTIFY storeChanged)
    Q_PROPERTY(QString total READ total NOTIFY changed)
    Q_PROPERTY(QString dueSoon READ dueSoon NOTIFY changed)
    Q_PROPERTY(QString royaltiesDue READ royaltiesDue NOTIFY changed)

public:
    explicit HeaderModel(QObject* parent = nullptr);

    Store* store() const { return m_store; }
    void setStore(Store* store);

    // The balance of every active account, as currency text.
    QString total() const { return m_total; }
    // What the active bills due within 14 days ask for, overdue ones
    // included.
    QString dueSoon() const { return m_dueSoon; }
    // What the royalties not yet received are expected to bring.
    QString royaltiesDue() const { return m_royaltiesDue; }

    // Works the read-outs out now (the model does it by itself a turn after
    // each change of the book).
    void recompute();

Q_SIGNALS:
    void storeChanged();
    // After each recompute: when the store is set, and once after one or
    // more changes of the book.
    void changed();

private:
    QPointer<Store> m_store;
    OncePerTurn m_turn{this, [this] { recompute(); }};
    QString m_total, m_dueSoon, m_royaltiesDue;
};
