#pragma once

#include "book/store.h"

#include <QtQml/qqml.h>
#include <QtQml/qqmlregistration.h>

// The core's objects as QML sees them: handed down as properties, never made
// in QML.
struct StoreForeign {
    Q_GADGET
    QML_FOREIGN(Store)
    QML_NAMED_ELEMENT(Store)
    QML_UNCREATABLE("the one store is made at start-up")
};
