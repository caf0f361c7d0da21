/*
 * Puts the plan outcome kept in the record into one sentence, with a part for each nozzle.
 */
#include "frontend/planreport.h"

#include "core/record/converter.h"
#include "frontend/frontendtexts.h"

#include <cmath>

namespace {

QString nozzleRests(const PlanOutcome &plan, int tool)
{
    const QString nozzle = QStringLiteral("T%1").arg(tool);
    // Use is tested before rests, so an unused nozzle is not reported as staying hot.
    if (!plan.used[tool])
        return frontendtexts::nozzleNeverPrints.arg(nozzle);
    const int rests = plan.rests[tool];
    if (rests == 0)
        return frontendtexts::nozzleStaysHot.arg(nozzle);
    return (rests == 1 ? frontendtexts::nozzleRestsOnce : frontendtexts::nozzleRests).arg(nozzle).arg(rests);
}

} // namespace

QString planReportLine(const Converter &record)
{
    const std::optional<PlanOutcome> &plan = record.result.plan;
    if (!plan)
        return QString();
    // Each arg call fills the lowest markers left, so the order of the calls must follow the
    // text's numbering.
    return frontendtexts::planReport.arg(plan->standby)
        .arg(nozzleRests(*plan, 0), nozzleRests(*plan, 1))
        .arg(std::llround(plan->changeWaits()));
}
