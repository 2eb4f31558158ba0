#pragma once

#include "ui/onceperturn.h"
#include "ui/rootstate.h"

#include "screens/registerindex.h"

#include "book/store.h"
#include "platform/savefilechooser.h"

#include <QAbstractListModel>
#include <QHash>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <vector>

// The Transactions screen: the book's transactions in stored order, narrowed
// by four filters (one account, money in or out, this month only, a search
// text), with the count and sums of the lines that pass, the row actions and
// the CSV export.
//
// One row per transaction that passes, with the roles rowId, dateText, icon,
// moneyIn, payee, sub, pending, amountText, belowZero, isTransfer and
// markTitle ("Mark as pending" / "Mark as cleared"). A change of the book is
// taken in once per turn of the event loop and turned into the smallest
// change of rows, found by id: rows removed and inserted where they were,
// the rest updated in place, so that a list keeps its place. A change of a
// filter lists everything anew: the rows there were updated in place to the
// new lines, the surplus removed or the rest inserted at the end, then
// listedAnew.
class RegisterModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(Store* store READ store WRITE setStore NOTIFY storeChanged)
    // The account picker: "All accounts", then every account of the book in
    // book order, closed ones too; the index chosen (0 for all, -1 when the
    // chosen account is gone).
    Q_PROPERTY(QStringList accountChoices READ accountChoices NOTIFY accountChoicesChanged)
    Q_PROPERTY(int accountIndex READ accountIndex WRITE setAccountIndex NOTIFY filtersChanged)
    Q_PROPERTY(Flow flow READ flow WRITE setFlow NOTIFY filtersChanged)
    Q_PROPERTY(bool monthOnly READ monthOnly WRITE setMonthOnly NOTIFY filtersChanged)
    Q_PROPERTY(QString search READ search WRITE setSearch NOTIFY filtersChanged)
    // Rows show their account's name only while every account is listed.
    Q_PROPERTY(bool showAccount READ showAccount NOTIFY filtersChanged)
    Q_PROPERTY(int count READ count NOTIFY summaryChanged)
    // "12 lines" (also "1 lines").
    Q_PROPERTY(QString linesText READ linesText NOTIFY summaryChanged)
    // "In $X   Out $Y".
    Q_PROPERTY(QString summaryText READ summaryText NOTIFY summaryChanged)
    // Where the export asks for a file.
    Q_PROPERTY(SaveFileChooser* chooser READ chooser WRITE setChooser NOTIFY chooserChanged)
    // Why the last export from this screen wrote nothing ("Could not
    // save: …"), shown where it was asked for; "" when it wrote or was
    // cancelled.
    Q_PROPERTY(QString exportProblem READ exportProblem NOTIFY exportProblemChanged)

public:
    // Which amounts pass: all, above zero, below zero (an amount of zero
    // passes only All).
    enum class Flow { All, MoneyIn, MoneyOut };
    Q_ENUM(Flow)

    enum Role {
        IdRole = Qt::UserRole,
        DateTextRole,
        IconRole,
        MoneyInRole,
        PayeeRole,
        SubRole,
        PendingRole,
        AmountTextRole,
        BelowZeroRole,
        IsTransferRole,
        MarkTitleRole,
    };

    explicit RegisterModel(QObject* parent = nullptr);

    Store* store() const { return m_store; }
    void setStore(Store* store);

    QStringList accountChoices() const;
    int accountIndex() const;
    void setAccountIndex(int index);
    void setAccountFilter(const std::optional<QUuid>& account);
    Flow flow() const { return m_flow; }
    void setFlow(Flow flow);
    bool monthOnly() const { return m_monthOnly; }
    void setMonthOnly(bool on);
    QString search() const { return m_search; }
    void setSearch(const QString& text);
    bool showAccount() const { return !m_account.has_value(); }

    int count() const { return int(m_ids.size()); }
    QString linesText() const;
    QString summaryText() const;

    SaveFileChooser* chooser() const { return m_chooser; }
    void setChooser(SaveFileChooser* chooser);
    QString exportProblem() const { return m_exportProblem; }

    // The transactions that pass, in stored order.
    QList<Transaction> rows() const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Double-click and "Edit…": the editor of the stored transaction, except
    // for a transfer leg. False when nothing opened.
    Q_INVOKABLE bool openTransaction(RootState* nav, const QString& id) const;
    // "Mark as pending" / "Mark as cleared" and "Delete", at once.
    Q_INVOKABLE bool toggleCleared(const QString& id);
    Q_INVOKABLE bool remove(const QString& id);
    // "Export CSV": asks for a file and writes the whole book there; the
    // outcome goes to the store's status line (nothing on cancel), and a
    // failure to exportProblem too.
    Q_INVOKABLE void exportCSV();

    // Takes in any change of the book or the filters now rather than at the
    // next turn of the event loop.
    void refresh();

Q_SIGNALS:
    void storeChanged();
    void accountChoicesChanged();
    void filtersChanged();
    void summaryChanged();
    void chooserChanged();
    void exportProblemChanged();
    // The rows were listed anew for a change of the filters: a list shows
    // them from the first.
    void listedAnew();

private:
    // The money in and out of some rows, added up as they pass.
    struct Sums {
        // In hundredths while every amount is a whole number of them.
        __int128 inCents = 0;
        __int128 outCents = 0;
        bool exact = true;
        void add(const RegisterIndex::Facts& facts);
    };

    void bookChanged();
    void transactionsChanged(const TransactionsChange& change);
    void filtersEdited();
    void recompute();
    // Takes in a turn whose only changes replaced the records at
    // `replaced` in place, each staying in the rows or out of them as it
    // was: their rows are redrawn and the sums made again from the rows,
    // with no pass over the book. False, having changed nothing, when the
    // turn needs that pass.
    bool takeInReplacements(const std::vector<qsizetype>& replaced);
    // m_in and m_out from the sums of the rows.
    void takeSums(const Sums& sums, const std::vector<qsizetype>& rows);
    void takeInAccounts();
    void setExportProblem(const QString& problem);
    // The positions in the book of the transactions whose lower-cased
    // payee, category or note holds the lower-cased query, in order. A query
    // that holds the previous one looks only among the previous hits.
    const std::vector<qsizetype>& searchHits(const QString& query);
    void applyRows(std::vector<qsizetype> rows, std::vector<QUuid> ids, bool reset);
    const Transaction* transactionAt(int row) const;

    QPointer<Store> m_store;
    // The store's own, what the filters, the sums and the search read.
    QPointer<RegisterIndex> m_index;
    QPointer<SaveFileChooser> m_chooser;
    QString m_exportProblem;
    OncePerTurn m_turn{this, [this] { recompute(); }};
    bool m_bookDirty = true;
    bool m_filtersDirty = true;
    // The positions of the records replaced since the rows were listed,
    // while every change of the transactions since replaced one. (A row
    // shows its own record and its account's name, and the accounts are
    // compared before the rows are kept.)
    std::vector<qsizetype> m_replaced;
    bool m_onlyReplaced = false;

    std::optional<QUuid> m_account;
    Flow m_flow = Flow::All;
    bool m_monthOnly = false;
    QString m_search;

    // The last query searched for and its hits, until the book changes.
    QString m_hitsQuery;
    std::vector<qsizetype> m_hits;
    bool m_hitsValid = false;
    QHash<QUuid, QString> m_accountNames;
    QList<Account> m_accounts;

    // The rows: positions in the book's transactions and their ids.
    std::vector<qsizetype> m_rows;
    std::vector<QUuid> m_ids;
    // Whether the rows as listed show their account's name, and whether the
    // book changed since they were listed.
    bool m_rowsShowAccount = true;
    bool m_bookDirtyForRows = true;
    // The month "This month only" let through when the rows were listed.
    DateRange m_listedMonth;
    Decimal m_in;
    Decimal m_out;
};
