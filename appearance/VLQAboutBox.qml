import QtQuick
import QtQuick.Window
import Tillora.Appearance

// The About box: the application's name and version, then the two centred
// credit lines, the second a link to the maker's website.
Window {
    id: box
    title: "About " + VLQAbout.applicationName
    flags: Qt.Dialog
    width: 300
    height: column.implicitHeight + 48
    minimumWidth: width
    maximumWidth: width
    minimumHeight: height
    maximumHeight: height
    color: palette.window

    Column {
        id: column
        anchors.centerIn: parent
        width: parent.width - 48
        spacing: 6

        Text {
            objectName: "appName"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: VLQAbout.applicationName
            font: VQUI.vqFont(14, EFonts.Bold)
            color: box.palette.windowText
        }
        Text {
            objectName: "version"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: "Version " + VLQAbout.version
            font: VQUI.vqFont(11)
            color: box.palette.placeholderText
        }
        Item { width: 1; height: 6 }
        Text {
            objectName: "productLine"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: VLQAbout.productLine
            font: VQUI.vqFont(11, EFonts.Semibold)
            color: box.palette.windowText
        }
        Text {
            id: link
            objectName: "websiteLink"
            anchors.horizontalCenter: parent.horizontalCenter
            text: VLQAbout.websiteShort
            font: VQUI.vqFont(11)
            color: box.palette.link
            Accessible.role: Accessible.Link
            Accessible.name: VLQAbout.websiteShort
            Accessible.onPressAction: Qt.openUrlExternally(VLQAbout.website)

            HoverHandler { cursorShape: Qt.PointingHandCursor }
            TapHandler { onTapped: Qt.openUrlExternally(VLQAbout.website) }
        }
    }
}
