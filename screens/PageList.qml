import QtQuick
import QtQuick.Layouts

// A list laid out in a scrolling page rather than scrolling itself: it
// takes the height of all its rows but makes only those in the page's
// sight, and the others as they scroll in. `pageTop` is the list's top
// within the page's content. The rows must know their height once made
// (laid out by hand rather than by a layout that settles later).
//
// The Tab order knows only the rows made, and in the order they were made:
// a row's key steps with tabTo() instead, through every row in turn.
ListView {
    id: list
    required property Flickable page
    property real pageTop

    // Gives the keyboard, as Tab does, to the `tabStop` of the row at
    // `index`, made first as the current row and then brought into sight
    // with the focus. Before the first row that is the list's own stop (its
    // RowKeys), after the last row whatever follows the list. False where
    // there is none.
    function tabTo(index) {
        let target = null
        if (index < 0) {
            target = rowStop()
        } else if (index >= count) {
            target = rowStop() ?? list
            do
                target = target.nextItemInFocusChain(true)
            while (target && isInside(target))
        } else {
            currentIndex = index
            const row = itemAtIndex(index)
            target = row ? row.tabStop : null
        }
        if (!target) return false
        target.forceActiveFocus(Qt.TabFocusReason)
        return true
    }
    function rowStop() {
        const children = contentItem.children
        for (let i = 0; i < children.length; ++i)
            if (children[i].listView === list) return children[i]
        return null
    }
    function isInside(item) {
        for (let p = item; p; p = p.parent)
            if (p === list) return true
        return false
    }

    Layout.fillWidth: true
    Layout.preferredHeight: contentHeight
    visible: count > 0
    interactive: false
    cacheBuffer: 0
    // A current row would be kept made wherever it is.
    currentIndex: -1
    displayMarginBeginning: -Math.max(0, page.contentY - pageTop)
    displayMarginEnd: -Math.max(0, pageTop + height - page.contentY - page.height)
}
