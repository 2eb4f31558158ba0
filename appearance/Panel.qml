import QtQuick
import QtQuick.Templates as T
import Tillora.Appearance

// The plate of the hardware look: brushed metal (or the carbon weave in the
// carbon look), a faint sheen, a bevelled edge and two screws in the top
// corners. It holds one child, inset by `padding` on every side, and takes
// that child's size plus the padding.
T.Pane {
    id: root
    property look look
    property bool screws: true

    padding: 12
    // The one child fills the space inside the padding, as a control's
    // content does; the panel itself takes the child's implicit size.
    readonly property Item child: contentChildren.length > 0 ? contentChildren[0] : null
    Binding {
        when: root.child !== null
        target: root.child
        property: "width"
        value: root.availableWidth
        restoreMode: Binding.RestoreNone
    }
    Binding {
        when: root.child !== null
        target: root.child
        property: "height"
        value: root.availableHeight
        restoreMode: Binding.RestoreNone
    }
    implicitWidth: contentWidth + leftPadding + rightPadding
    implicitHeight: contentHeight + topPadding + bottomPadding

    background: Item {
        Rectangle {
            anchors.fill: parent
            visible: !root.look.carbon
            radius: 10
            gradient: Gradient {
                GradientStop { position: 0; color: root.look.panelTop }
                GradientStop { position: 1; color: root.look.panelBottom }
            }
        }
        BrushedLines {
            objectName: "brushedLines"
            anchors.fill: parent
            visible: !root.look.carbon
            radius: 10
        }
        Loader {
            objectName: "weave"
            anchors.fill: parent
            active: root.look.carbon
            sourceComponent: Weave { radius: 10 }
        }
        // Sheen
        Rectangle {
            anchors.fill: parent
            radius: 10
            gradient: Gradient {
                GradientStop { position: 0; color: Qt.rgba(1, 1, 1, 0.07) }
                GradientStop { position: 0.5; color: Qt.rgba(1, 1, 1, 0) }
                GradientStop { position: 1; color: Qt.rgba(0, 0, 0, 0.2) }
            }
        }
    }

    // Bevel and screws lie over the child.
    property Item _overlay: Item {
        parent: root
        anchors.fill: parent
        z: 10
        Bevel {
            objectName: "bevel"
            anchors.fill: parent
            radius: 10
            topColor: Qt.rgba(1, 1, 1, 0.18)
            bottomColor: Qt.rgba(0, 0, 0, 0.6)
        }
        Screw { x: 5; y: 5; visible: root.screws }
        Screw { x: root.width - 13; y: 5; visible: root.screws }
    }
}
