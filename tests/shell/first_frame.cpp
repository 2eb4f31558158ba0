// How long the real start-up takes to draw its first frame over a large
// book: a measuring harness, not a test.
//
//   shell_first_frame write <data home>   writes the generated book there
//   shell_first_frame run                 starts as main() does, over
//                                         $XDG_DATA_HOME, and prints the
//                                         milliseconds to the first frame
//
// tests/shell/first_frame.sh runs it several times in fresh processes.
#include "shell/app.h"

#include "bench/bench_support.h"
#include "book/codec.h"
#include "shell/qmlplugin.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>

#include <cstdio>
#include <cstring>

namespace {
int write(const QString& dataHome) {
    const QString folder = dataHome + QStringLiteral("/VLQ Tillora");
    QDir().mkpath(folder);
    const auto bytes = MoneyFile::encode(generatedBook());
    QFile file(folder + QStringLiteral("/tillora.json"));
    if (!bytes || !file.open(QIODevice::WriteOnly) || file.write(*bytes) != bytes->size()) {
        std::fputs("could not write the book\n", stderr);
        return 1;
    }
    std::printf("%lld bytes\n", static_cast<long long>(bytes->size()));
    return 0;
}
} // namespace

int main(int argc, char** argv) {
    QElapsedTimer sinceStart;
    sinceStart.start();
    if (argc > 2 && std::strcmp(argv[1], "write") == 0)
        return write(QString::fromLocal8Bit(argv[2]));

    QGuiApplication app(argc, argv);
    const qint64 application = sinceStart.elapsed();
    TilloraApp tillora;
    // The application object starts the start-up; the store and the window
    // are made in the event loop's first turns.
    const qint64 begun = sinceStart.elapsed();
    QObject::connect(&tillora, &TilloraApp::firstFrame, &app, [&] {
        // The frame counts only with the root view in it.
        const bool drawn = tillora.mainWindow() &&
                           tillora.mainWindow()->findChild<QQuickItem*>(QStringLiteral("rootView"));
        std::printf("application %lld ms, start-up begun %lld ms, first frame %lld ms%s\n",
                    static_cast<long long>(application), static_cast<long long>(begun),
                    static_cast<long long>(sinceStart.elapsed()),
                    drawn ? "" : " (without the root view)");
        QCoreApplication::quit();
    });
    QTimer::singleShot(30000, &app, [] { QCoreApplication::exit(1); });
    return QGuiApplication::exec();
}
