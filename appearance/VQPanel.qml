import QtQuick
import QtQuick.Templates as T
import Tillora.Appearance

// The kit's gradient panel around one child: corner `radius` (20) and
// `padding` (12) on every side, a 1-point gradient rim just inside the edge.
T.Pane {
    id: root
    property real radius: 20
    readonly property var kit: VQUI.theme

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

    background: Rectangle {
        radius: root.radius
        gradient: Gradient {
            GradientStop { position: 0; color: root.kit.panelTop }
            GradientStop { position: 1; color: root.kit.panelBottom }
        }
    }
    property Item _overlay: Bevel {
        parent: root
        anchors.fill: parent
        z: 10
        inset: 0.5
        radius: root.radius - 0.5
        topColor: Qt.rgba(1, 1, 1, 0.35)
        bottomColor: Qt.rgba(0, 0, 0, 0.5)
    }
}
