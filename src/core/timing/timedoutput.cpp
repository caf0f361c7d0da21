#include "core/timing/timedoutput.h"

#include "core/timing/timemodel.h"

#include <system_error>

namespace {

// Blocks written but not yet read, besides the one being read, each as large as the
// writer's (a megabyte).
constexpr size_t queueLength = 1;

} // namespace

TimedOutput::TimedOutput(QIODevice &output, TimeModel &model, bool ownThread)
    : output(output)
    , model(model)
{
    open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    if (ownThread) {
        try {
            reader = std::thread(&TimedOutput::readOn, this);
        } catch (const std::system_error &) {
            // read on the writer's thread
        }
    }
}

TimedOutput::~TimedOutput()
{
    finish();
}

void TimedOutput::finish()
{
    if (!reader.joinable())
        return;
    {
        const std::lock_guard<std::mutex> lock(mutex);
        finished = true;
    }
    changed.notify_all();
    reader.join();
}

qint64 TimedOutput::writeData(const char *data, qint64 size)
{
    const qint64 written = output.write(data, size);
    if (written != size) {
        setErrorString(output.errorString());
        return -1;
    }
    if (!reader.joinable()) {
        model.read(std::string_view(data, size_t(size)));
        return size;
    }
    std::unique_lock<std::mutex> lock(mutex);
    changed.wait(lock, [this] { return queued.size() < queueLength; });
    std::vector<char> block;
    if (!spare.empty()) {
        block.swap(spare.back());
        spare.pop_back();
    }
    lock.unlock();
    block.assign(data, data + size);
    lock.lock();
    queued.push_back(std::move(block));
    lock.unlock();
    changed.notify_all();
    return size;
}

void TimedOutput::readOn()
{
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
        changed.wait(lock, [this] { return finished || !queued.empty(); });
        if (queued.empty())
            return;
        std::vector<char> block;
        block.swap(queued.front());
        queued.pop_front();
        lock.unlock();
        changed.notify_all();
        model.read(std::string_view(block.data(), block.size()));
        lock.lock();
        spare.push_back(std::move(block));
    }
}
