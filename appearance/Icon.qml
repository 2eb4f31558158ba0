import QtQuick
import Tillora.Appearance

// A symbol by its platform symbol name ("plus.circle"), drawn from its
// vector path at the scale it shows at, so that it stays sharp at every
// zoom. `size` is the size of the text it stands beside; a name the table
// does not know draws nothing and takes no width.
SymbolImage {
    id: root
    property real size: 11
    readonly property bool known: Symbols.has(name)

    box: size * 1.2
    implicitWidth: known ? box : 0
    implicitHeight: box
    Accessible.ignored: true
}
