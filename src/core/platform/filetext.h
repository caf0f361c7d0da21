#pragma once

#include <QByteArray>
#include <QString>

class QTextStream;

// The 8-bit encoding of the text in the program's files (sources, outputs, profiles and the
// cache): the system locale's, except on Windows, whose locale encoding is a code page that
// lacks most of the world's letters; there it is UTF-8, as the locale's is on Linux, so that a
// profile or an output holds the same bytes on every system.
namespace filetext {

QString decoded(const char *bytes, int size);
// Up to the first zero byte, as Qt's own conversions of a byte array read it.
QString decoded(const QByteArray &bytes);
QByteArray encoded(const QString &text);
// Lets `stream` read and write in that encoding; a byte-order mark still chooses its own.
void use(QTextStream &stream);

} // namespace filetext
