// The profile and cache files of the configuration folder, read as start-up and Settings read
// them. A profile that loads is written back as Save writes it and must load again to the same
// fields, but for the carriage returns of "\r\r\n" line ends (see withoutLineEndReturns) and
// plate lines inside the blocks (see plateAfterSave).
#include "fuzzhome.h"

#include "core/record/converter.h"
#include "profiles/profilerules.h"

#include <QFile>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <cstdio>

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

// Save writes the plate lines first and the End block last, and the plate line read last wins;
// so a plate line inside a block decides what a saved profile loads, the End block's before the
// Start block's. (A file whose End block came before its Start block loaded the other one.)
QString plateAfterSave(const QString &value, const ProfileFields &loaded, QLatin1String key)
{
    for (const QString &block : {loaded.endgcode, loaded.startgcode}) {
        const QStringList lines = block.split(QLatin1Char('\n'));
        for (auto line = lines.crbegin(); line != lines.crend(); ++line) {
            if (line->startsWith(key))
                return line->mid(key.size());
        }
    }
    return value;
}

bool sameButLineEndReturns(const QString &a, const QString &b)
{
    return withoutLineEndReturns(a) == withoutLineEndReturns(b);
}

bool loadsAsSaved(const ProfileFields &loaded, const ProfileFields &saved)
{
    return sameButLineEndReturns(plateAfterSave(loaded.xwidth, loaded, QLatin1String("Xwidth:")), saved.xwidth)
           && sameButLineEndReturns(plateAfterSave(loaded.ywidth, loaded, QLatin1String("Ywidth:")), saved.ywidth)
           && sameButLineEndReturns(loaded.startgcode, saved.startgcode)
           && sameButLineEndReturns(loaded.endgcode, saved.endgcode);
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
        if (!loadsAsSaved(loaded, saved)) {
            const auto show = [](const char *name, const QString &before, const QString &after) {
                if (before != after)
                    std::fprintf(stderr, "%s loaded: %s\n%s saved:  %s\n", name, qUtf8Printable(before), name,
                                 qUtf8Printable(after));
            };
            show("xwidth", loaded.xwidth, saved.xwidth);
            show("ywidth", loaded.ywidth, saved.ywidth);
            show("startgcode", loaded.startgcode, saved.startgcode);
            show("endgcode", loaded.endgcode, saved.endgcode);
            fuzzhome::finding("a saved profile loads to other fields");
        }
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
