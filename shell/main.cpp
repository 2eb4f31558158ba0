#include "app.h"

#include "platform/platformtheme.h"
#include "selftest/selftest.h"

#include <QGuiApplication>
#include <QIcon>

#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <malloc.h>
#include <sys/mman.h>
#include <thread>
#include <unistd.h>

namespace {

// Fresh memory is expensive: every 4 KiB page of it costs a fault when it
// is first touched, and building the window touches tens of megabytes. The
// heap grows once by a reserve the kernel may back with 2 MiB pages, so
// that start-up takes a few hundred faults instead of tens of thousands.
// The reserve is address space only until it is used.
void reserveHeapInHugePages() {
    if (std::FILE* mode = std::fopen("/sys/kernel/mm/transparent_hugepage/enabled", "r")) {
        char text[128] = {};
        const size_t n = std::fread(text, 1, sizeof text - 1, mode);
        std::fclose(mode);
        if (n == 0 || std::strstr(text, "[never]")) return;
    } else {
        return;
    }
    constexpr size_t kHugePage = size_t(2) << 20;
    constexpr size_t kReserve = size_t(256) << 20;
    // Blocks up to 32 MiB come from the heap too, and a free at its top
    // keeps the reserve rather than handing it back to be faulted in again.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, int(kReserve));
    mallopt(M_TOP_PAD, int(kReserve));
    const auto before = reinterpret_cast<uintptr_t>(sbrk(0));
    // More than the heap has free: it grows by this and the reserve. The
    // compiler may drop a malloc whose block is only freed, and the heap
    // growth with it: the volatile keeps the call.
    void* volatile grow = std::malloc(kHugePage);
    const auto after = reinterpret_cast<uintptr_t>(sbrk(0));
    std::free(grow);
    mallopt(M_TOP_PAD, 128 << 10); // the default again for any later growth
    const uintptr_t from = (before + kHugePage - 1) & ~(kHugePage - 1);
    const uintptr_t to = after & ~(kHugePage - 1);
    if (to > from) madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
}

// Fontconfig reads its configuration and its font caches the first time it
// is asked anything, which registering the application's fonts does on the
// UI thread. Asked first here, on a thread of its own while the
// application object is made, it has them ready by then. The library comes
// with Qt's GUI module; it is reached at run time so that nothing else
// links it.
std::thread prepareFontconfig() {
    return std::thread([] {
        using Init = int (*)();
        if (const auto init = reinterpret_cast<Init>(dlsym(RTLD_DEFAULT, "FcInit"))) init();
    });
}

} // namespace

int main(int argc, char** argv) {
    // The self-test runs before anything else exists: no application object,
    // font, store or window. Any argument counts, the program's own path too.
    for (int i = 0; i < argc; ++i)
        if (std::strcmp(argv[i], "--selftest") == 0) return TilloraSelfTest::run();

    reserveHeapInHugePages();
    // The book is read while the application object, the fonts and the
    // window's QML are made; the store takes it when start-up reaches it.
    Store::readAhead(TilloraApp::dataHome());

    std::thread fontconfig = prepareFontconfig();

    PlatformTheme::preferPortal(argc, argv);
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("Tillora"));
    // No application display name: Qt would append it to every window title
    // that does not end with it ("VLQ Tillora Help — VLQ Tillora"). The
    // titles name the application themselves.
    QGuiApplication::setDesktopFileName(QStringLiteral("tillora"));
    QGuiApplication::setWindowIcon(QIcon(QStringLiteral(":/tillora/app/tillora.svg")));
    TilloraApp tillora;
    const int status = QGuiApplication::exec();
    fontconfig.join();
    return status;
}
