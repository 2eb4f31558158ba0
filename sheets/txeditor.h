#pragma once

#include "sheets/dayfield.h"
#include "sheets/sheetmodel.h"

#include "ui/amountentry.h"

#include "book/decimal.h"
#include "book/records.h"

#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <optional>

// TxEditor: money that came in or went out, new (newTx) or one existing
// transaction to change or delete (editTx). The sign of the amount comes
// from the Type control, never from what is typed.
class TxEditorModel : public SheetModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool isNew READ isNew NOTIFY changed)
    // Money in; the Type control.
    Q_PROPERTY(bool income READ income WRITE setIncome NOTIFY changed)
    Q_PROPERTY(QString amount READ amount WRITE setAmount NOTIFY changed)
    Q_PROPERTY(AmountEntry* amountEntry READ amountEntry CONSTANT)
    Q_PROPERTY(QString payee READ payee WRITE setPayee NOTIFY changed)
    Q_PROPERTY(QString payeeLabel READ payeeLabel NOTIFY changed)
    // The income or spending categories, and the chosen one last when it
    // is neither.
    Q_PROPERTY(QStringList categoryChoices READ categoryChoices NOTIFY changed)
    Q_PROPERTY(int categoryIndex READ categoryIndex NOTIFY changed)
    Q_PROPERTY(QString category READ category NOTIFY changed)
    Q_PROPERTY(AccountChoice* account READ account CONSTANT)
    Q_PROPERTY(QString accountLabel READ accountLabel NOTIFY changed)
    Q_PROPERTY(DayChoice* date READ date CONSTANT)
    Q_PROPERTY(QString note READ note WRITE setNote NOTIFY changed)
    Q_PROPERTY(bool cleared READ cleared WRITE setCleared NOTIFY changed)

public:
    explicit TxEditorModel(QObject* parent = nullptr);

    QString title() const override;
    bool canSave() const override;
    bool canRemove() const override;

    bool isNew() const { return !m_tx.has_value(); }
    bool income() const { return m_income; }
    void setIncome(bool income);
    QString amount() const { return m_amount.text(); }
    void setAmount(const QString& text) { m_amount.type(text); }
    AmountEntry* amountEntry() { return &m_amount; }
    QString payee() const { return m_payee; }
    void setPayee(const QString& text);
    QString payeeLabel() const;
    QStringList categoryChoices() const;
    int categoryIndex() const;
    QString category() const { return m_category; }
    AccountChoice* account() { return &m_account; }
    QString accountLabel() const;
    DayChoice* date() { return &m_date; }
    QString note() const { return m_note; }
    void setNote(const QString& text);
    bool cleared() const { return m_cleared; }
    void setCleared(bool cleared);

    // The magnitude of what the amount text reads; none when unreadable.
    std::optional<Decimal> parsed() const;

    Q_INVOKABLE void pickCategory(int index);
    // Return in the payee field: for a new transaction whose amount reads,
    // the category the payee and the signed amount suggest, over whatever
    // was chosen. False when it did not run.
    Q_INVOKABLE bool guessCategory();

protected:
    void load() override;
    void commit() override;
    void erase() override;
    void bookChanged() override;

private:
    // A transfer leg is never changed here: the kind rule would unbalance
    // the pair.
    bool isTransferLeg() const { return m_tx && m_tx->kind == TxKind::transfer; }

    std::optional<Transaction> m_tx;
    bool m_income = false;
    AmountEntry m_amount;
    QString m_payee;
    QString m_category;
    AccountChoice m_account;
    DayChoice m_date;
    QString m_note;
    bool m_cleared = true;
    QStringList m_categories;
};

// TransferEditor: money moved between two of the user's own accounts.
class TransferEditorModel : public SheetModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(AccountChoice* from READ from CONSTANT)
    Q_PROPERTY(AccountChoice* to READ to CONSTANT)
    Q_PROPERTY(QString amount READ amount WRITE setAmount NOTIFY changed)
    Q_PROPERTY(AmountEntry* amountEntry READ amountEntry CONSTANT)
    Q_PROPERTY(DayChoice* date READ date CONSTANT)
    Q_PROPERTY(QString note READ note WRITE setNote NOTIFY changed)

public:
    explicit TransferEditorModel(QObject* parent = nullptr);

    QString title() const override;
    bool canSave() const override;

    AccountChoice* from() { return &m_from; }
    AccountChoice* to() { return &m_to; }
    QString amount() const { return m_amount.text(); }
    void setAmount(const QString& text) { m_amount.type(text); }
    AmountEntry* amountEntry() { return &m_amount; }
    DayChoice* date() { return &m_date; }
    QString note() const { return m_note; }
    void setNote(const QString& text);

protected:
    void load() override;
    void commit() override;

private:
    AccountChoice m_from;
    AccountChoice m_to;
    AmountEntry m_amount;
    DayChoice m_date;
    QString m_note;
};
