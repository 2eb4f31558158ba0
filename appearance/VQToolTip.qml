import QtQuick
import QtQuick.Templates as T
import Tillora.Appearance

// The kit's tool tip: plain text on a small raised plate, shown above its
// parent (`delay` ms after `visible` turns true). Put one inside the item
// it explains: VQToolTip { visible: hover.hovered; text: "..." }.
T.ToolTip {
    id: control
    property look look: Looks.current

    x: parent ? (parent.width - implicitWidth) / 2 : 0
    y: -implicitHeight - 4
    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            contentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             contentHeight + topPadding + bottomPadding)
    margins: 6
    padding: 6
    leftPadding: 8
    rightPadding: 8
    delay: 600
    closePolicy: T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutsideParent
                 | T.Popup.CloseOnReleaseOutsideParent
    font: EFonts.body(11.5, EFonts.Medium)
    // As large as the page it explains, at every page zoom.
    transformOrigin: T.Popup.Bottom
    onAboutToShow: scale = VQUI.sceneScale(parent)

    contentItem: Text {
        objectName: "toolTipText"
        text: control.text
        textFormat: Text.PlainText
        font: control.font
        wrapMode: Text.Wrap
        color: control.look.text
    }

    background: Item {
        Rectangle {
            x: -1
            y: -1
            width: parent.width + 2
            height: parent.height + 2
            radius: 6
            color: Qt.rgba(0, 0, 0, 0.85)
        }
        Rectangle {
            anchors.fill: parent
            radius: 5
            color: control.look.panelTop
            border.width: 1
            border.color: Qt.rgba(1, 1, 1, 0.2)
        }
    }
}
