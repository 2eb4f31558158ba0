import QtQuick
import Tillora.Appearance

// The root of kit views: the kit's background behind its children, which
// fill it. The dark palette of the standard controls comes from
// Appearance::install().
Rectangle {
    color: VQUI.theme.bg
}
