/*
 * Collects every notice that applies instead of ending at the first: missing temperatures, then
 * the plate, then what standbyRefusals adds.
 */
#include "frontend/inputcheck.h"

#include "core/record/converter.h"
#include "frontend/frontendtexts.h"
#include "frontend/standbycheck.h"
#include "profiles/profilerules.h"

#include <utility>

QStringList inputNotices(const Converter &record)
{
    // The pairs refer to the record's strings without copying them, so this table must not outlive
    // the record.
    const std::pair<const QString &, const QString &> temperatures[] = {
        {record.e0temp, frontendtexts::e0Label},
        {record.e1temp, frontendtexts::e1Label},
        {record.bedtemp, frontendtexts::bedLabel},
    };
    QStringList notices;
    for (const auto &[value, label] : temperatures) {
        // A typed 0 is not missing; only an empty text is.
        if (value.isEmpty())
            notices << frontendtexts::temperatureMissing.arg(label);
    }
    // Both widths keep the record's "not yet known" value until a profile has been loaded.
    const QString unknown = Converter::unknownValue();
    if (record.xwidth == unknown && record.ywidth == unknown)
        notices << frontendtexts::noProfileLoaded;
    else if (!isWholePlateWidth(record.xwidth) || !isWholePlateWidth(record.ywidth))
        notices << frontendtexts::plateNotWhole;
    return notices + standbyRefusals(record);
}
