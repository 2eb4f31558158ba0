#pragma once

class QQmlEngine;

// The QML module Tillora.Sheets and the modules it builds on.
namespace SheetsModule {
// Makes `import Tillora.Sheets` (and the screens' module, whose date
// formatters it uses, with everything under it) resolvable in this engine.
// Before the engine loads anything.
void prepare(QQmlEngine& engine);
} // namespace SheetsModule
