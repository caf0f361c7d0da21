#include "frontend/resultnotices.h"

#include "core/converter.h"
#include "core/platecheck.h"
#include "frontend/frontendtexts.h"

#include <QFileInfo>

namespace {

QString axisReach(const QString &axis, const PlateReach::Axis &reach)
{
    return frontendtexts::plateAxisReach.arg(axis, QString::number(reach.from, 'f', 1),
                                             QString::number(reach.to, 'f', 1));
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
        notices << frontendtexts::sourceEndedEarly.arg(name.toHtmlEscaped());
    }
    const QString plate = plateNotice(record.result, record.job);
    if (!plate.isEmpty())
        notices << plate;
    return notices;
}
