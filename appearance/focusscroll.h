#pragma once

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

} // namespace VQFocusScroll
