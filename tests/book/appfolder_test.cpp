// What copies of the old application folder that a start did not finish
// leave behind, and what the next start sweeps.
#include "book/store.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QStringList entries(const QString& folder) {
    return QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// A folder of the name a copy is made under, as mkdtemp() gives it.
QString interruptedCopy(const QString& base, const QString& name) {
    QByteArray path = QFile::encodeName(base + "/." + name) + ".copy-XXXXXX";
    if (!::mkdtemp(path.data())) return {};
    return QFile::decodeName(path);
}

} // namespace

TEST(AppFolder, InterruptedCopiesAreSweptAndNothingElse) {
    QTemporaryDir tmp;
    const QString base = tmp.filePath("share");
    ASSERT_TRUE(QDir().mkpath(base));
    const QString outside = tmp.filePath("outside");
    ASSERT_TRUE(QDir().mkpath(outside + "/deep"));
    ASSERT_TRUE(writeFile(outside + "/deep/keep.json", "the user's"));

    // Two starts killed while copying, one of them deep into a tree with a
    // link that leads out of it.
    const QString first = interruptedCopy(base, "VLQ Tillora");
    const QString second = interruptedCopy(base, "VLQ Tillora");
    ASSERT_FALSE(first.isEmpty());
    ASSERT_FALSE(second.isEmpty());
    ASSERT_TRUE(QDir().mkpath(first + "/Backups"));
    ASSERT_TRUE(writeFile(first + "/tillora.json", "{}"));
    ASSERT_TRUE(writeFile(first + "/Backups/tillora-2024-01-01.json", "{}"));
    ASSERT_TRUE(QFile::link(outside, first + "/Backups/elsewhere"));

    // Names that only look alike, and entries no copy makes.
    ASSERT_TRUE(QDir().mkpath(base + "/VLQ Tillora"));
    ASSERT_TRUE(writeFile(base + "/VLQ Tillora/tillora.json", "current"));
    ASSERT_TRUE(QDir().mkpath(base + "/Brenholt Tillora"));
    ASSERT_TRUE(QDir().mkpath(base + "/.VLQ Tillora.copy-abc"));           // too short
    ASSERT_TRUE(QDir().mkpath(base + "/.VLQ Tillora.copy-abcdefg"));       // too long
    ASSERT_TRUE(QDir().mkpath(base + "/.VLQ Tillora.copy-ab.def"));        // not a letter
    ASSERT_TRUE(QDir().mkpath(base + "/.VLQ Other.copy-abcdef"));          // another folder's
    ASSERT_TRUE(QDir().mkpath(base + "/VLQ Tillora.copy-abcdef"));         // not hidden
    ASSERT_TRUE(writeFile(base + "/.VLQ Tillora.copy-file00", "a file"));  // no folder
    ASSERT_TRUE(QFile::link(outside, base + "/.VLQ Tillora.copy-link00")); // a link
    const QStringList kept = [&] {
        QStringList names = entries(base);
        names.removeAll(QFileInfo(first).fileName());
        names.removeAll(QFileInfo(second).fileName());
        return names;
    }();

    EXPECT_EQ(removeInterruptedCopies(base, "VLQ Tillora"), 2);
    EXPECT_EQ(entries(base), kept);
    EXPECT_EQ(entries(outside + "/deep"), QStringList{"keep.json"});
    EXPECT_EQ(entries(base + "/VLQ Tillora"), QStringList{"tillora.json"});
    // Nothing left to sweep the next time.
    EXPECT_EQ(removeInterruptedCopies(base, "VLQ Tillora"), 0);
}

TEST(AppFolder, AFinishedCopyLeavesNothingToSweep) {
    QTemporaryDir tmp;
    const QString base = tmp.path();
    ASSERT_TRUE(QDir().mkpath(base + "/Brenholt Tillora/Backups"));
    ASSERT_TRUE(writeFile(base + "/Brenholt Tillora/tillora.json", "legacy"));
    EXPECT_EQ(vlqAppFolder(base, "VLQ Tillora"), base + "/VLQ Tillora");
    EXPECT_EQ(removeInterruptedCopies(base, "VLQ Tillora"), 0);
    EXPECT_EQ(entries(base), (QStringList{"Brenholt Tillora", "VLQ Tillora"}));
    EXPECT_EQ(entries(base + "/VLQ Tillora"), (QStringList{"Backups", "tillora.json"}));
}
