#pragma once

// The event loop that timers and queued work need in the tests without a
// window: one QCoreApplication for the process, made on first call.
void ensureCoreApplication();
