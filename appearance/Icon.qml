import QtQuick
import QtQuick.Shapes
import Tillora.Appearance

// A symbol by its platform symbol name ("plus.circle"), drawn as a vector
// path so that it stays sharp at every zoom. `size` is the size of the text
// it stands beside; a name the table does not know draws nothing and takes
// no width.
Item {
    id: root
    property string name
    property color color: "white"
    property real size: 11
    // "regular", "bold" or "fill"
    property string weight: "regular"

    readonly property bool known: Symbols.has(name)
    readonly property real box: size * 1.2

    implicitWidth: known ? box : 0
    implicitHeight: box
    Accessible.ignored: true

    // The shape is made anew each time the icon comes back into a window (a
    // menu that opens again): Qt 6.4's software renderer keeps a stale
    // pointer to a shape's old scene-graph node and crashes when a new node
    // lands at the same address. Until the icon first leaves a window, the
    // shape is the one made with it.
    property bool _inWindow: true
    onWindowChanged: window => _inWindow = window !== null
    Loader {
        active: root.known && root._inWindow
        sourceComponent: Shape {
            width: Symbols.viewBox
            height: Symbols.viewBox
            x: (root.width - root.box) / 2
            y: (root.height - root.box) / 2
            scale: root.box / Symbols.viewBox
            transformOrigin: Item.TopLeft
            antialiasing: true
            ShapePath {
                strokeWidth: -1
                fillColor: root.color
                fillRule: ShapePath.WindingFill
                PathSvg { path: Symbols.path(root.name, root.weight) }
            }
        }
    }
}
