#pragma once

// The editors' views, as the navigation (ui/sheet.h) finds them.
namespace Sheets {
// Registers the view of every sheet this module owns (all but the help);
// at start-up, before any sheet opens.
void registerViews();
} // namespace Sheets
