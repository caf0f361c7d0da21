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

Palette palette(bool faded)
{
    Palette colours{};
    colours.colour[Tool0] = faded ? fadedTool[0] : tool[0];
    colours.colour[Tool1] = faded ? fadedTool[1] : tool[1];
    colours.colour[StartTool] = colours.colour[Tool0];
    colours.colour[OffPlate] = faded ? fadedOffPlate : offPlate;
    colours.colour[Travel] = travel;
    return colours;
}

} // namespace movecolours
