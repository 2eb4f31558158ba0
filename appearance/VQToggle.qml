import QtQuick
import QtQuick.Templates as T
import Tillora.Appearance

// The kit's switch: a recessed track that lights in the accent when on, a
// metal knob, and `text` beside it. A click or Space flips `checked` and
// then emits toggled(), as a standard switch does; an owner that may
// refuse the change binds `checked` again after writing its value.
T.Switch {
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
        objectName: "track"
        implicitWidth: 34
        implicitHeight: 20
        x: control.leftPadding
        y: control.topPadding + (control.availableHeight - height) / 2

        Rectangle {
            anchors.fill: parent
            radius: height / 2
            color: control.checked ? control.look.accent : control.look.well
            border.width: 1
            // Light enough to find on the window's background, dark on a
            // plate.
            border.color: control.checked ? Qt.rgba(0, 0, 0, 0.7) : Qt.rgba(1, 1, 1, 0.22)
        }
        Rectangle {
            objectName: "knob"
            width: 16
            height: 16
            radius: 8
            y: 2
            x: control.visualPosition * (parent.width - width - 4) + 2
            border.width: 1
            border.color: Qt.rgba(0, 0, 0, 0.55)
            gradient: Gradient {
                GradientStop { position: 0; color: "#E4E7EB" }
                GradientStop { position: 1; color: "#8E939A" }
            }
            Behavior on x {
                enabled: !control.down
                NumberAnimation { duration: 120 }
            }
        }
        VQFocusRing {
            look: control.look
            radius: 10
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
