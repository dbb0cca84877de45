#pragma once

// A few threads that do the slow password hashing, so that the event loop never waits for it. A job
// runs on a worker and gives back the step that follows it; that step runs on the event loop's thread
// when the loop calls runFinished(), after notifyFd() has become readable.

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace localserver {

class HashWorkers {
public:
    using Step = std::function<void()>;
    using Job = std::function<Step()>;

    explicit HashWorkers(int threads);
    ~HashWorkers(); // waits for the running jobs; the finished steps not yet run are dropped
    HashWorkers(const HashWorkers&) = delete;
    HashWorkers& operator=(const HashWorkers&) = delete;

    void submit(Job job);
    // Readable while finished steps wait.
    int notifyFd() const { return m_wake[0]; }
    void runFinished();

private:
    void work();

    std::mutex m_mutex;
    std::condition_variable m_ready;
    std::deque<Job> m_jobs;
    std::deque<Step> m_finished;
    bool m_quit = false;
    int m_wake[2] = {-1, -1};
    std::vector<std::thread> m_threads;
};

} // namespace localserver
