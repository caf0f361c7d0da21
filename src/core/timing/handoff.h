#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>
#include <vector>

// Items handed from one thread to another through a queue of a few: the giver waits while the
// queue is full, the taker while it is empty. Items are swapped in and out, so their storage goes
// round between the two threads instead of being made anew.
template <typename Item>
class Handoff
{
public:
    explicit Handoff(size_t length) : length(length) {}

    // Queues `item` once there is room; `item` is then one that went round before, or a new one.
    void give(Item &item)
    {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [this] { return queued.size() < length; });
        queued.push_back(Item());
        std::swap(queued.back(), item);
        if (!spare.empty()) {
            std::swap(item, spare.back());
            spare.pop_back();
        }
        lock.unlock();
        changed.notify_all();
    }

    // The next item, in `item` (whose old one is kept to go round again); false once the queue
    // is empty and closed.
    bool take(Item &item)
    {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [this] { return closed || !queued.empty(); });
        if (queued.empty())
            return false;
        spare.push_back(Item());
        std::swap(spare.back(), item);
        std::swap(item, queued.front());
        queued.pop_front();
        lock.unlock();
        changed.notify_all();
        return true;
    }

    // Nothing more is given.
    void close()
    {
        {
            const std::lock_guard<std::mutex> lock(mutex);
            closed = true;
        }
        changed.notify_all();
    }

private:
    const size_t length;
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<Item> queued;
    std::vector<Item> spare;
    bool closed = false;
};
