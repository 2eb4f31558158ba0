// One QGuiApplication for all appearance tests, offscreen, with the kit
// installed over throwaway user defaults.
#include "appearance/appearance.h"
#include "appearance/qmlplugin.h"
#include "platform/settings.h"
#include "tests/appearance/test_support.h"

#include <QGuiApplication>
#include <QQmlEngine>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
// Both point at locals of main and are set before RUN_ALL_TESTS, so testSettings and testEngine
// are valid only while the tests run.
Settings* g_settings = nullptr;
QQmlEngine* g_engine = nullptr;
} // namespace

Settings& testSettings() {
    return *g_settings;
}
QQmlEngine& testEngine() {
    return *g_engine;
}

int main(int argc, char** argv) {
    // Both must be set before QGuiApplication exists, because it picks its platform plugin when it
    // is built.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("LANG", "en_US.UTF-8");
    ::testing::InitGoogleTest(&argc, argv);
    QGuiApplication app(argc, argv);
    QTemporaryDir scratch;
    // The defaults file lives in a scratch directory that is deleted when main returns.
    Settings settings(scratch.filePath(QStringLiteral("defaults.ini")));
    g_settings = &settings;
    Appearance::install(&settings);
    QQmlEngine engine;
    Appearance::addImportPath(engine);
    g_engine = &engine;
    const int result = RUN_ALL_TESTS();
    g_engine = nullptr;
    return result;
}
