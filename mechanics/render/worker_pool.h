#pragma once
// A small pool of worker threads for drawings that walk every pixel row.
// The program itself stays single-threaded: a call hands the rows out to the
// workers and to the calling thread and returns only when every row is done,
// so nothing of the pool outlives the call.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace mech {

class WorkerPool {
 public:
  // `threads` counts the calling thread: a pool of 1 runs everything inline.
  explicit WorkerPool(int threads);
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  // The pool of the rendering library, one thread per core (at most 16),
  // started at its first use.
  static WorkerPool& Shared();

  int Threads() const { return static_cast<int>(workers_.size()) + 1; }

  // Calls body(begin, end) for consecutive pieces of [0, count) of at most
  // `grain` items, spread over at most `max_threads` threads (0: all of the
  // pool), and returns when all are done. The first exception a piece
  // throws is rethrown here once every piece has finished. A call made while
  // another runs (from a piece, or from a second thread) runs inline.
  void ParallelFor(int count, int grain, const std::function<void(int, int)>& body, int max_threads = 0);

 private:
  struct Job {
    const std::function<void(int, int)>* body = nullptr;
    int count = 0;
    int grain = 1;
    int helpers = 0;  // workers asked to take part
    std::atomic<int> next{0};
    std::exception_ptr error;
  };

  void WorkerLoop(int index);
  void RunPieces(Job& job);

  std::vector<std::thread> workers_;
  std::mutex busy_;  // held by the thread whose job the pool runs
  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable finished_;
  Job* job_ = nullptr;
  uint64_t generation_ = 0;
  int active_ = 0;  // workers still inside the current job
  bool stopping_ = false;
};

}  // namespace mech
