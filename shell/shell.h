#pragma once

class QQmlEngine;

// Start-up of the shell's QML module, for the application and the tests.
namespace Shell {
// Makes `import Tillora.Shell` (and the modules it uses: the screens, the
// sheets, the navigation types, the desktop's dialogs and the appearance
// kit) resolvable in this engine, lets the help window be built by it and
// registers the view of every screen and sheet with the navigation. Before
// the engine loads anything. The program's types come in through
// shell/qmlplugin.h, included by the file that holds main().
void prepare(QQmlEngine& engine);
} // namespace Shell
