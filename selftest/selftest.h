#pragma once

#include <QString>

// The "--selftest" run: a fixed list of checks over the money rules,
// repeats, the money file, the default categories, the bank CSV reader and
// the help texts, one line each on standard output. Needs no display, no
// store and no window.
class TilloraSelfTest {
public:
    // Runs every check once and prints the heading, the check lines and the
    // result line. Returns the exit status: 1 when any check failed, else 0.
    static int run();

    // Counts one check and prints "PASS  " or "FAIL  " and its name.
    static void check(const QString& name, bool ok);

    static int passed() { return s_passed; }
    static int failed() { return s_failed; }

private:
    static void fail(const QString& name); // a failure that is not a comparison
    static void print(const QString& line);

    // Counted over the whole process, never reset.
    static int s_passed;
    static int s_failed;
};
