#pragma once

// The QML module Tillora.Shell is a static plugin. A program that loads QML
// importing it includes this header once, in the file that holds main(),
// which imports the plugin and those of the modules it builds on.
#include "screens/qmlplugin.h"
#include "sheets/qmlplugin.h"

#include <QtQml/QQmlExtensionPlugin>

Q_IMPORT_QML_PLUGIN(Tillora_ShellPlugin)
