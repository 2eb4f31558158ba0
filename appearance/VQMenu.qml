import QtQuick
import QtQuick.Controls
import QtQuick.Templates as T
import Tillora.Appearance

// The kit's menu, for context menus and the menus of the menu bar: a raised
// plate with a light rim and a dark edge, so that it stands out in every
// look. Its entries are VQMenuItem (an Action placed in it becomes one),
// VQMenuSeparator and submenus (VQMenu).
T.Menu {
    id: control
    property look look: Looks.current

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            contentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             contentHeight + topPadding + bottomPadding)
    margins: 0
    padding: 5
    overlap: 5
    // Drawn at the page zoom of whatever it pops up from: a context menu
    // on a page at 200 % is as large as the page's own text.
    transformOrigin: T.Popup.TopLeft
    onAboutToShow: {
        if (deferredEntries && !_entriesMade) _makeEntries()
        scale = VQUI.sceneScale(parent)
    }
    onOpened: if (currentIndex < 0) menuKeys.forceActiveFocus()

    // Entries made the first time the menu opens rather than with it: a
    // menu of the menu bar is made with the window but opened seldom, if
    // ever. The component makes one VQMenuEntries. Such entries do not
    // exist before the menu opens, so their key equivalents are Shortcuts
    // of their own and the entries only show them (`shortcutText`).
    property Component deferredEntries: null
    property bool _entriesMade: false
    function _makeEntries() {
        _entriesMade = true
        const made = control.deferredEntries.createObject(control)
        for (let i = 0; i < made.entries.length; ++i) {
            const entry = made.entries[i]
            if (entry instanceof T.Menu)
                addMenu(entry)
            else if (entry instanceof Item)
                addItem(entry)
        }
    }

    delegate: VQMenuItem {}

    // The widest entry's natural width: the menu is as wide as that, or as
    // wide as it is made (a picker's menu is as wide as the picker).
    readonly property real widestEntry: {
        let widest = 0
        for (let i = 0; i < count; ++i) {
            const entry = itemAt(i)
            if (entry) widest = Math.max(widest, entry.implicitWidth)
        }
        return widest
    }

    contentItem: ListView {
        id: entries
        implicitWidth: control.widestEntry
        implicitHeight: contentHeight
        model: control.contentModel
        interactive: Window.window ? contentHeight + control.topPadding + control.bottomPadding
                                     > Window.window.height : false
        clip: true
        // Like the menu, no entry is current until one is highlighted.
        currentIndex: -1
        keyNavigationWraps: false
        ScrollIndicator.vertical: ScrollIndicator {}

        // Followed by hand rather than bound: moving the list's current entry
        // focuses that entry, which makes it the menu's current one again
        // while the binding is still being written.
        Connections {
            target: control
            function onCurrentIndexChanged() {
                if (entries.currentIndex !== control.currentIndex)
                    entries.currentIndex = control.currentIndex
                entries.showCurrent()
            }
            // A picker sets its chosen entry as it opens, before the list
            // has its final height.
            function onOpened() { entries.showCurrent() }
        }
        function showCurrent() {
            if (currentIndex >= 0) positionViewAtIndex(currentIndex, ListView.Contain)
        }
    }

    // The first entry the arrows reach from none highlighted: Down the
    // first that can be chosen, Up the last.
    function _entryFrom(start, step) {
        for (let i = start; i >= 0 && i < count; i += step) {
            const entry = itemAt(i)
            if (entry instanceof T.MenuItem && entry.enabled && entry.visible) return i
        }
        return -1
    }

    background: Item {
        implicitWidth: 120
        implicitHeight: 24
        // Has the keyboard from the opening until an entry is highlighted
        // (which takes it), for the arrows: on its own the menu would pass
        // Up from no entry on to the menu bar, which then keeps the keys.
        Item {
            id: menuKeys
            objectName: "menuKeys"
            Keys.onPressed: event => {
                if (control.currentIndex >= 0
                        || (event.key !== Qt.Key_Up && event.key !== Qt.Key_Down)) {
                    event.accepted = false
                    return
                }
                const up = event.key === Qt.Key_Up
                const index = control._entryFrom(up ? control.count - 1 : 0, up ? -1 : 1)
                if (index >= 0) control.currentIndex = index
                event.accepted = true
            }
        }
        // A dark edge a point outside, then the plate with its light rim.
        Rectangle {
            objectName: "menuEdge"
            x: -1
            y: -1
            width: parent.width + 2
            height: parent.height + 2
            radius: 8
            color: Qt.rgba(0, 0, 0, 0.85)
        }
        Rectangle {
            anchors.fill: parent
            radius: 7
            gradient: Gradient {
                GradientStop { position: 0; color: control.look.panelTop }
                GradientStop { position: 1; color: control.look.panelBottom }
            }
            border.width: 1
            border.color: Qt.rgba(1, 1, 1, 0.22)
        }
    }

    T.Overlay.modal: Rectangle {
        color: "transparent"
    }
    T.Overlay.modeless: Rectangle {
        color: "transparent"
    }
}
