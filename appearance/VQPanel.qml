import QtQuick
import QtQuick.Shapes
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
    property Item _overlay: Shape {
        parent: root
        anchors.fill: parent
        z: 10
        antialiasing: true
        ShapePath {
            strokeWidth: -1
            fillRule: ShapePath.OddEvenFill
            fillGradient: LinearGradient {
                x1: 0; y1: 0; x2: 0; y2: root.height
                GradientStop { position: 0; color: Qt.rgba(1, 1, 1, 0.35) }
                GradientStop { position: 1; color: Qt.rgba(0, 0, 0, 0.5) }
            }
            PathSvg {
                path: Skin.ring(0.5, 0.5, root.width - 1, root.height - 1, root.radius - 0.5, 1)
            }
        }
    }
}
