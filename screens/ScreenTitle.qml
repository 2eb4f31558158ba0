import QtQuick
import Tillora.Appearance

// A screen's title, upper-cased, over its subtitle as given.
Column {
    id: root
    property string title
    property string subtitle
    property look look

    spacing: 2

    Text {
        objectName: "screenTitle"
        text: root.title.toUpperCase()
        textFormat: Text.PlainText
        font: EFonts.display(15)
        color: root.look.text
    }
    Text {
        objectName: "screenSubtitle"
        text: root.subtitle
        textFormat: Text.PlainText
        font: EFonts.body(12)
        color: root.look.muted
    }
}
