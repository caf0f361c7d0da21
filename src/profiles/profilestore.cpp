#include "core/record/configfolder.h"
#include "core/record/converter.h"
#include "profiles/profilerules.h"
#include "profiles/profilestore.h"
#include "profiles/profiletexts.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>
#include <QTextStream>

#include <cmath>
#include <optional>

using namespace profiletexts;

namespace {

// Profile and cache files are a few hundred bytes. Anything far larger is not one of ours,
// and reading it whole would let a stray file fill the memory at start-up.
constexpr qint64 maxStoreFileSize = 1024 * 1024;

struct ProfileText
{
    std::optional<QString> xwidth;
    std::optional<QString> ywidth;
    QString standbytemp;
    QString preheattime;
    QString startgcode;
    QString endgcode;
};

// The rest of `line` after `key`, when the line starts with it.
std::optional<QString> valueAfter(const QString &line, QLatin1String key)
{
    if (!line.startsWith(key))
        return std::nullopt;
    return line.mid(key.size());
}

// The lines of a store file's bytes, or nothing when they are not text: larger than the bound,
// or binary (a NUL character once decoded).
std::optional<QStringList> storeLines(const QByteArray &bytes)
{
    if (bytes.size() > maxStoreFileSize)
        return std::nullopt;
    QTextStream in(bytes);
    QStringList lines;
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (line.contains(QChar(0)))
            return std::nullopt;
        lines.append(line);
    }
    return lines;
}

// The lines of a store file, or nothing when it cannot be read as one: missing, not a plain
// file, not openable, or not text.
std::optional<QStringList> readStoreLines(const QString &path)
{
    // A folder, a device or a pipe under the name would fail or never end.
    if (!QFileInfo(path).isFile())
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return storeLines(file.read(maxStoreFileSize + 1));
}

ProfileText parseProfile(const QStringList &lines)
{
    enum class Section { None, Start, End };
    Section section = Section::None;
    ProfileText profile;
    for (const QString &line : lines) {
        // The plate lines count wherever they stand, even inside a block.
        if (auto value = valueAfter(line, QLatin1String(xwidthKey)))
            profile.xwidth = value;
        if (auto value = valueAfter(line, QLatin1String(ywidthKey)))
            profile.ywidth = value;
        if (section == Section::None) {
            if (auto value = valueAfter(line, QLatin1String(standbyKey)))
                profile.standbytemp = *value;
            if (auto value = valueAfter(line, QLatin1String(preheatKey)))
                profile.preheattime = *value;
        }
        if (line.startsWith(QLatin1String(startMarker)))
            section = Section::Start;
        else if (line.startsWith(QLatin1String(endMarker)))
            section = Section::End;
        else if (line.isEmpty())
            continue;
        else if (section == Section::Start)
            profile.startgcode += line + QLatin1Char('\n');
        else if (section == Section::End)
            profile.endgcode += line + QLatin1Char('\n');
    }
    return profile;
}

// The profile `fileName` of the configuration folder, or nothing when it cannot be read.
std::optional<ProfileText> readProfile(const QString &fileName)
{
    const QString folder = configFolderPath();
    if (folder.isEmpty() || !isSafeProfileName(fileName))
        return std::nullopt;
    const std::optional<QStringList> lines = readStoreLines(folder + fileName);
    if (!lines)
        return std::nullopt;
    return parseProfile(*lines);
}

// `text` as the store's files hold it: in the locale's encoding, no byte-order mark.
QByteArray encoded(const QString &text)
{
    QByteArray bytes;
    QTextStream out(&bytes, QIODevice::WriteOnly);
    out << text;
    out.flush();
    return bytes;
}

// Replaces the file at `path` with `bytes` in one step; a failed write leaves the earlier file.
bool replaceFile(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(bytes);
    // QSaveFile misses an error that only shows when its buffer is flushed inside commit().
    if (!file.flush())
        file.cancelWriting();
    return file.commit();
}

// A line that a profile without the value leaves out, so it stays as older versions wrote it.
QString optionalLine(const char *key, const QString &value)
{
    return value.isEmpty() ? QString() : QLatin1String(key) + value + QLatin1Char('\n');
}

} // namespace

void Converter::loadProfile(const QString &fileName)
{
    if (const std::optional<ProfileText> profile = readProfile(fileName)) {
        if (profile->xwidth)
            xwidth = *profile->xwidth;
        if (profile->ywidth)
            ywidth = *profile->ywidth;
        // Optional: a profile without them has the mode off.
        standbytemp = profile->standbytemp;
        preheattime = profile->preheattime;
        startgcode = profile->startgcode;
        endgcode = profile->endgcode;
    }
    minmodely = float(ywidth.toInt() / 2);
    // The scanned model keeps its lowest Y on the new plate.
    const float belowModel = minmodely + modellowesty;
    if (std::isfinite(belowModel) && belowModel < minmodely)
        minmodely = belowModel;
}

void Converter::loadCache()
{
    const QString folder = configFolderPath();
    if (!folder.isEmpty()) {
        const QString path = folder + QLatin1String(cacheFileName);
        if (QFileInfo::exists(path)) {
            const std::optional<QStringList> lines = readStoreLines(path);
            for (const QString &line : lines.value_or(QStringList())) {
                if (auto value = valueAfter(line, QLatin1String(defaultKey)))
                    profilename = *value;
                else if (auto value = valueAfter(line, QLatin1String(lastfileKey)))
                    inputfile = *value;
            }
        } else {
            replaceFile(path, encoded(QLatin1String(defaultKey)
                                      + QLatin1String(defaultProfileFileName) + QLatin1Char('\n')));
        }
        // A deleted, unreadable or unsafe profile, or one without its plate lines, would leave
        // the plate size unset and cost every conversion its X/Y offset: use the default one.
        const std::optional<ProfileText> named = readProfile(profilename);
        if (!named || !named->xwidth || !named->ywidth)
            profilename = QLatin1String(defaultProfileFileName);
    }
    loadProfile(profilename);
}

bool Converter::saveCache(const QString &fileName, bool overwrite)
{
    const QString folder = configFolderPath();
    if (folder.isEmpty())
        return false;
    const QString path = folder + QLatin1String(cacheFileName);
    if (!overwrite && QFileInfo::exists(path))
        return true;
    // An unsafe name would be refused at the next start anyway (and a line feed in it would
    // break the file's lines), so store the profile that start would load.
    const QString current = overwrite && isSafeProfileName(fileName)
                                ? fileName
                                : QString(QLatin1String(defaultProfileFileName));
    return replaceFile(path, encoded(QLatin1String(defaultKey) + current + QLatin1Char('\n')
                                     + QLatin1String(lastfileKey) + inputfile));
}

bool Converter::writeProfile(bool current)
{
    const QString folder = configFolderPath();
    if (folder.isEmpty())
        return false;
    if (current) {
        if (!isSafeProfileName(profilename))
            return false;
        const QByteArray bytes = encoded(
            QLatin1String(xwidthKey) + xwidth + QLatin1Char('\n') + QLatin1String(ywidthKey) + ywidth
            + QLatin1Char('\n') + optionalLine(standbyKey, standbytemp) + optionalLine(preheatKey, preheattime)
            + QLatin1Char('\n') + QLatin1String(startMarker) + QLatin1Char('\n') + startgcode
            + QLatin1Char('\n') + QLatin1String(endMarker) + QLatin1Char('\n') + endgcode);
        // A file that loading would refuse is not written: the profile would be lost at the
        // next start.
        return storeLines(bytes) && replaceFile(folder + profilename, bytes);
    }
    const QString path = folder + QLatin1String(defaultProfileFileName);
    return QFileInfo::exists(path)
           || replaceFile(path, encoded(QLatin1String(defaultPlateLines) + defaultStartBlock()
                                        + defaultEndBlock()));
}

bool canLoadProfile(const QString &fileName)
{
    return readProfile(fileName).has_value();
}

std::optional<QStringList> missingPlateLines(const QString &fileName)
{
    const std::optional<ProfileText> profile = readProfile(fileName);
    if (!profile)
        return std::nullopt;
    QStringList missing;
    if (!profile->xwidth || !isWholePlateWidth(*profile->xwidth))
        missing << QLatin1String(xwidthKey);
    if (!profile->ywidth || !isWholePlateWidth(*profile->ywidth))
        missing << QLatin1String(ywidthKey);
    return missing;
}

QString Converter::defaultStartBlock()
{
    return QLatin1String(defaultStartText);
}

QString Converter::defaultEndBlock()
{
    return QLatin1String(defaultEndText);
}
