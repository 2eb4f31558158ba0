import QtQuick
import Tillora.Appearance

// The keyboard's way to rows that have a menu. Given a `listView`, it is the
// list's one stop in the Tab order: it lies over the current row with the
// focus ring, the arrows, Home, End, Page Up and Page Down move the current
// row, Return does what a double-click does (`open`) and the menu key or
// Shift+F10 opens the row's menu (`menu`). No row is current until the
// keyboard comes; then the first in sight is. Without a list it makes the
// row it lies in a stop of its own, for rows that no list holds.
Item {
    id: keys
    property ListView listView: null
    property look look
    // Which entries of the list are no rows (a heading between groups).
    property var skips: index => false
    readonly property Item row: listView ? listView.currentItem : parent

    signal open(Item row)
    signal menu(Item row)

    Component.onCompleted: {
        if (!listView) return
        parent = listView.contentItem
        // First among the rows, so that Tab into the list comes here before
        // any row's own key.
        VQUI.stackFirst(keys)
        // A list with no highlight of its own still moves an invisible one
        // to its current row, gliding at 400 points a second: End in a
        // long list would redraw the window for many seconds with nothing
        // changing on screen. The ring follows the current row instead.
        listView.highlightFollowsCurrentItem = false
    }

    x: listView && row ? row.x : 0
    y: listView && row ? row.y : 0
    z: 10
    width: row ? row.width : 0
    height: row ? row.height : 0
    activeFocusOnTab: listView ? listView.count > 0 : true

    Accessible.role: Accessible.ListItem
    Accessible.focusable: true
    Accessible.focused: activeFocus

    onActiveFocusChanged: {
        if (activeFocus && listView && (listView.currentIndex < 0 || skips(listView.currentIndex))
                && listView.count > 0)
            move(Math.max(0, listView.indexAt(10, listView.contentY + 10)), 1)
    }

    // The nearest row from `index` on in `step`'s direction, inside the
    // list, is made current and brought into sight.
    function move(index, step) {
        index = Math.max(0, Math.min(listView.count - 1, index))
        while (index >= 0 && index < listView.count && skips(index))
            index += step
        if (index < 0 || index >= listView.count) return
        listView.currentIndex = index
        keys.keepFocus()
        // A list that scrolls itself places the row first: one far away is
        // not made yet. Then every view around it follows the ring.
        if (listView.interactive) listView.positionViewAtIndex(index, ListView.Contain)
        Qt.callLater(keys.reveal)
    }
    function reveal() { VQUI.reveal(keys) }
    // A list hands the keyboard to its new current row; here it stays.
    function keepFocus() {
        const current = listView.currentItem
        if (current && current.activeFocus) keys.forceActiveFocus()
    }
    Connections {
        target: keys.listView
        function onCurrentItemChanged() { keys.keepFocus() }
    }
    // How many rows a page holds: the list's height, or the height of the
    // page it lies in when it does not scroll itself.
    function pageRows() {
        let view = listView
        if (!listView.interactive)
            for (let p = listView.parent; p; p = p.parent)
                if (p instanceof Flickable) { view = p; break }
        const step = (row ? row.height : 30) + listView.spacing
        return Math.max(1, Math.floor(view.height / step) - 1)
    }

    Keys.onPressed: event => {
        const i = listView ? listView.currentIndex : -1
        switch (event.key) {
        case Qt.Key_Return:
        case Qt.Key_Enter:
            if (row) keys.open(row)
            break
        case Qt.Key_Menu:
            if (row) keys.menu(row)
            break
        case Qt.Key_F10:
            if (!(event.modifiers & Qt.ShiftModifier)) return
            if (row) keys.menu(row)
            break
        case Qt.Key_Up:
            if (!listView) return
            keys.move(i - 1, -1)
            break
        case Qt.Key_Down:
            if (!listView) return
            keys.move(i + 1, 1)
            break
        case Qt.Key_Home:
            if (!listView) return
            keys.move(0, 1)
            break
        case Qt.Key_End:
            if (!listView) return
            keys.move(listView.count - 1, -1)
            break
        case Qt.Key_PageUp:
            if (!listView) return
            keys.move(i - keys.pageRows(), -1)
            break
        case Qt.Key_PageDown:
            if (!listView) return
            keys.move(i + keys.pageRows(), 1)
            break
        // On to the current row's own key, where the row names one, rather
        // than to whichever row the list happened to make first.
        case Qt.Key_Tab:
            if (event.modifiers & Qt.ShiftModifier || !row || !row.tabStop) return
            row.tabStop.forceActiveFocus(Qt.TabFocusReason)
            break
        default:
            return
        }
        event.accepted = true
    }

    VQFocusRing {
        objectName: "rowRing"
        look: keys.look
        shown: keys.activeFocus && keys.row !== null
        // On the plate's own edge, so that the list's clip never cuts it at
        // the top or the bottom.
        anchors.margins: 0
        radius: 2
    }
}
