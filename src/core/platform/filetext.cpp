#include "core/platform/filetext.h"

#include <QTextStream>

namespace filetext {

#ifdef Q_OS_WIN

QString decoded(const char *bytes, int size)
{
    return QString::fromUtf8(bytes, size);
}

QString decoded(const QByteArray &bytes)
{
    return QString::fromUtf8(bytes);
}

QByteArray encoded(const QString &text)
{
    return text.toUtf8();
}

void use(QTextStream &stream)
{
    stream.setCodec("UTF-8");
}

#else

QString decoded(const char *bytes, int size)
{
    return QString::fromLocal8Bit(bytes, size);
}

QString decoded(const QByteArray &bytes)
{
    return QString::fromLocal8Bit(bytes);
}

QByteArray encoded(const QString &text)
{
    return text.toLocal8Bit();
}

// A stream reads and writes in the locale's encoding by itself.
void use(QTextStream &) {}

#endif

} // namespace filetext
