#pragma once

#include "sheets/sheetmodel.h"

#include "ui/amountentry.h"

#include "book/records.h"

#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

// AccountEditor: a new account (newAccount), or one to rename, give another
// kind or starting balance, close or open again, or delete while no
// transaction uses it (editAccount).
class AccountEditorModel : public SheetModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool isNew READ isNew NOTIFY changed)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY changed)
    // The titles of the seven kinds, in order.
    Q_PROPERTY(QStringList kindChoices READ kindChoices CONSTANT)
    Q_PROPERTY(int kindIndex READ kindIndex NOTIFY changed)
    // The starting balance as typed.
    Q_PROPERTY(QString opening READ opening WRITE setOpening NOTIFY changed)
    Q_PROPERTY(AmountEntry* openingEntry READ openingEntry CONSTANT)
    // "Closed / hide this account".
    Q_PROPERTY(bool archived READ archived WRITE setArchived NOTIFY changed)
    // The stored account has transactions (then it can be closed, not
    // deleted); asked once per change of the book, not at every redraw.
    Q_PROPERTY(bool hasTransactions READ hasTransactions NOTIFY changed)

public:
    explicit AccountEditorModel(QObject* parent = nullptr);

    QString title() const override;
    // A name (blanks count), and a starting balance that is empty or reads:
    // an unreadable one would replace the stored balance with 0.
    bool canSave() const override;
    // An existing account without transactions.
    bool canRemove() const override;

    bool isNew() const { return m_isNew; }
    QString name() const { return m_account.name; }
    void setName(const QString& name);
    QStringList kindChoices() const;
    int kindIndex() const;
    Q_INVOKABLE void pickKind(int index);
    QString opening() const { return m_opening.text(); }
    void setOpening(const QString& text) { m_opening.type(text); }
    AmountEntry* openingEntry() { return &m_opening; }
    bool archived() const { return m_account.archived; }
    void setArchived(bool archived);
    bool hasTransactions() const { return m_hasTransactions; }

protected:
    void load() override;
    void commit() override;
    void erase() override;
    void bookChanged() override;

private:
    void askTransactions();

    bool m_isNew = true;
    Account m_account;
    AmountEntry m_opening;
    bool m_hasTransactions = false;
    bool m_asking = false;
};
