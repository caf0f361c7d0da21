#pragma once

#include <QFile>
#include <QString>

class SaveFolder;

// A new file in a save folder, written through `file`; removed again unless it was committed.
class SaveDraft
{
public:
    SaveDraft() = default;
    SaveDraft(const SaveDraft &) = delete;
    SaveDraft &operator=(const SaveDraft &) = delete;
    ~SaveDraft();

    QFile file;

private:
    friend class SaveFolder;
    SaveFolder *folder = nullptr;
    QString name; // in the folder; empty while the file has none
};

// The folder a file is saved into, opened once, so that no name looked up later can be
// redirected by a link put there meanwhile: a draft is made in it without a name where the
// system can, else under the spare name or a fresh one made from it, and only where no file has
// that name (never through a link); a complete draft takes the file's name by a rename within
// the folder, which replaces a name, never what a link there leads to. Where the system has no
// calls relative to a folder (Windows, or ZV_PORTABLE_FALLBACKS), the same steps go by path.
class SaveFolder
{
public:
    // What stands at the file's name now, not followed through a link. Shortcut: a shortcut
    // that Windows shows under the name, whatever stands there. HeldOpen: a file that another
    // program has open and will not let be replaced (Windows).
    enum class Standing { Nothing, Link, Shortcut, Folder, ReadOnlyFile, HeldOpen, File };

    // `path`: the file to save. `spareName`: where a draft may have to be named first, a name in
    // the same folder that the next save recognises as a leftover of its own.
    SaveFolder(const QString &path, const QString &spareName);
    ~SaveFolder();
    SaveFolder(const SaveFolder &) = delete;
    SaveFolder &operator=(const SaveFolder &) = delete;

    // False with the system's reason when the folder cannot be opened.
    bool open(QString &reason);
    Standing standing() const;
    // Whether the file's name is `other` under another name (a hard link, another spelling).
    bool holds(const QString &other) const;
    // Opens a new draft; false with the system's reason when none can be made.
    bool create(SaveDraft &draft, QString &reason);
    // Gives the complete draft the file's name, once it is on the disk; false with the system's
    // reason (the draft is then removed).
    bool commit(SaveDraft &draft, QString &reason);
    // Closes the draft and removes it.
    void discard(SaveDraft &draft);

    const QString &path() const { return filePath; }

    // How much longer than the spare name a fresh name made from it is: a point and six letters.
    static constexpr int freshEnding = 7;
    // Whether `entry` is a name a draft of a save with `spareName` may have had.
    static bool isFreshNameOf(const QString &entry, const QString &spareName);

private:
    QString draftPath(const QString &name) const;

    const QString filePath;
    const QString folderPath;
    const QString fileName;
    const QString spareName;
    int folder = -1; // the open folder, where the system has calls relative to it
};
