#pragma once

#include "ui/screen.h"

#include <QAbstractListModel>
#include <QPointer>
#include <QtQmlIntegration>

#include "book/store.h"

// The sidebar's rows, one per screen in sidebar order, and the number of
// overdue bills that the Bills row shows in its badge.
class SidebarModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(Store* store READ store WRITE setStore NOTIFY storeChanged)
    Q_PROPERTY(int overdue READ overdue NOTIFY overdueChanged)

public:
    enum Role { ScreenRole = Qt::UserRole + 1, TitleRole, IconRole, BadgeRole };

    explicit SidebarModel(QObject* parent = nullptr);

    Store* store() const { return m_store; }
    void setStore(Store* store);

    // Active bills due before the start of today.
    int overdue() const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

Q_SIGNALS:
    void storeChanged();
    // After every change of the book (the count may be the same).
    void overdueChanged();

private:
    void bookChanged();

    QPointer<Store> m_store;
    QList<Screen::Value> m_screens;
};
