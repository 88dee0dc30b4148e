#pragma once
// The async runtime: coroutine tasks on the loop thread, cancelled through std::stop_token.
//
//   Task<int> fetch(WeakLifetime owner);                  // lazy: nothing runs until awaited or spawned
//   TaskHandle<> h = spawn(executor, run(weak), {});      // starts on the loop's next turn; keep h in a
//   field h.cancel();                                           // the pending await throws CancellationError
//
//   Task<void> run(std::weak_ptr<Owner> weak) {           // capture weakly, check after every await
//       co_await sleepFor(2.0);
//       auto self = weak.lock(); if (!self) co_return;
//       int n = co_await fetch(...);                       // awaits resume by a post, never inline
//   }
//
// Every await resumes by posting to the task's executor, and throws CancellationError once the task's
// stop is requested. Failures cross awaits as exceptions: CancellationError or DomainError.
// Tests use ManualExecutor (runUntilIdle(), advance(seconds)); the application uses QtExecutor.

#include "platform/async/Awaitables.h"
#include "platform/async/Errors.h"
#include "platform/async/Executor.h"
#include "platform/async/Lifetime.h"
#include "platform/async/Task.h"
#include "platform/async/Threads.h"
#include "platform/async/WorkGroup.h"
