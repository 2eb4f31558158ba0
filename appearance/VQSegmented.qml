import QtQuick
import QtQuick.Templates as T
import Tillora.Appearance

// The kit's segmented picker: the titles of `model` side by side in one
// recess, equal widths, the chosen one lit in the accent. It shows
// `currentIndex` and never writes it: a click on a segment, or Left and
// Right while it has the focus, emits activated(index), and the owner
// changes what currentIndex is bound to.
T.Control {
    id: control
    property look look: Looks.current
    property var model: []
    property int currentIndex: -1

    readonly property var titles: {
        const list = []
        const m = control.model
        if (m)
            for (let i = 0; i < m.length; ++i)
                list.push(String(m[i]))
        return list
    }
    readonly property int count: titles.length

    signal activated(int index)

    // The segment a step away from the chosen one (the first or last when
    // none is chosen), if there is one.
    function step(delta) {
        if (count === 0) return
        let next = currentIndex < 0 || currentIndex >= count
                   ? (delta > 0 ? 0 : count - 1) : currentIndex + delta
        if (next >= 0 && next < count) activated(next)
    }

    implicitWidth: Math.max(implicitBackgroundWidth, row.widest * count + 4)
    implicitHeight: 28
    padding: 2
    focusPolicy: Qt.StrongFocus
    hoverEnabled: true
    font: EFonts.body(11.5, EFonts.Bold)
    opacity: enabled ? 1 : 0.5

    Accessible.role: Accessible.PageTabList
    Keys.onLeftPressed: step(-1)
    Keys.onRightPressed: step(1)

    background: Item {
        Rectangle {
            objectName: "well"
            anchors.fill: parent
            radius: 7
            color: control.look.well
            border.width: 1
            border.color: Qt.rgba(0, 0, 0, 0.7)
        }
        Rectangle {
            x: 7
            width: parent.width - 14
            y: parent.height - 1
            height: 1
            color: Qt.rgba(1, 1, 1, 0.1)
        }
        VQFocusRing {
            look: control.look
            radius: 7
            shown: control.visualFocus
        }
    }

    contentItem: Row {
        id: row
        // Wide enough for the longest title with room on both sides.
        property real widest: {
            let w = 0
            for (let i = 0; i < repeater.count; ++i) {
                const item = repeater.itemAt(i)
                if (item) w = Math.max(w, item.titleWidth + 20)
            }
            return w
        }
        Repeater {
            id: repeater
            model: control.titles
            Item {
                id: segment
                required property int index
                required property string modelData
                readonly property bool chosen: index === control.currentIndex
                readonly property real titleWidth: title.implicitWidth
                objectName: "segment_" + index
                width: control.count > 0 ? row.width / control.count : 0
                height: row.height

                Accessible.role: Accessible.PageTab
                Accessible.name: modelData
                Accessible.checkable: true
                Accessible.checked: chosen
                Accessible.onPressAction: control.activated(index)

                Rectangle {
                    objectName: "lit"
                    anchors.fill: parent
                    radius: 5
                    visible: segment.chosen
                    color: control.look.accent
                }
                Rectangle {
                    anchors.fill: parent
                    radius: 5
                    visible: !segment.chosen && tap.hovered
                    color: Qt.rgba(1, 1, 1, 0.07)
                }
                // A thin groove between two segments that are not lit.
                Rectangle {
                    x: -0.5
                    y: 5
                    width: 1
                    height: parent.height - 10
                    visible: segment.index > 0 && !segment.chosen
                             && segment.index - 1 !== control.currentIndex
                    color: Qt.rgba(1, 1, 1, 0.12)
                }
                Text {
                    id: title
                    anchors.centerIn: parent
                    width: Math.min(implicitWidth, parent.width - 8)
                    text: segment.modelData
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font: control.font
                    color: segment.chosen ? control.look.lcdGlass : control.look.soft
                }
                HoverHandler {
                    id: tap
                }
                TapHandler {
                    onTapped: control.activated(segment.index)
                }
            }
        }
    }
}
