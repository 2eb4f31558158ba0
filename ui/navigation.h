#pragma once

// The QML module Tillora.Ui (Screen, TLSheet, RootState and the
// store's QML type).
namespace Navigation {
// Links the module's QML types into the program; a static library's type
// registration is dropped by the linker unless something names it. Whoever
// loads QML that imports the module calls it once, before loading.
void registerTypes();
} // namespace Navigation
