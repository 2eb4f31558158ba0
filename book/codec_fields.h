#pragma once

#include "book/records.h"

#include <cstddef>
#include <optional>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

// What the money file holds of each record: one table per record, which
// both the writer and the reader go by. A member's key, the record's member
// it holds, and whether its text is one that repeats across records (read
// into one shared string). Members of an optional type are left out when
// absent and may be missing; every other member must be there.
//
// The writer puts the members down in the order of the table, and the file
// keeps its keys sorted: each table lists them in byte order of their keys.
namespace MoneyFile::Fields {

template <typename Record, typename Value> struct Field {
    std::string_view key;
    Value Record::*member;
    bool shared = false;

    using Type = Value;
};
// Spelled out for compilers without deduction for aggregates (clang 14,
// which builds the fuzzer).
template <typename Record, typename Value>
Field(std::string_view, Value Record::*) -> Field<Record, Value>;
template <typename Record, typename Value>
Field(std::string_view, Value Record::*, bool) -> Field<Record, Value>;

template <typename T> inline constexpr bool isOptional = false;
template <typename T> inline constexpr bool isOptional<std::optional<T>> = true;
// A list of records, each by its own table.
template <typename T> inline constexpr bool isList = false;
template <typename T> inline constexpr bool isList<QList<T>> = true;

// Specialised for every record the file holds: `fields`, a tuple of Field.
template <typename Record> struct Of;

template <> struct Of<Account> {
    static constexpr std::tuple fields{
        Field{"archived", &Account::archived}, Field{"id", &Account::id},
        Field{"kind", &Account::kind},         Field{"name", &Account::name},
        Field{"opening", &Account::opening},
    };
};

template <> struct Of<Transaction> {
    static constexpr std::tuple fields{
        Field{"accountID", &Transaction::accountID},
        Field{"amount", &Transaction::amount},
        Field{"category", &Transaction::category, true},
        Field{"cleared", &Transaction::cleared},
        Field{"date", &Transaction::date},
        Field{"id", &Transaction::id},
        Field{"importHash", &Transaction::importHash},
        Field{"kind", &Transaction::kind},
        Field{"note", &Transaction::note, true},
        Field{"payee", &Transaction::payee, true},
        Field{"transferPairID", &Transaction::transferPairID},
    };
};

template <> struct Of<Bill::Payment> {
    static constexpr std::tuple fields{
        Field{"amount", &Bill::Payment::amount},
        Field{"date", &Bill::Payment::date},
        Field{"dueDate", &Bill::Payment::dueDate},
    };
};

template <> struct Of<Bill> {
    static constexpr std::tuple fields{
        Field{"accountID", &Bill::accountID},
        Field{"active", &Bill::active},
        Field{"amount", &Bill::amount},
        Field{"autopay", &Bill::autopay},
        Field{"category", &Bill::category},
        Field{"due", &Bill::due},
        Field{"history", &Bill::history},
        Field{"id", &Bill::id},
        Field{"name", &Bill::name},
        Field{"note", &Bill::note},
        Field{"remindDays", &Bill::remindDays},
        Field{"repeats", &Bill::repeats},
        Field{"website", &Bill::website},
    };
};

template <> struct Of<Royalty> {
    static constexpr std::tuple fields{
        Field{"accountID", &Royalty::accountID},
        Field{"expectedAmount", &Royalty::expectedAmount},
        Field{"expectedDate", &Royalty::expectedDate},
        Field{"id", &Royalty::id},
        Field{"note", &Royalty::note},
        Field{"payer", &Royalty::payer},
        Field{"period", &Royalty::period},
        Field{"receivedAmount", &Royalty::receivedAmount},
        Field{"receivedDate", &Royalty::receivedDate},
        Field{"repeats", &Royalty::repeats},
        Field{"source", &Royalty::source},
        Field{"status", &Royalty::status},
        Field{"work", &Royalty::work},
    };
};

template <> struct Of<Category> {
    static constexpr std::tuple fields{
        Field{"budget", &Category::budget},
        Field{"income", &Category::income},
        Field{"name", &Category::name},
    };
};

// The document itself. Its lists are the ones read a window at a time, and
// the transactions are the one the writer splits among threads.
template <> struct Of<Book> {
    static constexpr std::tuple fields{
        Field{"accounts", &Book::accounts},     Field{"bills", &Book::bills},
        Field{"categories", &Book::categories}, Field{"currency", &Book::currency},
        Field{"royalties", &Book::royalties},   Field{"transactions", &Book::transactions},
        Field{"version", &Book::version},
    };
};

template <typename Record>
inline constexpr size_t count = std::tuple_size_v<std::remove_cv_t<decltype(Of<Record>::fields)>>;

// Calls f(field, std::integral_constant<size_t, I>) for every field in order.
template <typename Record, typename F> constexpr void forEach(F&& f) {
    [&]<size_t... I>(std::index_sequence<I...>) {
        (f(std::get<I>(Of<Record>::fields), std::integral_constant<size_t, I>{}), ...);
    }
    (std::make_index_sequence<count<Record>>{});
}

// Calls f(field, I) for the first field for which f returns true; false
// when none did.
template <typename Record, typename F> constexpr bool findIf(F&& f) {
    return [&]<size_t... I>(std::index_sequence<I...>) {
        return (f(std::get<I>(Of<Record>::fields), std::integral_constant<size_t, I>{}) || ...);
    }
    (std::make_index_sequence<count<Record>>{});
}

// One bit per field, set for those that must be there.
template <typename Record> constexpr uint32_t required() {
    uint32_t bits = 0;
    forEach<Record>([&](const auto& field, auto index) {
        using Value = typename std::remove_cvref_t<decltype(field)>::Type;
        if (!isOptional<Value>) bits |= uint32_t(1) << index;
    });
    return bits;
}

template <typename Record> constexpr bool keysSorted() {
    std::string_view previous;
    bool sorted = true;
    forEach<Record>([&](const auto& field, auto) {
        sorted = sorted && previous < field.key;
        previous = field.key;
    });
    return sorted;
}

static_assert(keysSorted<Account>() && keysSorted<Transaction>() && keysSorted<Bill::Payment>() &&
              keysSorted<Bill>() && keysSorted<Royalty>() && keysSorted<Category>() &&
              keysSorted<Book>());
static_assert(count<Transaction> <= 32 && count<Bill> <= 32 && count<Royalty> <= 32 &&
              count<Book> <= 32);

} // namespace MoneyFile::Fields
