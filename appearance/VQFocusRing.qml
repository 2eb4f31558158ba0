import QtQuick
import Tillora.Appearance

// The keyboard-focus ring: a 2-point line in the look's accent, 2 points
// outside the edge of its parent, drawn while `shown`. It lies over the
// control, so it never changes the control's own face or size.
Item {
    id: ring
    property look look: Looks.current
    property bool shown: false
    // The corner radius of the item it goes round.
    property real radius: 6

    anchors.fill: parent
    anchors.margins: -4
    z: 100
    visible: shown
    Accessible.ignored: true

    Rectangle {
        anchors.fill: parent
        radius: ring.radius + 4
        color: "transparent"
        border.width: 2
        border.color: ring.look.accent
        antialiasing: true
    }
}
