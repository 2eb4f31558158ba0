import QtQuick
import Tillora.Appearance

// The screw head in a panel's top corners: 8 x 8, pure drawing.
Item {
    id: root
    implicitWidth: 8
    implicitHeight: 8
    width: 8
    height: 8
    Accessible.ignored: true

    ScrewHead {
        anchors.fill: parent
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
