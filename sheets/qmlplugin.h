#pragma once

// The QML module Tillora.Sheets is a static plugin. A program that loads QML
// importing it includes this header once, in the file that holds main(),
// which imports the plugin and those of the modules it builds on.
#include "appearance/qmlplugin.h"
#include "platform/quick/qmlplugin.h"
#include "ui/qmlplugin.h"

#include <QtQml/QQmlExtensionPlugin>

Q_IMPORT_QML_PLUGIN(Tillora_SheetsPlugin)
