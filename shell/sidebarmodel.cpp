/*
 * Lists one row per screen, in the order Screen::allCases gives them. The Bills row's badge is the
 * overdue count, which is worked out again on every read. Each change of store or book announces
 * that count and refreshes only the badge role of the Bills row.
 */
#include "shell/sidebarmodel.h"

#include "book/store.h"

SidebarModel::SidebarModel(QObject* parent)
    : QAbstractListModel(parent), m_screens(Screen::allCases()) {}

void SidebarModel::setStore(Store* store) {
    if (store == m_store) return;
    // Drops every connection from the old store to this model, so a store that has been replaced
    // no longer sets off refreshes.
    if (m_store) disconnect(m_store, nullptr, this, nullptr);
    m_store = store;
    if (m_store) connect(m_store, &Store::bookChanged, this, &SidebarModel::bookChanged);
    Q_EMIT storeChanged();
    // Runs even when the new store is null, so views read 0 in place of the old store's count.
    bookChanged();
}

int SidebarModel::overdue() const {
    if (!m_store) return 0;
    int count = 0;
    // Walks every active bill on each call, with nothing cached, so the count is never stale.
    for (const Bill& bill : m_store->activeBills())
        if (m_store->isOverdue(bill)) ++count;
    return count;
}

int SidebarModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_screens.size());
}

QVariant SidebarModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Screen::Value screen = m_screens.at(index.row());
    switch (role) {
    case ScreenRole:
        return QVariant::fromValue(screen);
    case Qt::DisplayRole:
    case TitleRole:
        return Screen::title(screen);
    case IconRole:
        return Screen::icon(screen);
    case BadgeRole:
        // Only the Bills row carries a badge; every other screen reports 0.
        return screen == Screen::Value::bills ? overdue() : 0;
    }
    return {};
}

QHash<int, QByteArray> SidebarModel::roleNames() const {
    return {{ScreenRole, "screen"}, {TitleRole, "title"}, {IconRole, "icon"}, {BadgeRole, "badge"}};
}

void SidebarModel::bookChanged() {
    Q_EMIT overdueChanged();
    const QModelIndex bills = index(int(m_screens.indexOf(Screen::Value::bills)));
    // Limits the refresh to BadgeRole, so views do not read the title, icon or screen again.
    Q_EMIT dataChanged(bills, bills, {BadgeRole});
}
