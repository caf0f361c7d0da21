#pragma once

#include "core/numbers/numbertext.h"
#include "core/record/converter.h"

#include <QRegularExpression>
#include <QString>

// The move rule written plainly on QString, word by word as the rule reads, to hold the fast
// path to it: split at the first and last ';', then X, Y, Z, A and B in turn, each read after
// its first letter in the command as the words before it left it, every copy replaced. For
// lines without tool changes (both references 0) on a 400 x 300 plate.
inline QString plainMoveRule(const QString &line)
{
    QString command = line.section(QLatin1Char(';'), 0, 0);
    const QString comment = line.contains(QLatin1Char(';')) ? line.section(QLatin1Char(';'), -1) : line;
    const int halfPlate[2] = {200, 150};
    for (QChar letter : QStringLiteral("XYZAB")) {
        if (!command.contains(letter))
            continue;
        const QString after = command.mid(command.indexOf(letter) + 1);
        const bool extruder = letter == QLatin1Char('A') || letter == QLatin1Char('B');
        const QString text = extruder ? Converter::extractNumber(after) : after.section(QLatin1Char(' '), 0, 0);
        if (extruder && !text.contains(QRegularExpression(QStringLiteral("[0-9]"))))
            continue; // no number of its own: the word stays as it is
        if (size_t(text.size()) > longestNumberText)
            continue; // damaged text, which stays as it is too
        const float value = text.toFloat();
        if (letter == QLatin1Char('X') || letter == QLatin1Char('Y')) {
            const float plate = halfPlate[letter == QLatin1Char('Y')] + value;
            command.replace(letter + text, letter + QString::number(plate, 'f', 3));
        } else if (extruder) {
            command.replace(letter + text, QLatin1Char('E') + QString::number(double(value) - 0.0, 'f', 5));
        }
    }
    return command + QLatin1Char(';') + comment;
}
