#pragma once

// Sizes follow the screen's scale, as the user set it (125 %, 150 %): a 150 % screen gets 1.5,
// not the 2 that rounding would make of it. Qt reads this only while no application object
// exists.
void followScreenScale();
