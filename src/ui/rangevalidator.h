#pragma once

#include <QIntValidator>

// An integer validator that refuses, while typing, any number above its top. Qt's own lets
// such a number stand as intermediate while it has no more digits than the top (350 for 300).
class Rangevalidator : public QIntValidator
{
public:
    Rangevalidator(int bottom, int top, QObject *parent);

    State validate(QString &input, int &pos) const override;
};
