#include "headermodel.h"

#include "book/money.h"
#include "book/store.h"

HeaderModel::HeaderModel(QObject* parent) : QObject(parent) {}

void HeaderModel::setStore(Store* store) {
    if (store == m_store) return;
    if (m_store) disconnect(m_store, nullptr, this, nullptr);
    m_store = store;
    if (m_store) connect(m_store, &Store::bookChanged, this, &HeaderModel::changed);
    Q_EMIT storeChanged();
    Q_EMIT changed();
}

QString HeaderModel::total() const {
    return Money::s(m_store ? m_store->totalBalance() : Decimal());
}

QString HeaderModel::dueSoon() const {
    Decimal sum;
    if (m_store)
        for (const Bill& bill : m_store->upcomingBills(14))
            sum = sum + bill.amount;
    return Money::s(sum);
}

QString HeaderModel::royaltiesDue() const {
    return Money::s(m_store ? m_store->royaltiesExpected() : Decimal());
}
