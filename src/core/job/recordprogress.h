#pragma once

#include "core/job/conversionprogress.h"

class Converter;

// Progress into the job record and out as the worker's signal, which carries the position and
// size that go with each code: what the window and the command-line tool read.
class RecordProgress : public ConversionProgress
{
public:
    explicit RecordProgress(Converter &record);

    void passStarted(qint64 size) override;
    void reachedPosition(qint64 offset) override;
    void passDone() override;
    void finished(const ConversionResult &result) override;
    void cannotWrite(const QString &path, const QString &reason) override;
    void writingTo(const QString &path) override;
    void report(ProgressCode code) override;

private:
    void send(ProgressCode code, qint64 position, qint64 size);

    Converter &record;
    qint64 passSize = 0;
};
