#include "profiles/profilerules.h"

#include <QFile>
#include <QStringList>

#include <algorithm>

namespace {

// Longest file name that Windows (in characters) and Linux (in bytes) accept.
constexpr int maxFileNameLength = 255;

bool isRefusedCharacter(QChar c)
{
    return c.unicode() < 0x20 || QStringLiteral("/\\<>:\"|?*").contains(c);
}

// Windows opens a device for these names, whatever follows the first dot ("CON.ini", "nul.ini").
bool isWindowsDeviceName(const QString &fileName)
{
    static const QStringList devices = [] {
        QStringList names{QStringLiteral("CON"), QStringLiteral("PRN"), QStringLiteral("AUX"),
                          QStringLiteral("NUL")};
        for (const QString &digit : QStringList{"0", "1", "2", "3", "4", "5", "6", "7", "8", "9",
                                                QStringLiteral("\u00B9"), QStringLiteral("\u00B2"),
                                                QStringLiteral("\u00B3")})
            names << QStringLiteral("COM") + digit << QStringLiteral("LPT") + digit;
        return names;
    }();
    QString base = fileName.section(QLatin1Char('.'), 0, 0);
    while (base.endsWith(QLatin1Char(' ')))
        base.chop(1);
    return devices.contains(base, Qt::CaseInsensitive);
}

} // namespace

bool isSafeProfileName(const QString &fileName)
{
    if (fileName.isEmpty())
        return false;
    // Windows drops trailing dots and blanks, so another file would be opened; this also
    // refuses "." and "..".
    if (fileName.endsWith(QLatin1Char('.')) || fileName.endsWith(QLatin1Char(' ')))
        return false;
    if (fileName.size() > maxFileNameLength || QFile::encodeName(fileName).size() > maxFileNameLength)
        return false;
    // No separator, drive colon or other refused character: the name stays inside the folder.
    if (std::any_of(fileName.begin(), fileName.end(), isRefusedCharacter))
        return false;
    return !isWindowsDeviceName(fileName);
}

bool isWholePlateWidth(const QString &width)
{
    // Digits alone: toInt would also take blanks around the number and a sign.
    const bool digitsOnly = !width.isEmpty() && std::all_of(width.begin(), width.end(), [](QChar c) {
        return c >= QLatin1Char('0') && c <= QLatin1Char('9');
    });
    bool inRange = false;
    const int value = width.toInt(&inRange);
    return digitsOnly && inRange && value > 0;
}
