// One QGuiApplication for every screens test, offscreen, in a pinned locale
// and time zone (the zone the tests' clocks are pinned to), with the
// appearance kit installed.
#include "appearance/appearance.h"
#include "shell/qmlplugin.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("LANG", "en_US.UTF-8");
    qunsetenv("LC_ALL");
    qunsetenv("LC_TIME");
    qputenv("TZ", "America/New_York");
    ::testing::InitGoogleTest(&argc, argv);
    QGuiApplication app(argc, argv);
    Appearance::install(nullptr);
    return RUN_ALL_TESTS();
}
