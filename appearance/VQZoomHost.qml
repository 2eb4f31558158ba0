import QtQuick
import QtQuick.Controls
import Tillora.Appearance

// Lays its page out at the size that fits the host at the current page zoom
// (never below minSize), scales it from the top-left corner, and scrolls
// when the scaled page is more than one point larger than the host: the
// wheel moves it, and a sideways turn (Shift with the wheel, or a wheel or
// touchpad that turns sideways) moves it sideways wherever the pointer is.
// The page's children should fill it (anchors.fill: parent). Follows every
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

    // A list under the pointer would take a sideways turn for its own and
    // scroll up or down: the turn is the page's before anything on it sees
    // it. A turn mostly up or down goes on to what is under the pointer.
    MouseArea {
        objectName: "zoomSideways"
        anchors.fill: parent
        enabled: flick.contentWidth > flick.width
        acceptedButtons: Qt.NoButton
        onWheel: wheel => {
            const shift = (wheel.modifiers & Qt.ShiftModifier) !== 0
            const pixels = wheel.pixelDelta.x !== 0 || wheel.pixelDelta.y !== 0
            let dx = pixels ? wheel.pixelDelta.x : wheel.angleDelta.x / 2
            let dy = pixels ? wheel.pixelDelta.y : wheel.angleDelta.y / 2
            // The desktop's habit: Shift turns the wheel sideways (unless the
            // platform has already done so).
            if (shift && dx === 0) {
                dx = dy
                dy = 0
            }
            if (Math.abs(dx) <= Math.abs(dy)) {
                wheel.accepted = false
                return
            }
            flick.contentX = Math.max(0, Math.min(flick.contentWidth - flick.width,
                                                  flick.contentX - dx))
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
