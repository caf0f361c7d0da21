#include "frontend/resultnotices.h"

#include "core/converter.h"
#include "frontend/frontendtexts.h"

#include <QFileInfo>

QStringList resultNotices(const Converter &record)
{
    QStringList notices;
    if (record.result.sourceEndedEarly) {
        const QString name = QFileInfo(record.job.inputfile).fileName();
        notices << frontendtexts::sourceEndedEarly.arg(name.toHtmlEscaped());
    }
    return notices;
}
