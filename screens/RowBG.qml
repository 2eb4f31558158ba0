import QtQuick
import Tillora.Appearance

// The plate under each list row: its one child padded 10 at the sides and
// 7 above and below, on a dark rounded fill with a faint outline. The child
// is placed and given the width inside the padding; the plate takes the
// child's height. Gestures declared in a row act on the whole plate.
Item {
    id: row
    property look look
    // The plate's own fill is its first child; the row's content comes next.
    readonly property Item child: children.length > 1 ? children[1] : null

    implicitWidth: (child ? child.implicitWidth : 0) + 20
    implicitHeight: (child ? child.implicitHeight : 0) + 14

    Rectangle {
        width: row.width
        height: row.height
        radius: 6
        color: Qt.rgba(0, 0, 0, 0.28)
        border.width: 1
        border.color: Qt.rgba(row.look.line.r, row.look.line.g, row.look.line.b,
                              0.7 * row.look.line.a)
    }
    Binding {
        when: row.child !== null
        target: row.child
        property: "x"
        value: 10
        restoreMode: Binding.RestoreNone
    }
    Binding {
        when: row.child !== null
        target: row.child
        property: "y"
        value: 7
        restoreMode: Binding.RestoreNone
    }
    Binding {
        when: row.child !== null
        target: row.child
        property: "width"
        value: Math.max(0, row.width - 20)
        restoreMode: Binding.RestoreNone
    }
}
