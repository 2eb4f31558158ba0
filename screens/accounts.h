#pragma once

#include "ui/amountentry.h"
#include "ui/keyedlistmodel.h"
#include "ui/onceperturn.h"
#include "ui/rootstate.h"

#include "book/store.h"
#include "platform/folderopener.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

// The positions in the category list of the categories that take a monthly
// budget: every spending category except the one named exactly "Transfer".
QList<int> budgetPositions(const QList<Category>& categories);

// "Checking · 3 transactions this month", "… · 1 transaction this month".
QString accountRowDetail(AccountKind kind, qint64 countThisMonth);

// Everything AccountsView shows except the budget rows' own text, computed
// from the store once per turn of the event loop after the book changed.
// The lists are KeyedListModels with these roles:
//
//   accounts   rowId, icon, title (the name, with " (closed)" for a closed
//              account), closed, detail, balanceText, belowZero
//              (every account, in book order)
//   budgets    rowId (the position), position   (see budgetPositions)
class AccountsModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(Store* store READ store WRITE setStore NOTIFY storeChanged)
    // Where "Show backups folder" shows it.
    Q_PROPERTY(FolderOpener* opener READ opener WRITE setOpener NOTIFY openerChanged)
    // "Total across open accounts".
    Q_PROPERTY(QString total READ total NOTIFY changed)
    // The privacy lock preference as stored; a write the store refuses
    // leaves it as it was, and the change signal fires all the same.
    Q_PROPERTY(
        bool requireUnlock READ requireUnlock WRITE setRequireUnlock NOTIFY requireUnlockChanged)
    Q_PROPERTY(KeyedListModel* accounts READ accounts CONSTANT)
    Q_PROPERTY(KeyedListModel* budgets READ budgets CONSTANT)

public:
    explicit AccountsModel(QObject* parent = nullptr);

    Store* store() const { return m_store; }
    void setStore(Store* store);
    FolderOpener* opener() const { return m_opener; }
    void setOpener(FolderOpener* opener);

    QString total() const { return m_total; }
    bool requireUnlock() const;
    void setRequireUnlock(bool on);
    KeyedListModel* accounts() { return &m_accounts; }
    KeyedListModel* budgets() { return &m_budgets; }

    // "Edit" on an account row.
    Q_INVOKABLE bool editAccount(RootState* nav, const QString& id) const;
    // "Show backups folder"; false when it could not be shown, which the
    // screen does not report.
    Q_INVOKABLE bool showBackupsFolder();

    // Computes everything now (the model does it by itself a turn after
    // each change of the book).
    void recompute();

    // What was typed into the budget row of the category at `position`
    // while the screen shows, kept here since a row is made only while it
    // is in sight; none when nothing was.
    std::optional<QString> budgetDraft(int position) const;
    void setBudgetDraft(int position, const QString& text);

Q_SIGNALS:
    void storeChanged();
    void openerChanged();
    void requireUnlockChanged();
    // After each recompute.
    void changed();

private:
    QPointer<Store> m_store;
    QPointer<FolderOpener> m_opener;
    OncePerTurn m_turn{this, [this] { recompute(); }};
    QString m_total;
    KeyedListModel m_accounts;
    KeyedListModel m_budgets;
    QHash<int, QString> m_budgetDrafts;
};

// One row of the monthly budgets: the category at `index` of the book's
// categories and the limit typed for it. The text is loaded once, when the
// row is made: what was typed into this category's row before (kept by
// `drafts`, when given), else the budget; commit() stores it. The row
// commits once more when it is destroyed (scrolled out of sight, the screen
// left, the window rebuilt or closed), so typing without Return is kept;
// once the store is gone it does nothing. A position outside the categories
// is neither read nor written. The text is read as every typed amount is
// (AmountEntry): one that does not read is never stored, and the field
// says why on Return, when it is left and when the row comes back with it.
class BudgetRowModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(Store* store READ store WRITE setStore NOTIFY storeChanged)
    Q_PROPERTY(int index READ index WRITE setIndex NOTIFY indexChanged)
    // Where the typed text outlives the row.
    Q_PROPERTY(AccountsModel* drafts READ drafts WRITE setDrafts NOTIFY draftsChanged)
    // The category's name, as the book has it now.
    Q_PROPERTY(QString name READ name NOTIFY nameChanged)
    // What the field shows and the user types.
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    // The same text, with what it reads as and the note of a refused one.
    Q_PROPERTY(AmountEntry* entry READ entry CONSTANT)

public:
    explicit BudgetRowModel(QObject* parent = nullptr);
    ~BudgetRowModel() override;

    Store* store() const { return m_store; }
    void setStore(Store* store);
    int index() const { return m_index; }
    void setIndex(int index);
    AccountsModel* drafts() const { return m_drafts; }
    void setDrafts(AccountsModel* drafts);
    QString name() const;
    QString text() const { return m_entry.text(); }
    void setText(const QString& text);
    AmountEntry* entry() { return &m_entry; }

    // The text becomes the budget's decimal text in the user's locale
    // ("250", "99.5"; "99,5" in German), or empty when the category has
    // none.
    Q_INVOKABLE void load();
    // Reads the text as money. A text that does not read changes nothing.
    // When it equals the stored budget (both absent, or the same amount)
    // nothing happens; otherwise the budget becomes the amount when it is
    // above zero and none otherwise, and the book is assigned once. True
    // when it was.
    Q_INVOKABLE bool commit();

    void classBegin() override {}
    void componentComplete() override { load(); }

Q_SIGNALS:
    void storeChanged();
    void indexChanged();
    void draftsChanged();
    void nameChanged();
    void textChanged();

private:
    const Category* category() const;
    // commit() without a word in the field: the row may be on its way out.
    bool write();

    QPointer<Store> m_store;
    QPointer<AccountsModel> m_drafts;
    int m_index = -1;
    AmountEntry m_entry;
};
