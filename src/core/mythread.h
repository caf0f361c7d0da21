#pragma once

#include <QThread>

// The worker that runs conversions; there is exactly one, `mythread`.
class Mythread : public QThread
{
    Q_OBJECT
public:
    explicit Mythread(QObject *parent = nullptr);

signals:
    void pleaseUpdateOutput(int cs);

protected:
    void run() override;
};

extern Mythread mythread;
