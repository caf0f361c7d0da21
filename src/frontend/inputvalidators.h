#pragma once

class QObject;
class QValidator;

// The validators of the main window's six inputs. The command line takes an option value only
// where the same validator would let the field hold it, and as the field would then hold it
// ("0,6" as 0.6), so both accept exactly the same texts, under every locale.
namespace inputvalidators {

QValidator *nozzleTemperature(QObject *parent); // 0 to 300, one object for E0 and E1
QValidator *bedTemperature(QObject *parent);    // 0 to 120
// A height with one decimal; a comma, as many keyboards type it, becomes the point.
QValidator *fanOnHeight(QObject *parent);
QValidator *fanSpeed(QObject *parent);          // 0 to 100, one object for both fan speeds
// Settings' plate widths: whole millimetres in plain digits, up to 9999. A 0 is typed on the
// way to other numbers, so it is refused only at Save.
QValidator *plateWidth(QObject *parent);
// Settings' temperature plan: the standby temperature, 0 to 300, and the preheat, 0 to 3600
// seconds, in plain digits; empty turns the mode off, or takes the default preheat.
QValidator *standbyTemperature(QObject *parent);
QValidator *preheatSeconds(QObject *parent);

} // namespace inputvalidators
