#pragma once

#include <Qt>

class QQuickItem;

// A control that takes the keyboard focus where it cannot be seen (below
// the fold of a page, off the right edge of a zoomed window) is scrolled
// into view, with room for its focus ring: every Flickable around it, the
// innermost first, moves as little as it must. One rule for every control
// of every window, rather than one per control.
namespace VQFocusScroll {

// From now on, whatever takes the focus in the focused window is brought
// into view once the event loop has laid it out. Idempotent.
void install();

// Brings `item` into view now.
void reveal(QQuickItem* item);

// Page Up, Page Down, Home and End, with no modifier but the keypad's,
// scroll `page` (a flickable) vertically when it has more to show than its
// height: Page Up and Page Down by nine tenths of its height, so that a
// line of the last page stays in sight, Home and End to its ends. True
// when the page took the key.
bool scrollByKey(QQuickItem* page, int key, Qt::KeyboardModifiers modifiers);

} // namespace VQFocusScroll
