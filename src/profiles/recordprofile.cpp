#include "core/record/configfolder.h"
#include "core/record/converter.h"
#include "profiles/profilerules.h"
#include "profiles/profilestore.h"
#include "profiles/profiletexts.h"

#include <QFileInfo>
#include <QStringList>

#include <cmath>
#include <optional>

// The record's profile operations: what goes from the store's files into the record and back.

using namespace profiletexts;
using namespace profilestore;

namespace {

// A line that a profile without the value leaves out, so it stays as older versions wrote it.
QString optionalLine(const char *key, const QString &value)
{
    return value.isEmpty() ? QString() : QLatin1String(key) + value + QLatin1Char('\n');
}

// The rates of the heater lines; a rate that is no number above 0 keeps its default.
HeaterRates heaterRatesOf(const QString &lines)
{
    HeaterRates rates;
    const std::pair<const char *, double HeaterRates::*> keys[] = {{nozzleHeatingKey, &HeaterRates::nozzleHeating},
                                                                   {nozzleCoolingKey, &HeaterRates::nozzleCooling},
                                                                   {bedHeatingKey, &HeaterRates::bedHeating},
                                                                   {bedCoolingKey, &HeaterRates::bedCooling}};
    for (const QString &line : lines.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        for (const auto &[key, rate] : keys) {
            bool number = false;
            const double value = valueAfter(line, QLatin1String(key)).value_or(QString()).toDouble(&number);
            if (number && value > 0 && std::isfinite(value))
                rates.*rate = value;
        }
    }
    return rates;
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
        remainingtime = profile->remainingtime;
        heaterlines = profile->heaterlines;
        heaterrates = heaterRatesOf(heaterlines);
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
            + optionalLine(remainingTimeKey, remainingtime ? QLatin1String(remainingTimeOn) : QString()) + heaterlines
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

QString Converter::defaultStartBlock()
{
    return QLatin1String(defaultStartText);
}

QString Converter::defaultEndBlock()
{
    return QLatin1String(defaultEndText);
}
