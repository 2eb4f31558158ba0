import QtQuick
import QtQuick.Templates as T
import Tillora.Appearance

// The plate under each list row: its one child padded 10 at the sides and
// 7 above and below, on a dark rounded fill with a faint outline. The child
// fills the space inside the padding.
T.Pane {
    id: row
    property look look

    leftPadding: 10
    rightPadding: 10
    topPadding: 7
    bottomPadding: 7

    readonly property Item child: contentChildren.length > 0 ? contentChildren[0] : null
    Binding {
        when: row.child !== null
        target: row.child
        property: "width"
        value: row.availableWidth
        restoreMode: Binding.RestoreNone
    }
    implicitWidth: contentWidth + leftPadding + rightPadding
    implicitHeight: contentHeight + topPadding + bottomPadding

    background: Rectangle {
        radius: 6
        color: Qt.rgba(0, 0, 0, 0.28)
        border.width: 1
        border.color: Qt.rgba(row.look.line.r, row.look.line.g, row.look.line.b,
                              0.7 * row.look.line.a)
    }
}
