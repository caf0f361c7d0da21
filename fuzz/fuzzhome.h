#pragma once

#include <QByteArray>
#include <QString>

// What every fuzz target shares: a home of its own, with a documents folder, the program's
// configuration folder and a folder for sources, so a run never touches a real user's files.
namespace fuzzhome {

// Makes the home and the application object; call once from LLVMFuzzerInitialize.
void prepare(int *argc, char ***argv);
QString configFolder();
// A source path in the home's own folder for sources.
QString sourcePath(const QString &name);
// Writes the bytes, or stops the run: a fuzz input that never reaches the code finds nothing.
void writeOrDie(const QString &path, const QByteArray &bytes);
// Ends the run with a finding that the sanitizers cannot see on their own.
[[noreturn]] void finding(const char *what);

} // namespace fuzzhome
