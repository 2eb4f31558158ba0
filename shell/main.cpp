#include "selftest/selftest.h"

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    // The self-test runs before anything else exists: no application object,
    // font, store or window. Any argument counts, the program's own path too.
    for (int i = 0; i < argc; ++i)
        if (std::strcmp(argv[i], "--selftest") == 0) return TilloraSelfTest::run();

    std::fputs("Tillora: the window is not part of this build yet; try --selftest.\n", stderr);
    return 1;
}
