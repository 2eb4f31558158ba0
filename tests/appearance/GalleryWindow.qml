import QtQuick
import Tillora.Appearance

// The gallery inside the page-zoom host, as the application's window holds
// its root view.
Item {
    id: window
    property alias lookId: gallery.lookId
    VQZoomHost {
        objectName: "host"
        anchors.fill: parent
        minSize: Qt.size(900, 620)
        Gallery { id: gallery; anchors.fill: parent }
    }
}
