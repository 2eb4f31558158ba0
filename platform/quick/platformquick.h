#pragma once

// The QML module Tillora.Platform.
namespace PlatformQuick {
// Links the module's QML types into the program (a static library's type
// registration is dropped by the linker unless something names it). Once,
// before loading QML that imports the module.
void registerTypes();
} // namespace PlatformQuick
