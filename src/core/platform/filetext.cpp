#include "core/platform/filetext.h"

#include <QTextStream>

namespace filetext {

QString decoded(const char *bytes, int size)
{
#ifdef Q_OS_WIN
    return QString::fromUtf8(bytes, size);
#else
    return QString::fromLocal8Bit(bytes, size);
#endif
}

QString decoded(const QByteArray &bytes)
{
#ifdef Q_OS_WIN
    return QString::fromUtf8(bytes);
#else
    return QString::fromLocal8Bit(bytes);
#endif
}

QByteArray encoded(const QString &text)
{
#ifdef Q_OS_WIN
    return text.toUtf8();
#else
    return text.toLocal8Bit();
#endif
}

// A stream elsewhere reads and writes in the locale's encoding by itself.
void use([[maybe_unused]] QTextStream &stream)
{
#ifdef Q_OS_WIN
    stream.setCodec("UTF-8");
#endif
}

} // namespace filetext
