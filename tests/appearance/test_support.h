#pragma once

class QQmlEngine;
class Settings;

// The user defaults and the engine that test_main set up for every test.
Settings& testSettings();
QQmlEngine& testEngine();
