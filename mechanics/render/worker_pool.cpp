/*
 * Spreads one loop at a time over sleeping worker threads and the calling thread. ParallelFor
 * publishes a job under mutex_, wakes the workers and takes pieces itself through RunPieces, as
 * each chosen worker does in WorkerLoop. The job lives on the caller's stack, so ParallelFor waits
 * until active_ is 0 before it returns.
 */
#include "mechanics/render/worker_pool.h"

#include <algorithm>

namespace mech {

WorkerPool::WorkerPool(int threads) {
  const int workers = std::max(threads, 1) - 1;
  workers_.reserve(workers);
  for (int i = 0; i < workers; ++i) workers_.emplace_back([this, i] { WorkerLoop(i); });
}

WorkerPool::~WorkerPool() {
  {
    // Setting the flag under the lock keeps a worker from missing it between testing its wait
    // condition and falling asleep.
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  for (std::thread& t : workers_) t.join();
}

WorkerPool& WorkerPool::Shared() {
  static WorkerPool pool(static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 16u)));
  return pool;
}

void WorkerPool::RunPieces(Job& job) {
  const int pieces = (job.count + job.grain - 1) / job.grain;
  for (;;) {
    // The counter hands each piece number out once; the job's other fields were published through
    // mutex_, so relaxed order is enough.
    const int p = job.next.fetch_add(1, std::memory_order_relaxed);
    if (p >= pieces) return;
    const int begin = p * job.grain;
    const int end = std::min(job.count, begin + job.grain);
    try {
      (*job.body)(begin, end);
    } catch (...) {
      std::lock_guard<std::mutex> lock(mutex_);
      if (!job.error) job.error = std::current_exception();
    }
  }
}

void WorkerPool::WorkerLoop(int index) {
  uint64_t seen = 0;
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    wake_.wait(lock, [&] { return stopping_ || generation_ != seen; });
    if (stopping_) return;
    seen = generation_;
    // A worker the job does not ask for, or one that wakes after the job
    // ended, goes back to sleep without touching it.
    Job* job = job_;
    if (job == nullptr || index >= job->helpers) continue;
    lock.unlock();
    RunPieces(*job);
    lock.lock();
    if (--active_ == 0) finished_.notify_one();
  }
}

void WorkerPool::ParallelFor(int count, int grain, const std::function<void(int, int)>& body,
                             int max_threads) {
  if (count <= 0) return;
  grain = std::max(grain, 1);
  // Rounded up: 10 items with a grain of 4 give 3 pieces, the last one [8, 10).
  const int pieces = (count + grain - 1) / grain;
  int threads = std::min(Threads(), pieces);
  if (max_threads > 0) threads = std::min(threads, max_threads);
  std::unique_lock<std::mutex> busy(busy_, std::defer_lock);
  if (threads <= 1 || !busy.try_lock()) {
    for (int begin = 0; begin < count; begin += grain) body(begin, std::min(count, begin + grain));
    return;
  }
  Job job;
  job.body = &body;
  job.count = count;
  job.grain = grain;
  job.helpers = threads - 1;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    job_ = &job;
    // Counted before any helper wakes, so the wait below cannot see 0 while a helper has yet to
    // start.
    active_ = job.helpers;
    ++generation_;
  }
  wake_.notify_all();
  RunPieces(job);
  {
    std::unique_lock<std::mutex> lock(mutex_);
    finished_.wait(lock, [&] { return active_ == 0; });
    job_ = nullptr;
  }
  if (job.error) std::rethrow_exception(job.error);
}

}  // namespace mech
