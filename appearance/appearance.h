#pragma once

class QQmlEngine;
class Settings;

// Start-up of the appearance kit.
namespace Appearance {

// Once, after the QGuiApplication exists and before the first QML engine or
// window: hands `settings` to QML (singletons UserDefaults, Looks, VQZoom,
// VQZoomCommands, VQUI follow it), registers the application's fonts, picks
// the Fusion style for the standard controls with a dark palette taken from
// the current look (and follows later changes of "look"), and asks windows
// for multisampling so that the vector shapes of the skin are smooth on the
// GPU. `settings` must outlive every engine.
void install(Settings* settings);

// Makes `import Tillora.Appearance` resolvable in this engine.
void addImportPath(QQmlEngine& engine);

} // namespace Appearance
