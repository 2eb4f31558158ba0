/*
 * Makes one QCoreApplication for the process, unless one already exists.
 */
#include "tests/support/application.h"

#include <QCoreApplication>

void ensureCoreApplication() {
    if (QCoreApplication::instance()) return;
    // Static, because QCoreApplication keeps argc and argv for its whole life.
    static int argc = 1;
    static char name[] = "tillora_tests";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
}
