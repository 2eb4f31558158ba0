#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQmlIntegration>

#include "book/store.h"

// The header's three LCD read-outs, read afresh from the store whenever
// they are asked for; changed() tells the view when to ask again.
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
    QString total() const;
    // What the active bills due within 14 days ask for, overdue ones
    // included.
    QString dueSoon() const;
    // What the royalties not yet received are expected to bring.
    QString royaltiesDue() const;

Q_SIGNALS:
    void storeChanged();
    // After every change of the book, and when the store is replaced.
    void changed();

private:
    QPointer<Store> m_store;
};
