/*
 * Works out the maker's website address from a setting, falling back to the default for unusable
 * text, and strips the scheme for display.
 */
#include "texts/credit.h"

#include "platform/settings.h"

QString VLQCredit::usableWebsite(const QString& text) {
    const QString trimmed = text.trimmed();
    const QUrl url(trimmed, QUrl::StrictMode);
    if (url.isValid() && url.scheme() == u"https" && !url.host().isEmpty()) return trimmed;
    return defaultWebsite();
}

QString VLQCredit::websiteAddress(const Settings& settings) {
    return usableWebsite(settings.stringValue(websiteKey(), defaultWebsite()));
}

QString VLQCredit::websiteAddress() {
    // Read once, on the first call; a later change to the setting goes unseen in this process.
    static const QString address = websiteAddress(Settings());
    return address;
}

QString VLQCredit::websiteShort() {
    const QString address = websiteAddress();
    const qsizetype mark = address.indexOf(u"://");
    return mark < 0 ? address : address.mid(mark + 3);
}
