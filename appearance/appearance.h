#pragma once

class QQmlEngine;
class Settings;

// Start-up of the appearance kit (QML module Tillora.Appearance; the types
// it offers are listed in look.h, fonts.h, widgets.h and kit.h). In main():
//
//     QGuiApplication app(argc, argv);
//     Settings settings;
//     Appearance::install(&settings);
//     VLQKitHost::theme = [&settings] { ... };     // kit.h
//     VLQKitHost::showHelp = [](const QString&) { ... };
//     QQmlApplicationEngine engine;
//     Appearance::addImportPath(engine);
//     engine.load(...);   // QML: import Tillora.Appearance
//
// The file that holds main() includes appearance/qmlplugin.h (or the
// plugin header of a module above), which links the module's types in.
namespace Appearance {

// Once, after the QGuiApplication exists and before the first QML engine or
// window: hands `settings` to QML (singletons UserDefaults, Looks, VQZoom,
// VQZoomCommands, VQUI follow it), registers the application's fonts, picks
// the Fusion style for the standard controls and sets the application
// palette from the current look (following "look"; Qt Quick windows take
// theirs from a LookPalette element, see look.h), and picks how windows
// draw: Qt Quick's software renderer where only software draws OpenGL,
// OpenGL with multisampling (smooth vector shapes) on a graphics processor;
// and from then on a control that takes the keyboard focus out of sight is
// scrolled into view (focusscroll.h).
// `settings` must outlive every engine.
void install(Settings* settings);

// Picks the Fusion style for the standard controls, unless it is picked
// already. install() does it too; a program that starts reading its QML
// before install() calls it first, since the style must be chosen before
// any QML that imports the controls is read.
void chooseStyle();

// Makes `import Tillora.Appearance` resolvable in this engine, and Qt's own
// dialogs in it drawn in the controls' style.
void addImportPath(QQmlEngine& engine);

} // namespace Appearance
