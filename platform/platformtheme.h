#pragma once

// The desktop's own file dialogs come through xdg-desktop-portal: Qt's
// portal platform theme asks the portal for them (and leaves everything
// else to the desktop's usual theme), and falls back to Qt's own dialogs
// where no portal answers.
namespace PlatformTheme {
// Chooses the portal theme unless the user chose a platform theme
// (QT_QPA_PLATFORMTHEME or the -platformtheme argument) or no session bus
// runs (Qt's own dialogs then). Before the application object is made.
void preferPortal(int argc, char** argv);
// A session bus is there to connect to without launching one: its address
// is in the environment, or its socket is in $XDG_RUNTIME_DIR.
bool sessionBusRunning();
} // namespace PlatformTheme
