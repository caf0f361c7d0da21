#pragma once

// What a conversion found out beyond the file it wrote. The worker writes it before it sends
// code 2, so whoever handles that code reads this conversion's result.
struct ConversionResult
{
    // The source ran out before the print's end line: it may have been cut short.
    bool sourceEndedEarly = false;
};
