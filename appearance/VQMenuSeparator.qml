import QtQuick
import QtQuick.Templates as T
import Tillora.Appearance

// A divider between groups of menu entries: an engraved line, dark with a
// light lip, that shows on every look's plate.
T.MenuSeparator {
    id: control
    property look look: Looks.current

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)
    leftPadding: 8
    rightPadding: 8
    topPadding: 4
    bottomPadding: 4

    contentItem: Item {
        implicitWidth: 100
        implicitHeight: 2
        Rectangle {
            objectName: "separatorLine"
            width: parent.width
            height: 1
            color: Qt.rgba(0, 0, 0, 0.6)
        }
        Rectangle {
            y: 1
            width: parent.width
            height: 1
            color: Qt.rgba(1, 1, 1, 0.16)
        }
    }
}
