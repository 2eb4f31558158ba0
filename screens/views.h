#pragma once

// The screens' views, as the navigation (ui/screen.h) finds them.
namespace Screens {
// Registers the view of every screen; at start-up, before any screen shows.
void registerViews();
} // namespace Screens
