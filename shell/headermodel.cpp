#include "shell/headermodel.h"

#include "book/money.h"
#include "book/store.h"

HeaderModel::HeaderModel(QObject* parent) : QObject(parent) {
    recompute();
}

void HeaderModel::setStore(Store* store) {
    if (!followStore(this, m_store, store, m_turn)) return;
    Q_EMIT storeChanged();
    recompute();
}

void HeaderModel::recompute() {
    Decimal total, dueSoon, royalties;
    if (m_store) {
        total = m_store->totalBalance();
        for (const Bill& bill : m_store->upcomingBills(14))
            dueSoon = dueSoon + bill.amount;
        royalties = m_store->royaltiesExpected();
    }
    m_total = Money::s(total);
    m_dueSoon = Money::s(dueSoon);
    m_royaltiesDue = Money::s(royalties);
    Q_EMIT changed();
}
