import QtQuick
import Tillora.Appearance

// The hardware push button: an optional symbol and the upper-cased title on
// a grey face, or on an accent face when lit. Clicking (or Space/Return
// while focused, or the accessibility press) emits clicked(). `wide` is
// kept but changes nothing.
Item {
    id: root
    property string title
    property look look
    property string icon
    property bool lit: false
    property bool wide: false
    readonly property bool pressed: mouse.pressed
    readonly property color ink: lit ? look.lcdGlass : look.text
    readonly property real sidePadding: title === "" ? 8 : 10

    signal clicked()

    implicitWidth: Math.max(row.implicitWidth + 2 * sidePadding, title === "" ? 30 : 0)
    implicitHeight: Math.max(row.implicitHeight, 28)
    opacity: pressed ? 0.75 : 1
    activeFocusOnTab: true

    Accessible.role: Accessible.Button
    Accessible.name: Skin.keyAccessibleName(title, icon)
    Accessible.onPressAction: root.clicked()
    Keys.onSpacePressed: root.clicked()
    Keys.onReturnPressed: root.clicked()
    Keys.onEnterPressed: root.clicked()

    Rectangle {
        objectName: "face"
        anchors.fill: parent
        radius: 6
        color: root.look.accent
        gradient: root.lit ? undefined : KeyParts.face
    }
    Rectangle {
        x: -0.5
        y: -0.5
        width: root.width + 1
        height: root.height + 1
        radius: 6.5
        color: "transparent"
        border.width: 1
        border.color: Qt.rgba(0, 0, 0, 0.7)
    }
    Rectangle {
        x: 0.5
        y: 0.5
        width: root.width - 1
        height: root.height - 1
        radius: 6.5
        color: "transparent"
        border.width: 1
        border.color: Qt.rgba(1, 1, 1, 0.12)
    }
    Row {
        id: row
        anchors.centerIn: parent
        spacing: 5
        Icon {
            anchors.verticalCenter: parent.verticalCenter
            visible: Symbols.has(root.icon)
            name: root.icon
            size: 11
            weight: "bold"
            color: root.ink
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            visible: root.title !== ""
            text: root.title.toUpperCase()
            font: KeyParts.titleFont
            color: root.ink
        }
    }
    MouseArea {
        id: mouse
        anchors.fill: parent
        onClicked: root.clicked()
    }
    // A click does not take the focus, so only the keyboard brings it here.
    // The ring is made then: most keys never need one.
    onActiveFocusChanged: {
        if (activeFocus && !_ring)
            _ring = Qt.createComponent("VQFocusRing.qml").createObject(root, {
                look: Qt.binding(() => root.look),
                shown: Qt.binding(() => root.activeFocus)
            })
    }
    property Item _ring: null
}
