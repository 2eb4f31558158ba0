#pragma once

// The desktop's own file dialogs come through xdg-desktop-portal: Qt's
// portal platform theme asks the portal for them (and leaves everything
// else to the desktop's usual theme), and falls back to Qt's own dialogs
// where no portal answers.
namespace PlatformTheme {
// Chooses the portal theme unless the user chose a platform theme
// (QT_QPA_PLATFORMTHEME or the -platformtheme argument). Before the
// application object is made.
void preferPortal(int argc, char** argv);
} // namespace PlatformTheme
