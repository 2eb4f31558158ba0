#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--selftest") == 0) {
            std::fputs("The self-test is not part of this build yet.\n", stderr);
            return 1;
        }
    }
    std::fputs("Tillora: the window is not part of this build yet; try --selftest.\n", stderr);
    return 1;
}
