#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QtQml/qqmlregistration.h>

#include <algorithm>
#include <utility>

// A list model whose rows are replaced by a whole new list at once. The rows
// both lists have change in place, each naming only the roles that changed,
// so that a view redraws what differs; only the rows past the end of the
// shorter list come or go, and no row is made again.
class RowsInPlaceModel : public QAbstractListModel {
    Q_OBJECT
    QML_ANONYMOUS

public:
    using QAbstractListModel::QAbstractListModel;

protected:
    // Makes `shown` into `next`. `rowsOf` gives the list of rows a whole
    // holds, and `changedRoles(was, is)` the roles in which two rows differ.
    // True when the number of rows changed.
    template <typename Whole, typename RowsOf, typename ChangedRoles>
    bool replaceInPlace(Whole& shown, Whole next, RowsOf rowsOf, ChangedRoles changedRoles) {
        const qsizetype before = rowsOf(shown).size();
        const qsizetype after = rowsOf(next).size();
        QList<std::pair<qsizetype, QList<int>>> changed;
        for (qsizetype i = 0; i < std::min(before, after); ++i) {
            QList<int> roles = changedRoles(rowsOf(shown)[i], rowsOf(next)[i]);
            if (!roles.isEmpty()) changed.append({i, std::move(roles)});
        }
        if (after < before) {
            beginRemoveRows({}, int(after), int(before - 1));
            rowsOf(shown).resize(after);
            endRemoveRows();
        }
        if (after > before) {
            beginInsertRows({}, int(before), int(after - 1));
            shown = std::move(next);
            endInsertRows();
        } else {
            shown = std::move(next);
        }
        for (const auto& [row, roles] : changed)
            Q_EMIT dataChanged(index(int(row)), index(int(row)), roles);
        return after != before;
    }
};
