#pragma once

#include "sheets/billeditor.h" // MoneyMovedModel
#include "sheets/dayfield.h"
#include "sheets/sheetmodel.h"

#include "book/decimal.h"
#include "book/records.h"

#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

// RoyaltyEditor: a royalty statement the user expects (newRoyalty), or one
// to change or delete, expected, followed up or received (editRoyalty).
class RoyaltyEditorModel : public SheetModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool isNew READ isNew NOTIFY changed)
    Q_PROPERTY(QString payer READ payer WRITE setPayer NOTIFY changed)
    // The titles of the ten kinds, in order.
    Q_PROPERTY(QStringList sourceChoices READ sourceChoices CONSTANT)
    Q_PROPERTY(int sourceIndex READ sourceIndex NOTIFY changed)
    Q_PROPERTY(QString work READ work WRITE setWork NOTIFY changed)
    Q_PROPERTY(QString period READ period WRITE setPeriod NOTIFY changed)
    // The expected amount as typed.
    Q_PROPERTY(QString amount READ amount WRITE setAmount NOTIFY changed)
    Q_PROPERTY(AmountEntry* amountEntry READ amountEntry CONSTANT)
    Q_PROPERTY(DayChoice* expected READ expected CONSTANT)
    Q_PROPERTY(QStringList repeatChoices READ repeatChoices CONSTANT)
    Q_PROPERTY(int repeatIndex READ repeatIndex NOTIFY changed)
    Q_PROPERTY(AccountChoice* account READ account CONSTANT)
    // Received: the received amount shows instead of the follow-up toggle.
    Q_PROPERTY(bool received READ received NOTIFY changed)
    // The received amount as typed.
    Q_PROPERTY(QString got READ got WRITE setGot NOTIFY changed)
    Q_PROPERTY(AmountEntry* gotEntry READ gotEntry CONSTANT)
    // "Late or wrong — I'm following up on it": status disputed.
    Q_PROPERTY(bool followingUp READ followingUp WRITE setFollowingUp NOTIFY changed)
    Q_PROPERTY(QString note READ note WRITE setNote NOTIFY changed)

public:
    explicit RoyaltyEditorModel(QObject* parent = nullptr);

    QString title() const override;
    // A payer (blanks count), and each amount field empty or readable: an
    // unreadable one would overwrite the stored amount with 0 or none.
    bool canSave() const override;
    bool canRemove() const override { return !m_isNew; }

    bool isNew() const { return m_isNew; }
    QString payer() const { return m_royalty.payer; }
    void setPayer(const QString& text);
    QStringList sourceChoices() const;
    int sourceIndex() const;
    Q_INVOKABLE void pickSource(int index);
    QString work() const { return m_royalty.work; }
    void setWork(const QString& text);
    QString period() const { return m_royalty.period; }
    void setPeriod(const QString& text);
    QString amount() const { return m_amount.text(); }
    void setAmount(const QString& text) { m_amount.type(text); }
    AmountEntry* amountEntry() { return &m_amount; }
    DayChoice* expected() { return &m_expected; }
    QStringList repeatChoices() const;
    int repeatIndex() const;
    Q_INVOKABLE void pickRepeat(int index);
    AccountChoice* account() { return &m_account; }
    bool received() const { return m_royalty.status == RoyaltyStatus::received; }
    QString got() const { return m_got.text(); }
    void setGot(const QString& text) { m_got.type(text); }
    AmountEntry* gotEntry() { return &m_got; }
    bool followingUp() const { return m_royalty.status == RoyaltyStatus::disputed; }
    void setFollowingUp(bool on);
    QString note() const { return m_royalty.note; }
    void setNote(const QString& text);

protected:
    void load() override;
    void commit() override;
    void erase() override;

private:
    bool m_isNew = true;
    Royalty m_royalty;
    // In the form's order.
    AmountEntry m_amount;
    DayChoice m_expected;
    AccountChoice m_account;
    AmountEntry m_got;
};

// ReceiveRoyaltyView: logs that an expected royalty arrived
// (receiveRoyalty).
class ReceiveRoyaltyModel : public MoneyMovedModel {
    Q_OBJECT
    QML_ELEMENT

public:
    explicit ReceiveRoyaltyModel(QObject* parent = nullptr) : MoneyMovedModel(parent) {}

    QString title() const override;
    // An amount above 0 (a negative one too keeps it disabled); no account
    // is needed.
    bool canSave() const override;

    QString note() const override;

protected:
    void load() override;
    void commit() override;

private:
    Royalty m_royalty;
};
