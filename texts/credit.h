#pragma once

#include <QString>
#include <QUrl>

class Settings;

// The maker's credit: its name, its website and the product's names. Data
// only, so the self-test and the help texts can read it without a display;
// the About box that shows it lives with the window.
class VLQCredit {
public:
    static QString company() { return QStringLiteral("Velquist"); }
    static QString fullName() { return QStringLiteral("Tillora by Velquist"); }
    // The name the desktop shows for the application.
    static QString appDisplayName() { return QStringLiteral("VLQ Tillora"); }

    // The user default that may point the maker's link elsewhere.
    static QString websiteKey() { return QStringLiteral("vlq.website"); }
    static QString defaultWebsite() { return QStringLiteral("https://velquist.example"); }

    // The website's full address as the setting holds it, read once per
    // process; the default when the setting is absent or not a usable
    // absolute https address.
    static QString websiteAddress();
    // The same, read afresh from the given defaults.
    static QString websiteAddress(const Settings& settings);
    static QUrl website() { return QUrl(websiteAddress()); }
    // The address without its scheme, as the About box and the header show it.
    static QString websiteShort();

    // The address a setting's text stands for: the text itself when it is an
    // absolute https address with a host, otherwise the default.
    static QString usableWebsite(const QString& text);
};
