/*
 * Turns a record's temperatures and plate widths into notices: one for each empty temperature, in
 * the order E0, E1, bed, then at most one about the plate. An empty list means there is nothing to
 * report.
 */
#include "ui/inputcheck.h"

#include "core/converter.h"
#include "profiles/profilerules.h"
#include "ui/windowtexts.h"

#include <utility>

QStringList inputNotices(const Converter &record)
{
    const std::pair<const QString &, const QString &> temperatures[] = {
        {record.e0temp, windowtexts::e0Label},
        {record.e1temp, windowtexts::e1Label},
        {record.bedtemp, windowtexts::bedLabel},
    };
    QStringList notices;
    for (const auto &[value, label] : temperatures) {
        if (value.isEmpty())
            notices << windowtexts::temperatureMissing.arg(label);
    }
    // Both widths keep the record's "not yet known" value until a profile has been loaded.
    const QString unknown(QChar(0));
    // The marker is a one-character string, not an empty one, so an emptied width goes on to the
    // whole-number test.
    if (record.xwidth == unknown && record.ywidth == unknown)
        notices << windowtexts::noProfileLoaded;
    else if (!isWholePlateWidth(record.xwidth) || !isWholePlateWidth(record.ywidth))
        notices << windowtexts::plateNotWhole;
    return notices;
}
