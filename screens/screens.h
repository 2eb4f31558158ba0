#pragma once

class QQmlEngine;

// The QML module Tillora.Screens and the modules it builds on.
namespace ScreensModule {
// Makes `import Tillora.Screens` (and Tillora.Ui, Tillora.Platform
// and Tillora.Appearance, which its views use) resolvable in this engine.
// Before the engine loads anything.
void prepare(QQmlEngine& engine);
} // namespace ScreensModule
