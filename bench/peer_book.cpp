// The generated book in the file format of a desktop peer (an XML money
// file: accounts, payees, categories and every transaction; bills and
// royalties, which the peer has no place for, left out), so that both
// programs can be measured opening the same book (scripts/bench.sh):
//
//   peer_book <file> <transactions>
#include "bench/bench_support.h"

#include <QFile>
#include <QHash>

#include <cstdio>
#include <cstdlib>

namespace {

QByteArray attribute(const QString& text) {
    QByteArray out = text.toUtf8();
    out.replace('&', "&amp;").replace('<', "&lt;").replace('>', "&gt;").replace('"', "&quot;");
    return out;
}

// Days counted from the 1st of January of the year 1, that day being 1.
qint64 dayNumber(const QDateTime& instant) {
    return instant.date().toJulianDay() - 1721425;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: peer_book <file> <transactions>\n", stderr);
        return 2;
    }
    const Book book = generatedBook(GeneratedBookSize{.transactions = std::atoi(argv[2])});
    QByteArray out = "<?xml version=\"1.0\"?>\n<homebank v=\"1.4\" d=\"050602\">\n"
                     "<properties title=\"Bench\" curr=\"1\"/>\n"
                     "<cur key=\"1\" flags=\"0\" iso=\"USD\" name=\"US Dollar\" symb=\"$\" "
                     "syprf=\"1\" dchar=\".\" gchar=\",\" frac=\"2\" rate=\"0\" mdate=\"0\"/>\n";
    QHash<QUuid, int> accounts;
    for (const Account& a : book.accounts) {
        const int key = int(accounts.size()) + 1;
        accounts.insert(a.id, key);
        out += "<account key=\"" + QByteArray::number(key) + "\" pos=\"" + QByteArray::number(key) +
               "\" type=\"1\" curr=\"1\" name=\"" + attribute(a.name) + "\" initial=\"" +
               QByteArray::fromStdString(a.opening.toString()) + "\" minimum=\"0\"/>\n";
    }
    QHash<QString, int> payees, categories;
    for (const Transaction& t : book.transactions) {
        if (!payees.contains(t.payee)) payees.insert(t.payee, int(payees.size()) + 1);
        if (!categories.contains(t.category))
            categories.insert(t.category, int(categories.size()) + 1);
    }
    for (auto it = payees.cbegin(); it != payees.cend(); ++it)
        out += "<pay key=\"" + QByteArray::number(it.value()) + "\" name=\"" + attribute(it.key()) +
               "\"/>\n";
    for (auto it = categories.cbegin(); it != categories.cend(); ++it)
        out += "<cat key=\"" + QByteArray::number(it.value()) + "\" flags=\"0\" name=\"" +
               attribute(it.key()) + "\"/>\n";
    // Oldest first, as the peer keeps them.
    for (qsizetype i = book.transactions.size() - 1; i >= 0; --i) {
        const Transaction& t = book.transactions[i];
        out += "<ope date=\"" + QByteArray::number(dayNumber(t.date)) + "\" amount=\"" +
               QByteArray::fromStdString(t.amount.toString()) + "\" account=\"" +
               QByteArray::number(accounts.value(t.accountID)) + "\" st=\"" +
               (t.cleared ? "1" : "0") + "\" payee=\"" + QByteArray::number(payees.value(t.payee)) +
               "\" category=\"" + QByteArray::number(categories.value(t.category)) + "\"" +
               (t.note.isEmpty() ? QByteArray() : " memo=\"" + attribute(t.note) + "\"") + "/>\n";
    }
    out += "</homebank>\n";
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::WriteOnly) || file.write(out) != out.size()) return 1;
    return 0;
}
