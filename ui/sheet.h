#pragma once

#include "book/records.h"

#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <variant>

namespace SheetCase {
Q_NAMESPACE
QML_ELEMENT
enum class Case {
    newTx,
    editTx,
    editBill,
    payBill,
    editRoyalty,
    receiveRoyalty,
    editAccount,
    transfer,
    newBill,
    newRoyalty,
    newAccount,
    importCSV,
    help,
};
Q_ENUM_NS(Case)
} // namespace SheetCase

// One sheet that the root view can show over the window, with the record it
// works on (a copy: the editor edits its own). Two values are the same sheet
// when their ids match, whatever else their payloads hold.
class TLSheet {
    Q_GADGET
    QML_VALUE_TYPE(tlSheet)
    Q_PROPERTY(SheetCase::Case kind READ kind CONSTANT)
    Q_PROPERTY(QString id READ id CONSTANT)
    Q_PROPERTY(bool income READ income CONSTANT)
    Q_PROPERTY(QUrl viewFile READ viewFile CONSTANT)

public:
    // The cases, in order; QML sees them as SheetCase.Case.newTx, ...
    using Case = SheetCase::Case;

    // A value type needs a default; the help sheet is the one that carries
    // nothing and changes nothing.
    TLSheet() = default;

    static TLSheet newTx(bool income);
    static TLSheet editTx(const Transaction& tx);
    static TLSheet editBill(const Bill& bill);
    static TLSheet payBill(const Bill& bill);
    static TLSheet editRoyalty(const Royalty& royalty);
    static TLSheet receiveRoyalty(const Royalty& royalty);
    static TLSheet editAccount(const Account& account);
    static TLSheet transfer();
    static TLSheet newBill();
    static TLSheet newRoyalty();
    static TLSheet newAccount();
    static TLSheet importCSV();
    static TLSheet help();

    Case kind() const { return m_case; }
    // "tx" + "true"/"false", "e", "eb", "pb", "er", "rr" or "ea" + the
    // record's upper-case UUID, or "tr", "nb", "nr", "na", "csv", "help".
    QString id() const;
    // The transaction editor's money-in flag: the case's own flag for
    // newTx, an amount above zero for editTx, false otherwise.
    bool income() const;
    // The QML file of the view that the case builds, which the layer owning
    // the view registers at start-up (a later registration replaces an
    // earlier one); empty, with a warning, for a case that has none. Every
    // sheet view takes the same required properties: store, sheet and done.
    static void registerView(Case kind, const QUrl& file);
    static QUrl viewFileOf(Case kind);
    QUrl viewFile() const { return viewFileOf(m_case); }

    // The record a sheet carries; none for the other cases.
    std::optional<Transaction> transaction() const;
    std::optional<Bill> bill() const;
    std::optional<Royalty> royalty() const;
    std::optional<Account> account() const;

private:
    using Payload = std::variant<std::monostate, bool, Transaction, Bill, Royalty, Account>;
    TLSheet(Case c, Payload payload) : m_case(c), m_payload(std::move(payload)) {}

    Case m_case = Case::help;
    Payload m_payload;
};

// The sheets that carry no record, made from QML
// ("SheetMaker.newTx(true)"). The sheets on a record are made in C++ by
// whoever holds the record.
class SheetMaker : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;
    Q_INVOKABLE TLSheet newTx(bool income) const { return TLSheet::newTx(income); }
    Q_INVOKABLE TLSheet transfer() const { return TLSheet::transfer(); }
    Q_INVOKABLE TLSheet newBill() const { return TLSheet::newBill(); }
    Q_INVOKABLE TLSheet newRoyalty() const { return TLSheet::newRoyalty(); }
    Q_INVOKABLE TLSheet newAccount() const { return TLSheet::newAccount(); }
    Q_INVOKABLE TLSheet importCSV() const { return TLSheet::importCSV(); }
    Q_INVOKABLE TLSheet help() const { return TLSheet::help(); }
};
