/*
 * Runs renderPreview on a worker thread and brings the result back by a queued call to done(),
 * which joins the thread, then launches the waiting request or emits the result.
 */
#include "ui/previewjob.h"

#include <QMetaObject>

PreviewJob::~PreviewJob()
{
    // The thread's last word is a queued call to this object, which goes with it.
    if (thread.joinable()) {
        progress->cancelled = true;
        thread.join();
    }
}

void PreviewJob::start(const PreviewRequest &request)
{
    if (!thread.joinable()) {
        launch(request);
        return;
    }
    // Only one request waits: with A running, B and then C leave C.
    pending = request;
    progress->cancelled = true;
}

double PreviewJob::fraction() const
{
    if (!progress)
        return 0;
    const qint64 total = progress->bytesToRead;
    return total > 0 ? std::min(1.0, double(progress->bytesRead) / double(total)) : 0;
}

void PreviewJob::launch(const PreviewRequest &request)
{
    progress = std::make_unique<PreviewProgress>();
    thread = std::thread([this, request, shared = progress.get()] {
        const PreviewResult result = renderPreview(request, shared);
        // Queued, because done() joins this thread and would otherwise wait for itself.
        QMetaObject::invokeMethod(this, [this, result] { done(result); }, Qt::QueuedConnection);
    });
}

void PreviewJob::done(const PreviewResult &result)
{
    thread.join();
    if (pending) {
        const PreviewRequest next = *pending;
        pending.reset();
        launch(next);
        return;
    }
    emit finished(result);
}
