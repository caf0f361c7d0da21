#include "preview/movecolours.h"

#include "preview/machinestate.h"

namespace movecolours {

Code extrusionCode(int tool)
{
    return tool == MachineState::startTool ? StartTool : tool == 1 ? Tool1 : Tool0;
}

Code resolved(uchar code, int startTool)
{
    if (code == StartTool)
        return startTool == 1 ? Tool1 : Tool0;
    return code < CodeCount ? Code(code) : Empty; // codes above the table would be foreign paint
}

Palette palette(bool faded, const bool (&tooCoolTools)[2])
{
    Palette colours{};
    // Too cool goes before the tool's own colour, and StartTool below takes over whichever T0 got.
    for (int t = 0; t < 2; ++t)
        colours.colour[Tool0 + t] = tooCoolTools[t] ? (faded ? fadedTooCool : tooCool) : faded ? fadedTool[t] : tool[t];
    colours.colour[StartTool] = colours.colour[Tool0];
    colours.colour[OffPlate] = faded ? fadedOffPlate : offPlate;
    colours.colour[Travel] = travel;
    colours.colour[Cold] = faded ? fadedCold : cold;
    return colours;
}

} // namespace movecolours
