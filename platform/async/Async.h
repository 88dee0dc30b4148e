#pragma once
// The async runtime: coroutine tasks on the loop thread, cancelled through std::stop_token.
//
//   session_ = spawn(executor, run(weak));      // TaskHandle<> field; starts on the loop's next turn
//   session_.cancel();                          // its pending await throws CancellationError
//
//   Task<void> run(std::weak_ptr<Owner> weak)   // lazy; coroutines take parameters, never lambda captures
//   {
//       co_await sleepFor(2.0);                 // every await resumes by a post, never inline
//       auto self = weak.lock();                // the owner may be gone: check after every await
//       if (!self)
//           co_return;
//       WorkGroup<Event> group(co_await currentContext());
//       group.add(self->synthesize(chunk));
//       while (auto event = co_await group.next()) // completion order; rethrows a child's error
//           handle(*event);
//       co_await group.join();
//   }
//
// Failures cross awaits as exceptions: CancellationError, or DomainError (domain, code, message). Once a
// task is cancelled every await throws (a task cancelled before its first turn runs into its first
// await); clean-up that must still wait uses withoutCancellation(task). Dropping a TaskHandle does not
// cancel the task: an owner keeps its tasks in OwnedTasks (or an OwnedTask field), which cancels them
// when it goes, and a task of an owner that has gone before its first turn never runs. Callback APIs become
// awaits with withCompletion(), waits on state with WaiterList, re-armable timers with WakeableDelay,
// off-loop work with SerialLane and runOnThreadPool(). Tests run on ManualExecutor (runUntilIdle(),
// advance(seconds)); the app on QtExecutor.

#include "platform/async/Awaitables.h"
#include "platform/async/Errors.h"
#include "platform/async/Executor.h"
#include "platform/async/Lifetime.h"
#include "platform/async/OwnedTasks.h"
#include "platform/async/Task.h"
#include "platform/async/Threads.h"
#include "platform/async/WorkGroup.h"
