#include "platform/openfilechooser.h"

// The chooser has no code of its own; this file gives its meta-object a home.
