// The floor under the application's launch to first frame: the least Qt
// Quick program (an application object, an engine, a window of the main
// window's size and background with one rounded plate and one line of
// text), drawing with the renderer the application would choose on this
// machine. scripts/bench.sh measures it with frame_probe in the same paired
// runs as the application; what the application takes beyond it is ours.
#include "appearance/renderer.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    Appearance::chooseRenderer();
    QQmlApplicationEngine engine;
    engine.loadData(R"(
import QtQuick
Window {
    width: 1380
    height: 900
    visible: true
    color: "#070a12"
    Rectangle {
        x: 40; y: 40; width: 240; height: 80
        radius: 8
        color: "#1c2433"
        Text { anchors.centerIn: parent; text: "Total balance"; color: "#e5e7eb" }
    }
}
)");
    if (engine.rootObjects().isEmpty()) return 1;
    return QGuiApplication::exec();
}
