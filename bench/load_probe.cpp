// One load of a money file in a fresh process, for scripts/bench.sh: the
// time and the peak memory of the store's load beside those of the floor
// any load has to pay (the bytes read and every value walked by the JSON
// parser, in fresh memory).
//
//   load_probe write <file> <transactions>   writes a generated book
//   load_probe floor <file>                  reads and walks it
//   load_probe store <data home>             starts a store over the data
//                                            home and prints every balance
//   load_probe save <data home> <runs>       saves, alternating with the
//                                            disk's floor for them
//
// A load prints one line: "<milliseconds> ms <peak KiB> KiB"; a save one
// line a pair: "<save> ms <floor> ms <resident MiB> MiB resident", the
// memory the store's process holds after the save.
#include "bench/bench_support.h"
#include "book/codec.h"
#include "book/store.h"
#include "platform/atomicfile.h"
#include "platform/clock.h"
#include "platform/settings.h"
#include "tests/support/fakes.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <simdjson.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

namespace od = simdjson::ondemand;

long peakKiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Every value of the document consumed, as any reader of it must.
bool walk(od::value value, size_t& values) {
    ++values;
    od::json_type type;
    if (value.type().get(type)) return false;
    switch (type) {
    case od::json_type::object:
        for (auto field : value.get_object()) {
            std::string_view key;
            if (field.unescaped_key().get(key) || !walk(field.value(), values)) return false;
        }
        return true;
    case od::json_type::array:
        for (auto element : value.get_array()) {
            od::value v;
            if (element.get(v) || !walk(v, values)) return false;
        }
        return true;
    case od::json_type::string: {
        std::string_view s;
        return !value.get_string().get(s);
    }
    case od::json_type::number: {
        std::string_view raw = value.raw_json_token();
        return !raw.empty();
    }
    case od::json_type::boolean: {
        bool b;
        return !value.get_bool().get(b);
    }
    case od::json_type::null:
        return value.is_null();
    }
    return false;
}

// The memory the process holds now, in KiB; 0 when unknown.
long residentKiB() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').value(0).toLong();
    return 0;
}

int floor(const char* path) {
    QElapsedTimer timer;
    timer.start();
    simdjson::padded_string text;
    if (simdjson::padded_string::load(path).get(text)) return 1;
    od::parser parser;
    od::document doc;
    if (parser.iterate(text).get(doc)) return 1;
    od::object top;
    if (doc.get_object().get(top)) return 1;
    size_t values = 0;
    for (auto field : top) {
        std::string_view key;
        if (field.unescaped_key().get(key) || !walk(field.value(), values)) return 1;
    }
    std::printf("%.1f ms %ld KiB (%zu values)\n", double(timer.nsecsElapsed()) / 1e6, peakKiB(),
                values);
    return 0;
}

// What a store needs around it, as the generated book's day sees it.
struct StoreSurroundings {
    FixedClock clock{generatedBookNow(), QTimeZone("America/New_York")};
    ScopedClock scoped{clock};
    FakeOwnerCheck owner;
    FakeNotificationScheduler notifications;
    QTemporaryDir settingsDir;
    Settings settings{settingsDir.filePath(QStringLiteral("settings.ini"))};
};

// The time is the store's start-up alone (the load, the starter records,
// the day's backup); the balances follow it.
int store(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    StoreSurroundings around;
    QElapsedTimer timer;
    timer.start();
    Store store(around.settings, around.owner, around.notifications,
                QString::fromLocal8Bit(argv[2]));
    const qint64 loaded = timer.nsecsElapsed();
    Decimal total;
    for (const Account& account : store.book().accounts)
        total += store.balance(account);
    std::printf("%.1f ms %ld KiB (%lld transactions, %s in all)\n", double(loaded) / 1e6, peakKiB(),
                static_cast<long long>(store.book().transactions.size()), total.toString().c_str());
    return 0;
}

// Whole-file saves of the store (one assignment each) alternating with the
// disk's floor for them: the same bytes written to a fresh file in the same
// folder in one write and flushed with fdatasync. One line per pair.
int save(int argc, char** argv, int runs) {
    QCoreApplication app(argc, argv);
    StoreSurroundings around;
    Store store(around.settings, around.owner, around.notifications,
                QString::fromLocal8Bit(argv[2]));
    const QByteArray bytes = MoneyFile::encode(store.book()).value();
    const QByteArray floorPath = QFile::encodeName(store.dir() + QStringLiteral("/floor.json"));
    const Transaction same = store.book().transactions.value(store.book().transactions.size() / 2);
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        store.update(same);
        const double saved = double(timer.nsecsElapsed()) / 1e6;
        if (!store.saveError().isEmpty()) return 1;
        // The old file freed on a worker thread is out of the save's way;
        // it must not slow the floor down either.
        AtomicFile::waitForReleases();

        ::unlink(floorPath.constData());
        timer.restart();
        const int fd = ::open(floorPath.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        const bool ok = fd >= 0 &&
                        ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size() &&
                        ::fdatasync(fd) == 0;
        const double floor = double(timer.nsecsElapsed()) / 1e6;
        if (fd >= 0) ::close(fd);
        if (!ok) return 1;
        // The probe's own copy of the bytes is no part of the store's memory.
        std::printf("%.1f ms %.1f ms %lld MiB resident\n", saved, floor,
                    (residentKiB() * 1024LL - bytes.size()) >> 20);
    }
    ::unlink(floorPath.constData());
    return 0;
}

int write(const char* path, int transactions) {
    const auto bytes =
        MoneyFile::encode(generatedBook(GeneratedBookSize{.transactions = transactions}));
    QFile file(QString::fromLocal8Bit(path));
    if (!bytes || !file.open(QIODevice::WriteOnly) || file.write(*bytes) != bytes->size()) return 1;
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "write") == 0) return write(argv[2], std::atoi(argv[3]));
    if (argc == 3 && std::strcmp(argv[1], "floor") == 0) return floor(argv[2]);
    if (argc == 3 && std::strcmp(argv[1], "store") == 0) return store(argc, argv);
    if (argc == 4 && std::strcmp(argv[1], "save") == 0) return save(argc, argv, std::atoi(argv[3]));
    std::fputs("usage: load_probe write <file> <transactions> | floor <file> | store <data home> | "
               "save <data home> <runs>\n",
               stderr);
    return 2;
}
