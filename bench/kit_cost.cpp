// What each kit control costs to make and to draw for the first time: N of
// one kind created at once in an offscreen window, the main thread's CPU
// time of the creation and of the first frame after it, per control.
// A measurement for people, not a test (build it in Release):
//
//   kit_cost [count] [runs] [name] [file.qml...]
//
// (defaults 200, 7 and every control; a name: only the controls it begins;
// each file: one more control, its QML in the file, to weigh a variant of a
// control against the control itself in the same run).
#include "appearance/appearance.h"
#include "appearance/qmlplugin.h"
#include "tests/support/frametiming.h"

#include <QFile>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

struct Control {
    const char* name;
    const char* qml; // one control, as the delegate of a Repeater
};

const Control controls[] = {
    {"Item (floor)", "Item { width: 60; height: 28 }"},
    {"Rectangle (floor)", "Rectangle { width: 60; height: 28; radius: 6; color: \"gray\" }"},
    {"Text (floor)", "Text { text: \"Pay\" }"},
    {"Key, title", "Key { look: Looks.current; title: \"Pay\" }"},
    {"Key, title, lit", "Key { look: Looks.current; title: \"Pay\"; lit: true }"},
    {"Key, symbol", "Key { look: Looks.current; icon: \"plus\" }"},
    {"VQFocusRing", "Item { width: 60; height: 28; VQFocusRing {} }"},
    {"Icon", "Icon { name: \"plus\"; size: 13 }"},
    {"Label2", "Label2 { look: Looks.current; text: \"Accounts\" }"},
    {"LCD", "LCD { look: Looks.current; Text { text: \"$1,234.56\" } }"},
    {"Screw", "Screw {}"},
    {"Panel", "Panel { look: Looks.current; Item { implicitWidth: 100; implicitHeight: 40 } }"},
    {"VQChromeButton", "VQChromeButton { text: \"Save\" }"},
    {"VQToggle", "VQToggle { text: \"Cleared\" }"},
    {"VQCheckBox", "VQCheckBox { text: \"Cleared\" }"},
    {"VQTextField", "VQTextField { text: \"Groceries\" }"},
    {"VQPicker", "VQPicker { model: [\"One\", \"Two\"] }"},
    {"VQSegmented", "VQSegmented { model: [\"One\", \"Two\"] }"},
};

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 7;
    Appearance::install(nullptr);
    QQmlEngine engine;
    Appearance::addImportPath(engine);

    QQuickWindow window;
    window.resize(1200, 900);
    window.show();
    window.grabWindow();

    std::printf("%d of each, median of %d runs, main-thread CPU microseconds per control\n", count,
                runs);
    std::printf("%-20s %10s %10s\n", "control", "create", "first frame");
    const QByteArray only = argc > 3 ? QByteArray(argv[3]) : QByteArray();
    std::vector<Control> list(std::begin(controls), std::end(controls));
    std::vector<QByteArray> extra;
    for (int i = 4; i < argc; ++i) {
        QFile file(QString::fromLocal8Bit(argv[i]));
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "%s: cannot be read\n", argv[i]);
            return 1;
        }
        extra.push_back(file.readAll());
    }
    for (int i = 4; i < argc; ++i)
        list.push_back({argv[i], extra[i - 4].constData()});
    for (size_t k = 0; k < list.size(); ++k) {
        const Control& c = list[k];
        if (k < std::size(controls) && !QByteArray(c.name).startsWith(only)) continue;
        const QByteArray source = "import QtQuick\nimport Tillora.Appearance\n"
                                  "Flow { width: 1200; Repeater { model: " +
                                  QByteArray::number(count) + "; " + c.qml + " } }";
        QQmlComponent component(&engine);
        component.setData(source, QUrl(QStringLiteral("file:///kit_cost.qml")));
        std::vector<double> create, frame;
        for (int i = 0; i < runs + 1; ++i) { // the first run compiles: left out
            frametiming::Stopwatch made;
            std::unique_ptr<QObject> object(component.create());
            const double createMs = made.elapsed().cpu;
            auto* item = qobject_cast<QQuickItem*>(object.get());
            if (!item) {
                std::fprintf(stderr, "%s: %s\n", c.name, qPrintable(component.errorString()));
                return 1;
            }
            frametiming::Stopwatch drawn;
            item->setParentItem(window.contentItem());
            window.grabWindow();
            const double frameMs = drawn.elapsed().cpu;
            if (i > 0) {
                create.push_back(createMs);
                frame.push_back(frameMs);
            }
            object.reset();
            window.grabWindow();
        }
        std::sort(create.begin(), create.end());
        std::sort(frame.begin(), frame.end());
        std::printf("%-20s %10.1f %10.1f\n", c.name, 1000 * create[create.size() / 2] / count,
                    1000 * frame[frame.size() / 2] / count);
    }
    return 0;
}
