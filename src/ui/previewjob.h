#pragma once

#include "preview/previewrenderer.h"

#include <QObject>

#include <memory>
#include <optional>
#include <thread>

// Makes one picture at a time on a thread of its own. A request made while one is drawn
// stops that one and follows it; only the latest picture is handed out.
class PreviewJob : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    ~PreviewJob() override;

    void start(const PreviewRequest &request);
    // How far the running picture's reading is, 0 to 1.
    double fraction() const;

signals:
    void finished(const PreviewResult &result);

private:
    void launch(const PreviewRequest &request);
    void done(const PreviewResult &result);

    std::thread thread;
    std::unique_ptr<PreviewProgress> progress;
    std::optional<PreviewRequest> pending;
};
