#pragma once

#include "sheets/dayfield.h"
#include "sheets/sheetmodel.h"

#include "ui/amountentry.h"

#include "book/decimal.h"
#include "book/records.h"

#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

// The address a bill's website text stands for, or an empty URL when it
// names no web page. Text without a scheme gets "https://" in front; only
// an http or https address with a host is taken, whatever the case of its
// scheme, so neither a look-alike scheme ("httpx:", "http-evil:") nor a
// local file or a script ever reaches the desktop's opener.
QUrl billWebsite(const QString& text);

// The reminder stepper's caption: "Remind me 3 days before (and on the
// day)", "day" only at 1.
QString remindCaption(qint64 days);

// BillEditor: a new bill (newBill), or one to change or delete (editBill).
class BillEditorModel : public SheetModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool isNew READ isNew NOTIFY changed)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY changed)
    Q_PROPERTY(QString amount READ amount WRITE setAmount NOTIFY changed)
    Q_PROPERTY(AmountEntry* amountEntry READ amountEntry CONSTANT)
    Q_PROPERTY(DayChoice* due READ due CONSTANT)
    // The titles of the repeats, in order.
    Q_PROPERTY(QStringList repeatChoices READ repeatChoices CONSTANT)
    Q_PROPERTY(int repeatIndex READ repeatIndex NOTIFY changed)
    // The spending categories; a stored one outside them shows no row.
    Q_PROPERTY(QStringList categoryChoices READ categoryChoices NOTIFY changed)
    Q_PROPERTY(int categoryIndex READ categoryIndex NOTIFY changed)
    Q_PROPERTY(AccountChoice* account READ account CONSTANT)
    Q_PROPERTY(qint64 remindDays READ remindDays NOTIFY changed)
    Q_PROPERTY(QString remindText READ remindText NOTIFY changed)
    Q_PROPERTY(bool canRemindMore READ canRemindMore NOTIFY changed)
    Q_PROPERTY(bool canRemindFewer READ canRemindFewer NOTIFY changed)
    Q_PROPERTY(bool autopay READ autopay WRITE setAutopay NOTIFY changed)
    Q_PROPERTY(QString website READ website WRITE setWebsite NOTIFY changed)
    Q_PROPERTY(QString note READ note WRITE setNote NOTIFY changed)
    // The last 12 payments recorded, newest first: { date, amount } texts.
    Q_PROPERTY(QVariantList history READ history NOTIFY changed)

public:
    static constexpr int remindMax = 30;
    static constexpr int historyShown = 12;

    explicit BillEditorModel(QObject* parent = nullptr);

    QString title() const override;
    // A name (blanks count) and an amount that reads (0 does).
    bool canSave() const override;
    bool canRemove() const override { return !m_isNew; }

    bool isNew() const { return m_isNew; }
    QString name() const { return m_bill.name; }
    void setName(const QString& name);
    QString amount() const { return m_amount.text(); }
    void setAmount(const QString& text) { m_amount.type(text); }
    AmountEntry* amountEntry() { return &m_amount; }
    DayChoice* due() { return &m_due; }
    QStringList repeatChoices() const;
    int repeatIndex() const;
    Q_INVOKABLE void pickRepeat(int index);
    QStringList categoryChoices() const { return m_categories; }
    int categoryIndex() const { return int(m_categories.indexOf(m_bill.category)); }
    Q_INVOKABLE void pickCategory(int index);
    AccountChoice* account() { return &m_account; }
    qint64 remindDays() const { return m_bill.remindDays; }
    QString remindText() const { return remindCaption(m_bill.remindDays); }
    bool canRemindMore() const { return m_bill.remindDays < remindMax; }
    bool canRemindFewer() const { return m_bill.remindDays > 0; }
    // The stepper: one day more or fewer, kept within 0 to 30. A stored
    // value outside that range stays until the user steps.
    Q_INVOKABLE void stepRemind(int delta);
    bool autopay() const { return m_bill.autopay; }
    void setAutopay(bool on);
    QString website() const { return m_bill.website; }
    void setWebsite(const QString& text);
    QString note() const { return m_bill.note; }
    void setNote(const QString& text);
    QVariantList history() const;

protected:
    void load() override;
    void commit() override;
    void erase() override;
    void bookChanged() override;

private:
    bool m_isNew = true;
    Bill m_bill;
    AmountEntry m_amount;
    DayChoice m_due;
    AccountChoice m_account;
    QStringList m_categories;
};

// The sheets that record money that moved (paying a bill, receiving a
// royalty): how much as typed, the day and the account. They start from
// the record's account while it exists, else the first open one; and
// `note` is the line under the form.
class MoneyMovedModel : public SheetModel {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(QString amount READ amount WRITE setAmount NOTIFY changed)
    Q_PROPERTY(AmountEntry* amountEntry READ amountEntry CONSTANT)
    Q_PROPERTY(DayChoice* date READ date CONSTANT)
    Q_PROPERTY(AccountChoice* account READ account CONSTANT)
    Q_PROPERTY(QString note READ note NOTIFY changed)

public:
    explicit MoneyMovedModel(QObject* parent = nullptr);

    QString amount() const { return m_amount.text(); }
    void setAmount(const QString& text) { m_amount.type(text); }
    AmountEntry* amountEntry() { return &m_amount; }
    DayChoice* date() { return &m_date; }
    AccountChoice* account() { return &m_account; }
    virtual QString note() const = 0;
    // The account chosen, none while there is none.
    std::optional<QUuid> accountId() const { return m_account.id(); }

protected:
    // The amount shown (none: an empty field), the day now, and the account
    // picker from the record's account.
    void start(const std::optional<Decimal>& amount, const std::optional<QUuid>& accountID);
    // What the amount field stands for now.
    std::optional<Decimal> typed() const { return m_amount.value(); }

private:
    AmountEntry m_amount;
    DayChoice m_date;
    AccountChoice m_account;
};

// PayBillView: records that a bill was paid (payBill).
class PayBillModel : public MoneyMovedModel {
    Q_OBJECT
    QML_ELEMENT
    // "Open <website> to pay", or empty when the website names no page.
    Q_PROPERTY(QString websiteTitle READ websiteTitle NOTIFY changed)
    Q_PROPERTY(QUrl websiteUrl READ websiteUrl NOTIFY changed)

public:
    explicit PayBillModel(QObject* parent = nullptr) : MoneyMovedModel(parent) {}

    QString title() const override;
    // An amount that reads and an account that exists.
    bool canSave() const override;

    QString websiteTitle() const;
    QUrl websiteUrl() const { return m_url; }
    QString note() const override;

protected:
    void load() override;
    void commit() override;

private:
    Bill m_bill;
    QUrl m_url;
};

// The id when it names an account of the store, else none: a bill or a
// royalty may still hold the id of an account deleted since.
std::optional<QUuid> existingAccount(const Store& store, const std::optional<QUuid>& id);
// What the pay and receive sheets start from: the record's account while
// it exists, else the first open account, else none.
std::optional<QUuid> accountOrFirst(const Store& store, const std::optional<QUuid>& id);
