#pragma once

// What the screens' shared rows and widgets show and do. The widgets
// themselves are QML files of the module Tillora.Screens, each taking the
// current `look` and the texts its model computed:
//
//   ScreenTitle { title; subtitle; look }     upper-cased title over subtitle
//   StatTile    { label; value; look; color } panel with caption and figure
//   AmountText  { text; belowZero; look; size: 13 }   signed amount in lcd
//   EmptyNote   { text; look }                muted note across the width
//   RowBG       { look; <child> }             the list rows' padded plate
//   TxRow       { look; dateText; icon; moneyIn; payee; sub; pending;
//                 amountText; belowZero }     one transaction line
//   BillLine    { store; nav; look; billId; name; status; overdue; dot;
//                 amountText }                one bill with Pay and its menu
//   MonthlyChart { chart; look }              money in and out per month
//
// Every text that comes from the book is drawn as plain text.

#include "ui/rootstate.h"

#include "book/records.h"
#include "book/store.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

// ---- Rows --------------------------------------------------------------------

// TxRow.icon: the symbol of the transaction's kind.
QString txRowIcon(TxKind kind);
// TxRow.sub: the category (always, even empty), the account's name when it
// is given, and the note when there is one, joined by " · ".
QString txRowSub(const Transaction& t, const std::optional<QString>& accountName);

// What a BillLine shows for one bill, as of the start of today.
struct BillLineState {
    enum class Dot { red, accent, green };

    bool overdue = false;
    // Whole calendar days from today to the due day; negative once passed.
    qint64 days = 0;
    Dot dot = Dot::green;
    QString status;
};
BillLineState billLineState(const Store& store, const Bill& bill);
// The dot's colour name as the QML side takes it: "red", "accent", "green".
QString dotName(BillLineState::Dot dot);

// A royalty row's second line: "Expected Mar 3 · Q1", or without the
// period when it is empty.
QString royaltyExpectedLine(const Royalty& royalty);

// ---- Actions on records ----------------------------------------------------
// Every row action acts on the record as the store holds it when the user
// clicks, found by its id, never on a copy a view kept. Each does nothing
// (and answers false) when no record has the id any more.
namespace RecordActions {
// The transaction editor, except for a transfer leg.
bool editTransaction(const Store& store, RootState* nav, const QString& id);
bool editAccount(const Store& store, RootState* nav, const QString& id);
bool receiveRoyalty(const Store& store, RootState* nav, const QString& id);
bool editRoyalty(const Store& store, RootState* nav, const QString& id);
// Store::deleteRoyalty at once, without asking.
bool deleteRoyalty(Store& store, const QString& id);
bool payBill(const Store& store, RootState* nav, const QString& id);
bool editBill(const Store& store, RootState* nav, const QString& id);
// Store::skip at once, without asking.
bool skipBill(Store& store, const QString& id);
// Store::deleteBill at once, without asking.
bool deleteBill(Store& store, const QString& id);
// Store::update with `cleared` turned over.
bool toggleCleared(Store& store, const QString& id);
// Store::deleteTransaction (a transfer goes with its other leg).
bool deleteTransaction(Store& store, const QString& id);

std::optional<Transaction> transaction(const Store& store, const QString& id);
} // namespace RecordActions

// QML singleton `Records`: the actions of the widgets that several screens
// share (BillLine), as RecordActions does them.
class Records : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;
    Q_INVOKABLE static bool payBill(Store* store, RootState* nav, const QString& id);
    Q_INVOKABLE static bool editBill(Store* store, RootState* nav, const QString& id);
    Q_INVOKABLE static bool skipBill(Store* store, const QString& id);
};

// The text form of ids that the models hand to QML and take back.
QString idText(const QUuid& id);
