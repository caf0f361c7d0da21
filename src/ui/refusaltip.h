#pragma once

class QLineEdit;
class QString;

// A field that refuses a typed or pasted character says why in a tip at the field: `label`
// names the field, `rule` says what it takes. The tip stays while the field is edited and goes
// when the user leaves the field.
void explainRefusals(QLineEdit *field, const QString &label, const QString &rule);
