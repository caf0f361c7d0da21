#pragma once

#include <QThread>

// The worker that runs conversions; there is exactly one, `mythread`.
class Mythread : public QThread
{
    Q_OBJECT
public:
    explicit Mythread(QObject *parent = nullptr);

signals:
    // `position` and `size`: the pass's read position and size as they stood when the code was
    // sent. A queued receiver handles the code later, when the conversion has moved on.
    void pleaseUpdateOutput(int cs, qint64 position, qint64 size);

protected:
    void run() override;
};

extern Mythread mythread;
