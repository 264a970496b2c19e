#pragma once
// How a process ends on the signals a desktop logging out (SIGHUP), Ctrl+C
// in a terminal (SIGINT) and a plain kill (SIGTERM) send: within a second,
// with what it leaves behind removed, and then by the signal itself, so that
// its parent sees what ended it (a shell loop over files stops at Ctrl+C).
//
// One thread of ours takes the signals: every other thread blocks them, so
// that a thread waiting in a call no signal cuts short (a disk whose FUSE
// driver has stopped) cannot hold them. Its handler records the signal;
// the thread then asks the program's message loop to end when it has one
// (SetQuitRequest), gives it kSignalGraceMilliseconds, and otherwise ends
// the process itself. A command (below) is given as long to get to its
// exit, where it says what became of its output. What is to be removed is said by ending steps, each
// closed for good before it is finished, so that nothing is made again
// once the removal has begun. The steps run once: on the ending thread, or
// in the program's exit when its loop ended first, whichever begins first;
// the other only waits for the process to die.
//
// A command (a process that never asked for SetQuitRequest: a tool that
// writes one output and exits) whose output has its name when the signal
// comes has done its work: it ends as it would have without the signal,
// with its own status (0) and its messages, or, should it not get to its
// exit within the grace, with 0 all the same, once the steps have run. A
// script that trusts the status never reads "ended" over a new file. A
// program with a loop always ends by the signal: its saves are said in its
// window, and its status is no verdict on a file.
namespace io {

// How long a program's loop has, once asked, to end by itself before the
// process is ended without it; a command, to get to its exit.
inline constexpr int kSignalGraceMilliseconds = 500;
// How long after the signal the ending thread has for the steps it runs:
// past it, the process dies of the signal (or exits with 0, a command whose
// output has its name) without the steps it is still in, or without having
// come to them, as one that waits on a stalled disk (a removal, a close)
// would otherwise hold it for good. The grace and a save's wait for its
// rename (kNamingWaitMilliseconds) fit in it, with room for the removals.
// Both are kept by the clock, however late the process's timers wake. The
// last words a command did not get to say are written by a thread of their
// own: a standard error that takes nothing holds neither.
inline constexpr int kEndingDeadlineMilliseconds = 1300;

// What the process removes when a signal ends it. `close` runs first, on
// the ending thread: it takes the step's state for good and says whether
// `finish` needs the program's other threads held (they might make again
// what it removes). `finish` then removes; it makes system calls only and
// allocates nothing, for a held thread may hold the allocator's lock.
// `begin`, when given, runs in the signal handler itself, on the ending
// thread, the moment the signal lands: the ending has begun from
// then on, whatever the ending thread is yet to do, and a step that must not
// let anything be made or replaced after that (a save's rename) marks it
// here. It only stores to a lock-free atomic.
// `done`, when given, says whether what the step guards has done the
// process's work (a command's output has its name); it may wait a little
// for that to settle (a rename under way), and is asked before the steps
// are closed and again once they are.
struct EndingStep {
  bool (*close)();
  void (*finish)();
  void (*begin)() = nullptr;
  bool (*done)() = nullptr;
};

// How many steps there is room for: more than the code adds.
inline constexpr int kMostEndingSteps = 8;

// Adds a step; steps are added before InstallProcessEnding, in the order
// they are finished. A step beyond kMostEndingSteps aborts the program with
// a message: a step left out would leave its files behind unseen.
void AddEndingStep(EndingStep step);

// Installs the handlers and the ending thread, once per process. A signal
// the program was started to ignore stays ignored. Called by EndOnSignals
// (private_folders.h), which adds the steps first, on the main thread
// before the program starts any thread of its own: the thread that calls
// it blocks the signals, and the threads it starts afterwards are born
// with them blocked. A child it forks takes them again; a program started
// otherwise (posix_spawn, system) would be started with them blocked.
void InstallProcessEnding();

// How the signal thread asks the message loop to end: `request(context)`
// is called on that thread and must only post to the loop. With none set
// (nullptr), a signal ends the process at once. Once this returns, the
// previous request is no longer being called and will not be.
// A process that sets one has a loop from then on, for good (see above).
using QuitRequest = void (*)(void* context);
void SetQuitRequest(QuitRequest request, void* context);

// True once an ending signal has landed in this process and the steps'
// `begin` have run: a long read or hash stops between two of its pieces.
// Safe anywhere.
bool EndingHasBegun();

// For tests: the ending's deadline in place of kEndingDeadlineMilliseconds
// for a signal that lands from now on (0: that again), so that a wait the
// deadline would otherwise cut short shows how long it is.
void SetEndingDeadlineForTests(int milliseconds);

}  // namespace io
