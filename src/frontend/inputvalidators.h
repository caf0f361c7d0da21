#pragma once

class QObject;
class QValidator;

// The validators of the main window's six inputs. The command line takes an option value only
// where the same validator would let the field hold it, so both accept exactly the same texts,
// under every locale.
namespace inputvalidators {

QValidator *nozzleTemperature(QObject *parent); // 0 to 300, one object for E0 and E1
QValidator *bedTemperature(QObject *parent);    // 0 to 120
QValidator *fanOnHeight(QObject *parent);       // a height with one decimal
// The window's height field: the same, with a typed comma turned into the point.
QValidator *fanOnHeightWithComma(QObject *parent);
QValidator *fanSpeed(QObject *parent);          // 0 to 100, one object for both fan speeds
// Settings' plate widths: whole millimetres in plain digits, up to 9999. A 0 is typed on the
// way to other numbers, so it is refused only at Save.
QValidator *plateWidth(QObject *parent);

} // namespace inputvalidators
