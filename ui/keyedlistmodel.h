#pragma once

#include <QAbstractListModel>
#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

// A short list of rows for a Repeater (the dashboard's accounts, bills,
// ...), each row a map from role name to value with a string "rowId". A new
// list changes rows in place when the ids are the same as before and only
// the values differ; otherwise the list is replaced whole, which is cheap
// for the few rows these lists hold.
class KeyedListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the screen models")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    // The role names every row carries ("rowId" among them).
    explicit KeyedListModel(const QList<QByteArray>& roles, QObject* parent = nullptr);

    void setRows(const QList<QVariantMap>& rows);
    const QList<QVariantMap>& rows() const { return m_rows; }
    int count() const { return int(m_rows.size()); }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

Q_SIGNALS:
    void countChanged();

private:
    QList<QByteArray> m_roles;
    QList<QVariantMap> m_rows;
};
