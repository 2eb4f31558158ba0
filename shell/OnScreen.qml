import QtQuick

// Tells once when `item` is first on screen: when its window
// shows, or at once if the window shows already. A window that is built
// hidden (as the main window is until launching has finished) asks nothing
// and opens nothing before anyone can see it.
QtObject {
    id: watch
    signal appeared()

    required property Item item
    readonly property bool shown: item !== null && item.Window.window !== null
                                  && item.Window.window.visible
    property bool done: false

    function check() {
        if (!done && shown) {
            done = true
            appeared()
        }
    }
    onShownChanged: check()
    Component.onCompleted: check()
}
