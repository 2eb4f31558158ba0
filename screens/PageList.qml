import QtQuick
import QtQuick.Layouts

// A list laid out in a scrolling page rather than scrolling itself: it
// takes the height of all its rows but makes only those in the page's
// sight, and the others as they scroll in. `pageTop` is the list's top
// within the page's content. The rows must know their height once made
// (laid out by hand rather than by a layout that settles later).
ListView {
    id: list
    required property Flickable page
    property real pageTop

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
