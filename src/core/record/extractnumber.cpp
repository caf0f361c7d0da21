/*
 * Cuts the first run of number bytes out of a text, without checking that the run forms a valid
 * number.
 */
#include "core/record/converter.h"
#include "core/numbers/numberrun.h"

#include <QByteArray>

std::pair<const char *, const char *> numberRun(const char *begin, const char *end)
{
    const char *p = begin;
    // A zero byte ahead of the run stops the search, so the range returned is empty.
    while (p != end && *p != '\0' && !isNumberByte(*p))
        ++p;
    const char *runBegin = p;
    while (p != end && isNumberByte(*p))
        ++p;
    return {runBegin, p};
}

// Characters outside Latin-1 become '?', which is never part of a number.
QString Converter::extractNumber(QString text)
{
    // The run points into this array, which must live until the result is copied out.
    const QByteArray bytes = text.toLatin1();
    const std::pair<const char *, const char *> run = numberRun(bytes.constData(), bytes.constData() + bytes.size());
    return QString::fromLatin1(run.first, int(run.second - run.first));
}
