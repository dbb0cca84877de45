/*
 * Two queues under one mutex carry jobs to the worker threads and their steps back, and a
 * non-blocking pipe wakes the loop.
 */
#include "tools/localserver/hashworkers.h"

#include <fcntl.h>
#include <unistd.h>

namespace localserver {

HashWorkers::HashWorkers(int threads) {
    if (::pipe2(m_wake, O_NONBLOCK | O_CLOEXEC) < 0) m_wake[0] = m_wake[1] = -1;
    for (int i = 0; i < threads; ++i)
        m_threads.emplace_back([this] { work(); });
}

HashWorkers::~HashWorkers() {
    {
        std::lock_guard lock(m_mutex);
        m_quit = true;
    }
    m_ready.notify_all();
    // Joined before the pipe is closed, since a worker finishing its job still writes to it.
    for (std::thread& t : m_threads)
        t.join();
    for (int fd : m_wake)
        if (fd >= 0) ::close(fd);
}

void HashWorkers::submit(Job job) {
    {
        std::lock_guard lock(m_mutex);
        m_jobs.push_back(std::move(job));
    }
    m_ready.notify_one();
}

void HashWorkers::runFinished() {
    char drain[64];
    // Drained before the swap: a step queued after the swap writes its byte later still, so the
    // loop wakes again for it.
    while (::read(m_wake[0], drain, sizeof drain) > 0) {}
    std::deque<Step> steps;
    {
        std::lock_guard lock(m_mutex);
        steps.swap(m_finished);
    }
    // Run without the lock, because a step may call submit(), which takes the same mutex.
    for (Step& step : steps)
        step();
}

void HashWorkers::work() {
    for (;;) {
        Job job;
        {
            std::unique_lock lock(m_mutex);
            m_ready.wait(lock, [this] { return m_quit || !m_jobs.empty(); });
            // Tested before the queue, so jobs not yet started are dropped on quitting.
            if (m_quit) return;
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
        }
        Step step = job();
        {
            std::lock_guard lock(m_mutex);
            m_finished.push_back(std::move(step));
        }
        const char byte = 'x';
        // A full pipe refuses the byte, but is readable already.
        [[maybe_unused]] const ssize_t ignored = ::write(m_wake[1], &byte, 1);
    }
}

} // namespace localserver
