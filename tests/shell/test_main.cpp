// One QGuiApplication for every shell test, offscreen, in a pinned locale
// and time zone, with the appearance kit installed.
#include "appearance/appearance.h"
#include "shell/qmlplugin.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("LANG", "en_US.UTF-8");
    qputenv("TZ", "America/New_York");
    ::testing::InitGoogleTest(&argc, argv);
    QGuiApplication app(argc, argv);
    // Each window's defaults are handed over by the harness; the kit only
    // needs its style and fonts here.
    Appearance::install(nullptr);
    return RUN_ALL_TESTS();
}
