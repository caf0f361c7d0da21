/*
 * Reads profile and cache files into lines and profile fields, and writes text back as encoded
 * bytes. Reading a profile passes a name check, a plain-file check, a bounded read and decoding
 * before the lines are parsed, and a refusal by one of these checks yields nullopt. encoded() and
 * storeLines() set up their streams through the same filetext call, so both directions agree.
 * Nothing is cached: canLoadProfile() and missingPlateLines() read the file anew.
 */
#include "core/platform/filetext.h"
#include "core/record/configfolder.h"
#include "profiles/profilerules.h"
#include "profiles/profilestore.h"
#include "profiles/profiletexts.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>
#include <QTextStream>

#include <optional>

using namespace profiletexts;

namespace profilestore {
namespace {

// Profile and cache files are a few hundred bytes. Anything far larger is not one of ours,
// and reading it whole would let a stray file fill the memory at start-up.
constexpr qint64 maxStoreFileSize = 1024 * 1024;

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
        // Once a block has begun, lines with these keys are block text, not settings. For single
        // values the last matching line wins, while heater lines pile up.
        if (section == Section::None) {
            if (auto value = valueAfter(line, QLatin1String(standbyKey)))
                profile.standbytemp = *value;
            if (auto value = valueAfter(line, QLatin1String(preheatKey)))
                profile.preheattime = *value;
            // Exact match: "On", or "on" with a trailing blank, leaves it off.
            if (auto value = valueAfter(line, QLatin1String(remainingTimeKey)))
                profile.remainingtime = *value == QLatin1String(remainingTimeOn);
            for (const char *key : {nozzleHeatingKey, nozzleCoolingKey, bedHeatingKey, bedCoolingKey}) {
                if (line.startsWith(QLatin1String(key)))
                    profile.heaterlines += line + QLatin1Char('\n');
            }
        }
        // Markers match by prefix and are not stored; a repeated one reopens its block and adds to
        // it. Empty lines are dropped, so "G28", "", "G1" comes back as two lines.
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

} // namespace

std::optional<QString> valueAfter(const QString &line, QLatin1String key)
{
    if (!line.startsWith(key))
        return std::nullopt;
    // A line holding just the key gives an empty string, not nullopt, so "Xwidth:" differs from
    // having no such line.
    return line.mid(key.size());
}

std::optional<QStringList> storeLines(const QByteArray &bytes)
{
    if (bytes.size() > maxStoreFileSize)
        return std::nullopt;
    QTextStream in(bytes);
    filetext::use(in);
    QStringList lines;
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (line.contains(QChar(0)))
            return std::nullopt;
        lines.append(line);
    }
    return lines;
}

std::optional<QStringList> readStoreLines(const QString &path)
{
    // A folder, a device or a pipe under the name would fail or never end.
    if (!QFileInfo(path).isFile())
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // One byte past the bound is enough for storeLines() to tell: a larger file arrives as 1048577
    // bytes and is refused, while exactly 1048576 passes.
    return storeLines(file.read(maxStoreFileSize + 1));
}

std::optional<ProfileText> readProfile(const QString &fileName)
{
    const QString folder = configFolderPath();
    // With an empty folder the path below would be relative to the working directory.
    if (folder.isEmpty() || !isSafeProfileName(fileName))
        return std::nullopt;
    const std::optional<QStringList> lines = readStoreLines(folder + fileName);
    if (!lines)
        return std::nullopt;
    return parseProfile(*lines);
}

QByteArray encoded(const QString &text)
{
    QByteArray bytes;
    QTextStream out(&bytes, QIODevice::WriteOnly);
    filetext::use(out);
    out << text;
    // The stream buffers its output, so bytes may be incomplete until this flush.
    out.flush();
    return bytes;
}

bool replaceFile(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(bytes);
    // QSaveFile misses an error that only shows when its buffer is flushed inside commit().
    if (!file.flush())
        file.cancelWriting();
    // After cancelWriting() this returns false and the earlier file stays.
    return file.commit();
}

} // namespace profilestore

bool canLoadProfile(const QString &fileName)
{
    return profilestore::readProfile(fileName).has_value();
}

std::optional<QStringList> missingPlateLines(const QString &fileName)
{
    const std::optional<profilestore::ProfileText> profile = profilestore::readProfile(fileName);
    if (!profile)
        return std::nullopt;
    QStringList missing;
    // A missing line and an unusable value count alike: "Xwidth:0" and "Xwidth:40.5" both report
    // the key. An empty list means both widths are usable.
    if (!profile->xwidth || !isWholePlateWidth(*profile->xwidth))
        missing << QLatin1String(xwidthKey);
    if (!profile->ywidth || !isWholePlateWidth(*profile->ywidth))
        missing << QLatin1String(ywidthKey);
    return missing;
}
