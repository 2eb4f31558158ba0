#include "platform/settings.h"

Settings::Settings(QObject* parent)
    : QObject(parent),
      m_settings(std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                             QStringLiteral("VLQ"), QStringLiteral("Tillora"))) {}

Settings::Settings(const QString& iniPath, QObject* parent)
    : QObject(parent), m_settings(std::make_unique<QSettings>(iniPath, QSettings::IniFormat)) {}

Settings::~Settings() = default;

bool Settings::contains(const QString& key) const { return m_settings->contains(key); }

QVariant Settings::value(const QString& key, const QVariant& fallback) const {
    return m_settings->value(key, fallback);
}

bool Settings::boolValue(const QString& key, bool fallback) const {
    return m_settings->value(key, fallback).toBool();
}

QString Settings::stringValue(const QString& key, const QString& fallback) const {
    return m_settings->value(key, fallback).toString();
}

void Settings::setValue(const QString& key, const QVariant& value) {
    const bool had = m_settings->contains(key);
    if (had && m_settings->value(key) == value) return;
    m_settings->setValue(key, value);
    Q_EMIT changed(key);
}

void Settings::remove(const QString& key) {
    if (!m_settings->contains(key)) return;
    m_settings->remove(key);
    Q_EMIT changed(key);
}

void Settings::sync() { m_settings->sync(); }
