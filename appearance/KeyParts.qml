pragma Singleton
import QtQuick
import Tillora.Appearance

// What every Key draws alike, made once for all of them: a window holds
// dozens of keys, and most never take the keyboard focus.
QtObject {
    // The unlit face.
    readonly property Gradient face: Gradient {
        GradientStop { position: 0; color: "#4A4F57" }
        GradientStop { position: 1; color: "#24272B" }
    }
    readonly property font titleFont: EFonts.tracked(EFonts.body(10.5, EFonts.Heavy), 0.8)
}
