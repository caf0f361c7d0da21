#pragma once

#include <QStringList>

class Converter;

// The notices that follow the result line of a finished conversion, in the pane and in
// zelvatrin-cli alike: what the user should know about the file that was written.
QStringList resultNotices(const Converter &record);
// What the pane and zelvatrin-cli say when a conversion stops with code 3: the notice, then
// the file and the system's reason when the conversion named them.
QStringList cannotWriteNotices(const Converter &record);
// What the pane and zelvatrin-cli say of a lock that cannot be judged: which file to delete
// while the conversion waits for it, and when it gave up.
QString unjudgedLockNotice();
QString lockGivenUpNotice();
