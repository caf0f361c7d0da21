// The profile and cache files of the configuration folder, read as start-up and Settings read
// them. A profile that loads is written back as Save writes it and must load again to the same
// fields, but for the carriage returns of "\r\r\n" line ends (see withoutLineEndReturns).
#include "fuzzhome.h"

#include "core/converter.h"
#include "profiles/profilerules.h"

#include <QFile>
#include <QStringList>

#include <cstddef>
#include <cstdint>

namespace {

// Fields that no file can give, so a load that reads nothing is told apart from one that reads.
void markFields()
{
    converter.xwidth = converter.ywidth = QStringLiteral("unread");
    converter.startgcode = converter.endgcode = QStringLiteral("unread\n");
}

struct ProfileFields
{
    QString xwidth, ywidth, startgcode, endgcode;
};

ProfileFields fields()
{
    return {converter.xwidth, converter.ywidth, converter.startgcode, converter.endgcode};
}

// Carriage returns that end a line of a value (from a "\r\r\n" line end) are written before
// the line feed, and the last of them is read back as part of a CR LF line end: every save drops
// one, and a line left empty is dropped by the loader. Nothing else may change by saving.
QString withoutLineEndReturns(const QString &text)
{
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString &line : lines) {
        while (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    }
    lines.removeAll(QString());
    return lines.join(QLatin1Char('\n'));
}

bool sameButLineEndReturns(const ProfileFields &a, const ProfileFields &b)
{
    return withoutLineEndReturns(a.xwidth) == withoutLineEndReturns(b.xwidth)
           && withoutLineEndReturns(a.ywidth) == withoutLineEndReturns(b.ywidth)
           && withoutLineEndReturns(a.startgcode) == withoutLineEndReturns(b.startgcode)
           && withoutLineEndReturns(a.endgcode) == withoutLineEndReturns(b.endgcode);
}

ProfileFields saveAndLoad()
{
    converter.profilename = QStringLiteral("Fuzz.ini");
    converter.writeProfile(true);
    markFields();
    converter.loadProfile(QStringLiteral("Fuzz.ini"));
    return fields();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzzhome::prepare(argc, argv);
    converter.writeProfile(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), int(size));
    const QString folder = fuzzhome::configFolder();

    // The input as a profile, loaded, saved as Save writes it, and loaded again.
    fuzzhome::writeOrDie(folder + "Fuzz.ini", bytes);
    markFields();
    converter.loadProfile(QStringLiteral("Fuzz.ini"));
    if (converter.startgcode != QLatin1String("unread\n")) {
        const ProfileFields loaded = fields();
        const ProfileFields saved = saveAndLoad();
        if (!sameButLineEndReturns(loaded, saved))
            fuzzhome::finding("a saved profile loads to other fields");
    }

    // The input as the cache file: whatever it names, start-up ends on a profile inside the folder.
    fuzzhome::writeOrDie(folder + "ZV_CACHE", bytes);
    converter.profilename.clear();
    converter.loadCache();
    if (!isSafeProfileName(converter.profilename))
        fuzzhome::finding("the cache led to a profile name outside the folder");
    QFile cache(folder + "ZV_CACHE");
    if (!cache.open(QIODevice::ReadOnly) || cache.readAll() != bytes)
        fuzzhome::finding("reading the cache changed it");
    return 0;
}
