import QtQuick
import Tillora.Appearance

// The rotary dial: a 270-degree track, the value arc and a pointer in the
// accent colour, with the caption underneath. It edits `value` within
// from ... to: a drag of 150 points upward sweeps the whole range, and the
// accessibility increase/decrease actions step by a twentieth of it. The
// knob writes `value` itself and emits moved() after each write; callers
// copy it back where they keep the number.
Item {
    id: root
    property string label
    property real value
    property real from: 0
    property real to: 1
    property look look
    readonly property real position: Skin.knobPosition(value, from, to)
    readonly property bool dragging: drag.start !== undefined

    signal moved()

    function adjust(steps) {
        root.value = Skin.knobAdjust(root.value, root.from, root.to, steps)
        root.moved()
    }

    implicitWidth: Math.max(30, caption.implicitWidth)
    implicitHeight: 30 + 3 + caption.implicitHeight

    Accessible.role: Accessible.Dial
    Accessible.name: label
    Accessible.description: Skin.knobValueText(value)
    Accessible.onIncreaseAction: adjust(1)
    Accessible.onDecreaseAction: adjust(-1)

    Item {
        id: dial
        width: 30
        height: 30
        anchors.horizontalCenter: parent.horizontalCenter

        KnobDial {
            objectName: "dialFace"
            anchors.fill: parent
            trackColor: root.look.well
            valueColor: root.look.accent
            position: root.position
        }
        Rectangle {
            objectName: "pointer"
            x: 14
            y: 1.5
            width: 2
            height: 9
            antialiasing: true
            color: root.look.accent
            transform: Rotation { origin.x: 1; origin.y: 13.5; angle: 270 * root.position - 135 }
        }
        MouseArea {
            id: drag
            property var start: undefined
            property real pressX: 0
            property real pressY: 0
            anchors.fill: parent
            preventStealing: true
            onPressed: (mouse) => { pressX = mouse.x; pressY = mouse.y }
            onPositionChanged: (mouse) => {
                if (start === undefined) {
                    if (Math.hypot(mouse.x - pressX, mouse.y - pressY) < 1) return
                    start = root.value
                }
                root.value = Skin.knobDrag(start, mouse.y - pressY, root.from, root.to)
                root.moved()
            }
            onReleased: start = undefined
            onCanceled: start = undefined
        }
    }
    Text {
        id: caption
        anchors.top: dial.bottom
        anchors.topMargin: 3
        anchors.horizontalCenter: parent.horizontalCenter
        text: root.label
        font: EFonts.body(9, EFonts.Bold)
        color: root.look.muted
        Accessible.ignored: true
    }
}
