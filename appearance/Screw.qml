import QtQuick
import QtQuick.Shapes

// The screw head in a panel's top corners: 8 x 8, pure drawing.
Item {
    id: root
    implicitWidth: 8
    implicitHeight: 8
    width: 8
    height: 8
    Accessible.ignored: true

    Shape {
        anchors.fill: parent
        antialiasing: true
        ShapePath {
            strokeWidth: -1
            fillGradient: RadialGradient {
                centerX: 0; centerY: 0; centerRadius: 9
                focalX: 0; focalY: 0; focalRadius: 1
                GradientStop { position: 0; color: "#B8BDC4" }
                GradientStop { position: 1; color: "#4A4F56" }
            }
            PathSvg { path: "M0 4A4 4 0 1 1 8 4A4 4 0 1 1 0 4Z" }
        }
    }
    Rectangle {
        x: 1.5; y: 3.4; width: 5; height: 1.2
        antialiasing: true
        color: Qt.rgba(0, 0, 0, 0.5)
    }
    Rectangle {
        x: 3.4; y: 1.5; width: 1.2; height: 5
        antialiasing: true
        color: Qt.rgba(0, 0, 0, 0.5)
    }
}
