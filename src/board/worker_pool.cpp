/*
 * Runs jobs in the order queued on a fixed set of threads; enqueue blocks while the queue is full,
 * and stop wakes all waiters and joins the threads.
 */
#include "board/worker_pool.h"

#include <utility>

WorkerPool::WorkerPool(size_t threads, size_t queue_length) : queue_length_(queue_length) {
  for (size_t i = 0; i < threads; ++i) threads_.emplace_back([this] { work(); });
}

WorkerPool::~WorkerPool() {
  stop();
}

void WorkerPool::enqueue(std::function<void()> job) {
  std::unique_lock hold(mutex_);
  room_ready_.wait(hold, [&] { return jobs_.size() < queue_length_ || stopping_; });
  jobs_.push_back(std::move(job));
  job_ready_.notify_one();
}

void WorkerPool::shutdown() {
  stop();
}

// The connections queued are still served, then the threads end.
void WorkerPool::stop() {
  {
    const std::lock_guard hold(mutex_);
    stopping_ = true;
  }
  job_ready_.notify_all();
  room_ready_.notify_all();
  // stop can run twice, from shutdown and the destructor; joined threads are passed over.
  for (std::thread& t : threads_)
    if (t.joinable()) t.join();
}

void WorkerPool::work() {
  for (;;) {
    std::function<void()> job;
    {
      std::unique_lock hold(mutex_);
      job_ready_.wait(hold, [&] { return !jobs_.empty() || stopping_; });
      // Empty after the wait means stopping; otherwise queued work goes first.
      if (jobs_.empty()) return;
      job = std::move(jobs_.front());
      jobs_.pop_front();
      room_ready_.notify_one();
    }
    job();
  }
}
