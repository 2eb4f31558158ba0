import QtQuick
import Tillora.Appearance

// One figure with its caption on a plate without screws. The figure stays
// on one line, shrinking to 0.6 of its size before it is cut.
Panel {
    id: tile
    property string label
    property string value
    // The figure's colour; the look's lcd colour when left unset.
    property color color: "transparent"

    padding: 12
    screws: false

    Column {
        spacing: 6
        Label2 {
            look: tile.look
            text: tile.label
            size: 8.5
        }
        Text {
            objectName: "tileValue"
            width: parent.width
            text: tile.value
            textFormat: Text.PlainText
            font: EFonts.lcd(20)
            fontSizeMode: Text.HorizontalFit
            minimumPointSize: font.pointSize * 0.6
            maximumLineCount: 1
            elide: Text.ElideRight
            color: tile.color.a > 0 ? tile.color : tile.look.lcd
        }
    }
}
