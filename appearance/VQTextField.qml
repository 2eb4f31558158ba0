import QtQuick
import QtQuick.Templates as T
import Tillora.Appearance

// The kit's one-line text field: plain text on the look's recess, a dark
// rim, the placeholder in the muted colour, the selection in the accent.
// `text`, `placeholderText`, accepted() (Return) and editingFinished()
// (Return or losing focus) are those of a standard text field.
T.TextField {
    id: control
    property look look: Looks.current

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            placeholder.implicitWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             contentHeight + topPadding + bottomPadding)
    leftPadding: 8
    rightPadding: 8
    topPadding: 5
    bottomPadding: 5
    verticalAlignment: TextInput.AlignVCenter
    font: EFonts.body(12)
    color: look.text
    selectionColor: look.accent
    selectedTextColor: look.lcdGlass
    placeholderTextColor: look.muted
    selectByMouse: true
    opacity: enabled ? 1 : 0.5

    Text {
        id: placeholder
        x: control.leftPadding
        y: control.topPadding
        width: control.width - control.leftPadding - control.rightPadding
        height: control.height - control.topPadding - control.bottomPadding
        text: control.placeholderText
        textFormat: Text.PlainText
        font: control.font
        color: control.placeholderTextColor
        verticalAlignment: control.verticalAlignment
        horizontalAlignment: control.horizontalAlignment
        elide: Text.ElideRight
        visible: !control.length && !control.preeditText
        Accessible.ignored: true
    }

    background: Item {
        implicitWidth: 160
        implicitHeight: 28
        Rectangle {
            objectName: "well"
            anchors.fill: parent
            radius: 6
            color: control.look.well
            border.width: 1
            border.color: Qt.rgba(0, 0, 0, 0.7)
        }
        // The light catching the lower lip of the recess.
        Rectangle {
            x: 6
            width: parent.width - 12
            y: parent.height - 1
            height: 1
            color: Qt.rgba(1, 1, 1, 0.1)
        }
        // A field being typed in shows the ring however it got the focus.
        VQFocusRing {
            look: control.look
            shown: control.activeFocus
        }
    }
}
