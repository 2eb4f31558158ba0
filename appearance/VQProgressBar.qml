import QtQuick
import QtQuick.Templates as T
import Tillora.Appearance

// The kit's progress bar: a recessed track, as the switch has, that fills
// with the accent from the left as `value` goes from `from` to `to`.
T.ProgressBar {
    id: control
    property look look: Looks.current

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)

    background: Rectangle {
        implicitWidth: 200
        implicitHeight: 8
        radius: height / 2
        color: control.look.well
        border.width: 1
        border.color: Qt.rgba(1, 1, 1, 0.22)
    }
    contentItem: Item {
        implicitWidth: 200
        implicitHeight: 8

        Rectangle {
            objectName: "fill"
            visible: control.visualPosition > 0
            width: Math.max(height, control.visualPosition * parent.width)
            height: parent.height
            radius: height / 2
            color: control.look.accent
            border.width: 1
            border.color: Qt.rgba(0, 0, 0, 0.7)
        }
    }
}
