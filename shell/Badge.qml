import QtQuick
import Tillora.Appearance

// A small capsule with a count on it.
Rectangle {
    id: badge
    required property look look
    property string text
    property color fill

    implicitWidth: label.implicitWidth + 12
    implicitHeight: label.implicitHeight + 2
    radius: height / 2
    color: fill

    Text {
        id: label
        anchors.centerIn: parent
        text: badge.text
        font: EFonts.body(10, EFonts.Heavy)
        color: badge.look.lcdGlass
    }
}
