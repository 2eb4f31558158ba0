import QtQuick
import QtQuick.Templates as T
import Tillora.Appearance

// The kit's check box: a small recess that fills with the accent and shows
// a check mark when checked, and `text` beside it. A click or Space flips
// `checked` and then emits toggled(), as a standard check box does.
T.CheckBox {
    id: control
    property look look: Looks.current

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding,
                             implicitIndicatorHeight + topPadding + bottomPadding)
    padding: 2
    spacing: 8
    font: EFonts.body(12)
    opacity: enabled ? 1 : 0.5

    indicator: Item {
        objectName: "box"
        implicitWidth: 16
        implicitHeight: 16
        x: control.leftPadding
        y: control.topPadding + (control.availableHeight - height) / 2

        Rectangle {
            anchors.fill: parent
            radius: 4
            color: control.checked ? control.look.accent : control.look.well
            border.width: 1
            // Light enough to find on the window's background, dark on a
            // plate.
            border.color: control.checked ? Qt.rgba(0, 0, 0, 0.7) : Qt.rgba(1, 1, 1, 0.22)
        }
        Icon {
            objectName: "checkMark"
            anchors.centerIn: parent
            visible: control.checked
            name: "checkmark"
            weight: "bold"
            size: 10
            color: control.look.lcdGlass
        }
        VQFocusRing {
            look: control.look
            radius: 4
            shown: control.visualFocus
        }
    }

    contentItem: Text {
        // The indicator is part of the content, so a control without a title
        // is as wide as its indicator rather than overhanging its row.
        leftPadding: control.indicator.width + (control.text !== "" ? control.spacing : 0)
        text: control.text
        textFormat: Text.PlainText
        font: control.font
        color: control.look.text
        verticalAlignment: Text.AlignVCenter
        wrapMode: Text.WordWrap
    }
}
