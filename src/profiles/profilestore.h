#pragma once

#include <QByteArray>
#include <QLatin1String>
#include <QString>
#include <QStringList>

#include <optional>

// Whether the profile `fileName` (with ".ini") of the configuration folder can be loaded: a
// safe name and a plain text file within the store's size bound.
bool canLoadProfile(const QString &fileName);

// The plate keys ("Xwidth:", "Ywidth:") of the profile `fileName` without a line that gives a
// whole width above 0; nothing at all for a profile that cannot be loaded, as canLoadProfile
// would refuse it.
std::optional<QStringList> missingPlateLines(const QString &fileName);

// The store's files, for the record's profile operations.
namespace profilestore {

// A profile file as read: the plate lines where it has them, the optional lines before the
// Start block, and the two blocks.
struct ProfileText
{
    std::optional<QString> xwidth;
    std::optional<QString> ywidth;
    QString standbytemp;
    QString preheattime;
    bool remainingtime = false;
    QString heaterlines; // the heater rate lines, each with its line feed
    QString startgcode;
    QString endgcode;
};

// The rest of `line` after `key`, when the line starts with it.
std::optional<QString> valueAfter(const QString &line, QLatin1String key);

// The lines of a store file's bytes, or nothing when they are not text: larger than the bound,
// or binary (a NUL character once decoded).
std::optional<QStringList> storeLines(const QByteArray &bytes);

// The lines of a store file, or nothing when it cannot be read as one: missing, not a plain
// file, not openable, or not text.
std::optional<QStringList> readStoreLines(const QString &path);

// The profile `fileName` of the configuration folder, or nothing when it cannot be read.
std::optional<ProfileText> readProfile(const QString &fileName);

// `text` as the store's files hold it: in the files' encoding (filetext), no byte-order mark.
QByteArray encoded(const QString &text);

// Replaces the file at `path` with `bytes` in one step; a failed write leaves the earlier file.
bool replaceFile(const QString &path, const QByteArray &bytes);

} // namespace profilestore
