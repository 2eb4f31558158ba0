/*
 * Works out the header's three read-outs from the store and splits the header row's width between
 * the inset, the title block and the read-out. setStore follows the new store through followStore
 * and the once-per-turn helper, then recomputes at once; recompute formats the sums as currency
 * text and emits changed().
 */
#include "shell/headermodel.h"

#include "book/money.h"
#include "book/store.h"

#include <algorithm>

// With no store yet, the read-outs still get text, formatted from default Decimals.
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
        // Every bill the store lists for the next 14 days is added into one sum.
        for (const Bill& bill : m_store->upcomingBills(14))
            dueSoon = dueSoon + bill.amount;
        royalties = m_store->royaltiesExpected();
    }
    m_total = Money::s(total);
    m_dueSoon = Money::s(dueSoon);
    m_royaltiesDue = Money::s(royalties);
    Q_EMIT changed();
}

// Worked example: row 350, fixed 100, title 80, block 120, lcd 150 gives room 194, readout
// clamp(100, 0, 150) = 100, titleRoom 94, inset clamp(-26, 14, 64) = 14, titleBlock clamp(80, 80,
// 120) = 80. With row 500 instead, the readout gets its full 150 and the inset its full 64.
HeaderFit HeaderFit::of(double row, double fixed, double title, double block, double lcd) {
    // Between the five items of the row: the title block, the spacer, the
    // read-out, the keys and the picker.
    const double room = std::max(0.0, row - fixed - 4 * spacing);
    block = std::max(block, title);
    HeaderFit fit;
    fit.readout = std::clamp(room - leastInset - title, 0.0, std::max(0.0, lcd));
    const double titleRoom = room - fit.readout;
    fit.inset = std::clamp(titleRoom - block, leastInset, fullInset);
    fit.titleBlock = std::clamp(titleRoom - fit.inset, title, block);
    return fit;
}

HeaderFit HeaderModel::fit() const {
    return HeaderFit::of(m_rowWidth, m_fixedWidth, m_titleWidth, m_blockWidth, m_lcdWidth);
}
