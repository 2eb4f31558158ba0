import QtQuick
import Tillora.Appearance

// The glass read-out. Its children are laid out in a row (`spacing`) and
// padded by 12 points left and right and 6 at the top and bottom. Children
// draw in their own colours and fonts: texts take `color: look.lcd` and
// `font: EFonts.lcd(n)`.
Item {
    id: root
    property look look
    property alias spacing: row.spacing
    default property alias content: row.data

    implicitWidth: row.implicitWidth + 24
    implicitHeight: row.implicitHeight + 12

    Rectangle {
        objectName: "glass"
        anchors.fill: parent
        radius: 6
        color: root.look.lcdGlass
    }
    ScanLines {
        objectName: "scanLines"
        anchors.fill: parent
        radius: 6
    }
    // The glow: copies of the content, faint and spread around it, standing
    // in for a blur (the software renderer has no shader effects).
    Repeater {
        model: 12
        ShaderEffectSource {
            readonly property real angle: index * Math.PI / 6
            readonly property real reach: index % 2 === 0 ? 1.5 : 3
            x: row.x + Math.cos(angle) * reach
            y: row.y + Math.sin(angle) * reach
            width: row.width
            height: row.height
            sourceItem: row
            hideSource: false
            opacity: index % 2 === 0 ? 0.1 : 0.05
        }
    }
    Row {
        id: row
        x: 12
        y: 6
        width: Math.max(0, root.width - 24)
        height: Math.max(0, root.height - 12)
        spacing: 6
    }
    Rectangle {
        x: -0.75
        y: -0.75
        width: root.width + 1.5
        height: root.height + 1.5
        radius: 6.75
        color: "transparent"
        border.width: 1.5
        border.color: "black"
    }
}
