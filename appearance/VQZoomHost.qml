import QtQuick
import QtQuick.Controls
import Tillora.Appearance

// Lays its page out at the size that fits the host at the current page zoom
// (never below minSize), scales it from the top-left corner, and scrolls
// when the scaled page is more than one point larger than the host. The
// page's children should fill it (anchors.fill: parent). Follows every
// write of "vlq.zoom".
Item {
    id: host
    property size minSize: Qt.size(960, 640)
    default property alias content: page.data
    readonly property var layout: VQZoom.layout(width, height, minSize.width, minSize.height,
                                                VQZoom.factor)
    readonly property Item page: page

    clip: true

    Flickable {
        id: flick
        anchors.fill: parent
        contentWidth: host.layout.pageWidth
        contentHeight: host.layout.pageHeight
        boundsBehavior: Flickable.StopAtBounds
        // Dragging the page would fight with the controls on it; the wheel
        // and the scroll bars move it.
        interactive: false

        ScrollBar.vertical: ScrollBar {
            policy: host.layout.scrollBars ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
        }
        ScrollBar.horizontal: ScrollBar {
            policy: host.layout.scrollBars ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
        }

        Item {
            id: page
            objectName: "zoomPage"
            width: host.layout.width
            height: host.layout.height
            transformOrigin: Item.TopLeft
            scale: host.layout.zoom
        }
    }

    WheelHandler {
        enabled: host.layout.scrollBars
        onWheel: (event) => {
            const dx = event.pixelDelta.x !== 0 ? event.pixelDelta.x : event.angleDelta.x / 2
            const dy = event.pixelDelta.y !== 0 ? event.pixelDelta.y : event.angleDelta.y / 2
            flick.contentX = Math.max(0, Math.min(flick.contentWidth - flick.width,
                                                  flick.contentX - dx))
            flick.contentY = Math.max(0, Math.min(flick.contentHeight - flick.height,
                                                  flick.contentY - dy))
        }
    }
}
