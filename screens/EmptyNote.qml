import QtQuick
import Tillora.Appearance

// What an empty list says instead, centred across the width it is given.
Text {
    id: root
    property look look

    padding: 18
    horizontalAlignment: Text.AlignHCenter
    wrapMode: Text.Wrap
    textFormat: Text.PlainText
    font: EFonts.body(12.5)
    color: look.muted
}
