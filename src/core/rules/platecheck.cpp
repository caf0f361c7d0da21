#include "core/rules/platecheck.h"

#include "core/record/conversioninputs.h"
#include "core/record/jobnumbers.h"
#include "core/rules/primingstripe.h"

#include <algorithm>
#include <limits>

namespace {

// Less than this beyond an edge reads as the edge itself in the warning's tenths of a millimetre.
constexpr float edgeTolerance = 0.05f;

struct Reach
{
    void include(float v)
    {
        from = std::min(from, v);
        to = std::max(to, v);
    }

    void include(const AxisRange &range)
    {
        if (range.isEmpty()) // the job measured nothing on that axis
            return;
        include(range.minimum);
        include(range.maximum);
    }

    PlateReach::Axis against(float plate) const
    {
        if (from > to) // nothing reached on this axis
            return {0, 0, false};
        return {from, to, from < -edgeTolerance || to > plate + edgeTolerance};
    }

    float from = std::numeric_limits<float>::infinity();
    float to = -std::numeric_limits<float>::infinity();
};

void includeStripe(const PrimingStripe &stripe, Reach &x, Reach &y)
{
    x.include(float(stripe.fromX));
    x.include(float(stripe.toX));
    y.include(stripe.y);
}

} // namespace

PlateReach plateReach(const ModelExtent &extent, const ConversionInputs &job)
{
    Reach x;
    Reach y;
    x.include(extent.x);
    y.include(extent.y);
    if (heatedForPrinting(job.e0temp))
        includeStripe(t0Stripe(job), x, y);
    if (heatedForPrinting(job.e1temp))
        includeStripe(t1Stripe(job), x, y);
    return {x.against(float(job.xwidth.toInt())), y.against(float(job.ywidth.toInt()))};
}
