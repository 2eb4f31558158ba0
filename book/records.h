#pragma once

#include "book/decimal.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QUuid>

#include <array>
#include <optional>
#include <span>
#include <utility>

// ---- Enums -----------------------------------------------------------------
// Each enum lists its cases in picker order; its raw value is what the money
// file holds and, except for TxKind, also the title shown.

enum class AccountKind { checking, savings, credit, cash, business, payment, other };
enum class TxKind { deposit, expense, transfer, royalty, bill };
enum class Repeat { once, weekly, biweekly, monthly, quarterly, yearly };
enum class RoyaltySource {
    distributor, pro, mechanical, publisher, sync, label, neighboring, sales, software, other
};
enum class RoyaltyStatus { expected, received, disputed };

template <typename E> struct EnumTable; // (case, raw value) pairs in order

template <> struct EnumTable<AccountKind> {
    static constexpr std::array<std::pair<AccountKind, const char*>, 7> rows{{
        {AccountKind::checking, "Checking"},
        {AccountKind::savings, "Savings"},
        {AccountKind::credit, "Credit card"},
        {AccountKind::cash, "Cash"},
        {AccountKind::business, "Business"},
        {AccountKind::payment, "PayPal / Cash App / Venmo"},
        {AccountKind::other, "Other"},
    }};
};
template <> struct EnumTable<TxKind> {
    static constexpr std::array<std::pair<TxKind, const char*>, 5> rows{{
        {TxKind::deposit, "deposit"},
        {TxKind::expense, "expense"},
        {TxKind::transfer, "transfer"},
        {TxKind::royalty, "royalty"},
        {TxKind::bill, "bill"},
    }};
};
template <> struct EnumTable<Repeat> {
    static constexpr std::array<std::pair<Repeat, const char*>, 6> rows{{
        {Repeat::once, "One time"},
        {Repeat::weekly, "Weekly"},
        {Repeat::biweekly, "Every 2 weeks"},
        {Repeat::monthly, "Monthly"},
        {Repeat::quarterly, "Every 3 months"},
        {Repeat::yearly, "Yearly"},
    }};
};
template <> struct EnumTable<RoyaltySource> {
    static constexpr std::array<std::pair<RoyaltySource, const char*>, 10> rows{{
        {RoyaltySource::distributor, "Streaming / distributor"},
        {RoyaltySource::pro, "Performance (PRO)"},
        {RoyaltySource::mechanical, "Mechanical"},
        {RoyaltySource::publisher, "Publishing"},
        {RoyaltySource::sync, "Sync / licensing"},
        {RoyaltySource::label, "Label"},
        {RoyaltySource::neighboring, "Neighboring rights"},
        {RoyaltySource::sales, "Sales / downloads"},
        {RoyaltySource::software, "Software sales"},
        {RoyaltySource::other, "Other"},
    }};
};
template <> struct EnumTable<RoyaltyStatus> {
    static constexpr std::array<std::pair<RoyaltyStatus, const char*>, 3> rows{{
        {RoyaltyStatus::expected, "Expected"},
        {RoyaltyStatus::received, "Received"},
        {RoyaltyStatus::disputed, "Following up"},
    }};
};

// All cases in order.
template <typename E> QList<E> allCases() {
    QList<E> out;
    for (const auto& row : EnumTable<E>::rows) out.append(row.first);
    return out;
}

template <typename E> QString rawValue(E value) {
    for (const auto& row : EnumTable<E>::rows)
        if (row.first == value) return QString::fromUtf8(row.second);
    return {};
}

// The case whose raw value is exactly the text, or none.
template <typename E> std::optional<E> fromRawValue(const QString& text) {
    for (const auto& row : EnumTable<E>::rows)
        if (text == QLatin1String(row.second)) return row.first;
    return std::nullopt;
}

// The title shown; the raw value for every enum but TxKind, which has none.
template <typename E> QString title(E value) {
    static_assert(!std::is_same_v<E, TxKind>, "TxKind has no display title");
    return rawValue(value);
}

// Symbol name shown beside an account of the kind.
QString icon(AccountKind kind);

// The next occurrence after the date: one step in the user's calendar, or
// none for a one-time repeat.
std::optional<QDateTime> next(Repeat repeat, const QDateTime& after);

// ---- Records ---------------------------------------------------------------
// Plain values that compare by all their fields. Texts compare exactly.

struct Account {
    QUuid id = QUuid::createUuid();
    QString name;
    AccountKind kind = AccountKind::checking;
    Decimal opening;
    bool archived = false;

    bool operator==(const Account&) const = default;
};

struct Transaction {
    QUuid id = QUuid::createUuid();
    QDateTime date;
    QUuid accountID;
    Decimal amount;
    QString payee;
    QString category;
    QString note;
    bool cleared = true;
    TxKind kind = TxKind::expense;
    std::optional<QUuid> transferPairID;
    std::optional<QString> importHash;

    bool operator==(const Transaction&) const = default;
};

// A transaction's members all move as plain bytes, so a list of them grows
// in place (realloc) rather than by moving a million records one by one,
// with the old and the new list side by side in memory.
Q_DECLARE_TYPEINFO(Transaction, Q_RELOCATABLE_TYPE);

struct Bill {
    struct Payment {
        QDateTime date;
        Decimal amount;
        QDateTime dueDate;

        bool operator==(const Payment&) const = default;
    };

    QUuid id = QUuid::createUuid();
    QString name;
    Decimal amount;
    QDateTime due;
    Repeat repeats = Repeat::monthly;
    std::optional<QUuid> accountID;
    QString category = QStringLiteral("Bills & Utilities");
    bool autopay = false;
    qint64 remindDays = 3;
    QString website;
    QString note;
    bool active = true;
    QList<Payment> history;

    bool operator==(const Bill&) const = default;
};

struct Royalty {
    QUuid id = QUuid::createUuid();
    QString payer;
    RoyaltySource source = RoyaltySource::distributor;
    QString work;
    QString period;
    Decimal expectedAmount;
    QDateTime expectedDate;
    RoyaltyStatus status = RoyaltyStatus::expected;
    std::optional<Decimal> receivedAmount;
    std::optional<QDateTime> receivedDate;
    std::optional<QUuid> accountID;
    QString note;
    Repeat repeats = Repeat::once;

    bool operator==(const Royalty&) const = default;
};

struct Category {
    QString name;
    bool income = false;
    std::optional<Decimal> budget;

    bool operator==(const Category&) const = default;

    // The 26 built-in categories, made once.
    static const QList<Category>& defaults();
};

struct Book {
    qint64 version = 1;
    QList<Account> accounts;
    QList<Transaction> transactions;
    QList<Bill> bills;
    QList<Royalty> royalties;
    QList<Category> categories = Category::defaults();
    QString currency = QStringLiteral("USD");
};
