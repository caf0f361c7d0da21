#pragma once

#include "core/job/progresscodes.h"

#include <QString>
#include <QStringList>

// What a run tells the user, on standard error: the paragraphs the window's message pane would
// show, as the pane shows them but in plain text; a progress bar while a file converts, when
// standard error is a terminal; and one line per file naming its output.
class Report
{
public:
    explicit Report(bool quiet);

    // Scan reports and start-up messages. A quiet run keeps only the notices among them.
    void paragraphs(const QStringList &paragraphs);
    // Why a file is not converted; shown also in a quiet run.
    void notices(const QStringList &paragraphs);
    void usageError(const QString &text);

    void progress(ProgressCode code, qint64 position, qint64 size);
    // The result line, the facts of the file written (the printer's time, what the temperature
    // plan did) and what the user should know about it; a quiet run shows the result line only
    // when there is something to know, and never the facts.
    void converted(const QString &source, const QString &output, const QStringList &facts,
                   const QStringList &notices);
    void notConverted(const QString &source);

private:
    void writeLine(const QString &line);
    void showBar(int percent);
    void showProgressLine(const QString &text);
    void clearBar();

    bool quiet;
    bool terminal;
    QString progressLine; // what stands on the terminal's last line, empty when nothing
    bool creating = false; // the second pass of the file is running
};
