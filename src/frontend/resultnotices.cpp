/*
 * Turns the record of a conversion into sentences for the user. resultNotices() names an early end
 * of the source first and then the axes that leave the plate, and its list is empty when neither
 * applies. cannotWriteNotices() starts with a general notice and adds the file when the result
 * names one. The two lock notices need no record, just the lock file's path.
 */
#include "frontend/resultnotices.h"

#include "core/record/converter.h"
#include "core/rules/platecheck.h"
#include "core/job/worklock.h"
#include "frontend/frontendtexts.h"

#include <QFileInfo>

namespace {

// Tenths of a millimetre; an end just short of 0 that rounds to it reads as 0.0, not -0.0.
QString millimetres(float value)
{
    // A value of -0.04 becomes "-0.0" and loses its sign, while -0.06 becomes "-0.1" and keeps it.
    const QString text = QString::number(value, 'f', 1);
    return text == QLatin1String("-0.0") ? text.mid(1) : text;
}

QString axisReach(const QString &axis, const PlateReach::Axis &reach)
{
    return frontendtexts::plateAxisReach.arg(axis, millimetres(reach.from), millimetres(reach.to));
}

// The output is written all the same: some printers travel beyond their nominal plate.
QString plateNotice(const ConversionResult &result, const ConversionInputs &job)
{
    const PlateReach reach = plateReach(result.extent, job);
    QStringList axes;
    if (reach.x.leavesPlate)
        axes << axisReach(QStringLiteral("X"), reach.x);
    if (reach.y.leavesPlate)
        axes << axisReach(QStringLiteral("Y"), reach.y);
    if (axes.isEmpty())
        return QString();
    return frontendtexts::printLeavesPlate.arg(job.xwidth, job.ywidth,
                                               axes.join(frontendtexts::plateAxesJoined));
}

} // namespace

QStringList resultNotices(const Converter &record)
{
    QStringList notices;
    if (record.result.sourceEndedEarly) {
        const QString name = QFileInfo(record.job.inputfile).fileName();
        // Escaped so that an angle bracket or ampersand in the name is not taken for markup.
        notices << frontendtexts::sourceEndedEarly.arg(name.toHtmlEscaped());
    }
    const QString plate = plateNotice(record.result, record.job);
    if (!plate.isEmpty())
        notices << plate;
    return notices;
}

QStringList cannotWriteNotices(const Converter &record)
{
    QStringList notices{frontendtexts::cannotCreateFile};
    const ConversionResult &result = record.result;
    // Both values go into one arg() call, which fills the places in a single pass: a "%2" within
    // the file name stays as it is.
    if (!result.unwrittenFile.isEmpty())
        notices << frontendtexts::unwrittenFile.arg(result.unwrittenFile, result.writeError);
    return notices;
}

QString unjudgedLockNotice()
{
    return frontendtexts::lockUnjudged.arg(lockFilePath().toHtmlEscaped());
}

QString lockGivenUpNotice()
{
    return frontendtexts::lockGivenUp.arg(lockFilePath().toHtmlEscaped());
}
