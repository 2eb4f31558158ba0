/*
 * Serves rows held as maps, with role Qt::UserRole + i reading the map key named by the i-th role
 * name. setRows compares each position's "rowId" to choose between updating rows in place and
 * resetting the whole model.
 */
#include "ui/keyedlistmodel.h"

KeyedListModel::KeyedListModel(const QList<QByteArray>& roles, QObject* parent)
    : QAbstractListModel(parent), m_roles(roles) {}

void KeyedListModel::setRows(const QList<QVariantMap>& rows) {
    const auto key = QStringLiteral("rowId");
    // The ids must match position by position, so ids [a, b] followed by [b, a] reset the model.
    bool sameIds = rows.size() == m_rows.size();
    for (qsizetype i = 0; sameIds && i < rows.size(); ++i)
        sameIds = rows[i].value(key) == m_rows[i].value(key);
    if (!sameIds) {
        const bool countChanges = rows.size() != m_rows.size();
        beginResetModel();
        m_rows = rows;
        endResetModel();
        // countChanged is emitted only on the reset path, because the in-place path keeps the
        // count.
        if (countChanges) Q_EMIT countChanged();
        return;
    }
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (rows[i] == m_rows[i]) continue;
        m_rows[i] = rows[i];
        // No role list is passed, so every role of that row counts as changed.
        Q_EMIT dataChanged(index(int(i)), index(int(i)));
    }
}

int KeyedListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant KeyedListModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    // Role Qt::UserRole + 2 reads the third role name, for example.
    const int r = role - Qt::UserRole;
    if (r < 0 || r >= m_roles.size()) return {};
    return m_rows[index.row()].value(QString::fromLatin1(m_roles[r]));
}

QHash<int, QByteArray> KeyedListModel::roleNames() const {
    QHash<int, QByteArray> names;
    for (qsizetype i = 0; i < m_roles.size(); ++i)
        names.insert(Qt::UserRole + int(i), m_roles[i]);
    return names;
}
