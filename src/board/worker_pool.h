// The server's workers: a fixed number of threads and a bounded queue of
// connections. When the queue is full the listener waits, so a flood of
// connections waits in the kernel's backlog instead of growing the board.
#pragma once
#include <httplib.h>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class WorkerPool : public httplib::TaskQueue {
 public:
  WorkerPool(size_t threads, size_t queue_length);
  ~WorkerPool() override;
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  void enqueue(std::function<void()> job) override;
  void shutdown() override;

 private:
  void work();
  void stop();

  size_t queue_length_;
  std::mutex mutex_;
  std::condition_variable job_ready_, room_ready_;
  std::deque<std::function<void()>> jobs_;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};
