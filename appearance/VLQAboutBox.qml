import QtQuick
import QtQuick.Window
import Tillora.Appearance

// The About box: the application's icon, name and version, then the two
// centred credit lines, the second a link to the maker's website. Drawn in
// the current look, as a kit panel. Escape closes it.
Window {
    id: box
    readonly property look look: Looks.current
    title: "About " + VLQAbout.applicationName
    flags: Qt.Dialog
    width: 300
    height: column.implicitHeight + 48
    minimumWidth: width
    maximumWidth: width
    minimumHeight: height
    maximumHeight: height
    color: look.bg

    Shortcut {
        sequence: StandardKey.Cancel
        onActivated: box.close()
    }

    Rectangle {
        anchors.fill: parent
        gradient: Gradient {
            GradientStop { position: 0; color: box.look.panelTop }
            GradientStop { position: 1; color: box.look.panelBottom }
        }
    }

    Column {
        id: column
        anchors.centerIn: parent
        width: parent.width - 48
        spacing: 6

        Image {
            objectName: "appIcon"
            anchors.horizontalCenter: parent.horizontalCenter
            source: "qrc:/tillora/app/tillora.svg"
            sourceSize: Qt.size(64 * Screen.devicePixelRatio, 64 * Screen.devicePixelRatio)
            width: 64
            height: 64
            Accessible.ignored: true
        }
        Text {
            objectName: "appName"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: VLQAbout.applicationName
            font: VQUI.vqFont(14, EFonts.Bold)
            color: box.look.text
        }
        Text {
            objectName: "version"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: "Version " + VLQAbout.version
            font: VQUI.vqFont(11)
            color: box.look.muted
        }
        Item { width: 1; height: 6 }
        Text {
            objectName: "productLine"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: VLQAbout.productLine
            font: VQUI.vqFont(11, EFonts.Semibold)
            color: box.look.text
        }
        Text {
            id: link
            objectName: "websiteLink"
            anchors.horizontalCenter: parent.horizontalCenter
            text: VLQAbout.websiteShort
            font: VQUI.vqFont(11)
            color: box.look.accent2
            activeFocusOnTab: true
            Accessible.role: Accessible.Link
            Accessible.name: VLQAbout.websiteShort
            Accessible.onPressAction: Qt.openUrlExternally(VLQAbout.website)
            Keys.onSpacePressed: Qt.openUrlExternally(VLQAbout.website)
            Keys.onReturnPressed: Qt.openUrlExternally(VLQAbout.website)
            Keys.onEnterPressed: Qt.openUrlExternally(VLQAbout.website)

            HoverHandler { cursorShape: Qt.PointingHandCursor }
            TapHandler { onTapped: Qt.openUrlExternally(VLQAbout.website) }
            VQFocusRing {
                look: box.look
                radius: 2
                shown: link.activeFocus
            }
        }
    }
}
