// The race every await has: the awaited answer is posted, then the task's owner stops the task (or goes),
// then the posted resumption runs. The stop wins: the await throws, the answer is dropped, and nothing
// after the await runs, so a task never goes on into an owner that has gone.

#include "Support.h"

#include <gtest/gtest.h>

#include <chrono>
#include <latch>
#include <optional>
#include <thread>

using namespace vz;
using namespace vz::testing;

namespace {

using Answer = std::shared_ptr<int>;

struct AnswerEnv {
    explicit AnswerEnv(ManualExecutor& executor) : ex(executor) {}
    ManualExecutor& ex;
    std::function<void()> cancel; // stops the waiting task: its owner goes, or its handle is cancelled
    bool ownerGone = false;
    bool resumed = false;
    bool cancelled = false;
    std::weak_ptr<int> answer;
    std::optional<Completion<Answer>> completion;
    WaiterList<Answer> answers;
    WaiterList<> go;
    std::latch release{1}; // holds an off-thread job until the test lets it answer
    std::vector<TaskHandle<Answer>> awaited;
    SerialLane lane{QStringLiteral("com.vevozozu.test-stop-after-answer")};

    Answer makeAnswer()
    {
        auto made = std::make_shared<int>(7);
        answer = made;
        return made;
    }
};

// Waits for a go, then, before it ends, posts the stop: the stop lands after the child's answer and
// before the resumption of whoever awaits it.
Task<Answer> answersThenStops(AnswerEnv& e)
{
    co_await e.go.wait();
    e.ex.post(e.cancel);
    co_return e.makeAnswer();
}

Task<Answer> byCompletion(AnswerEnv& e)
{
    co_return co_await withCompletion<Answer>([&e](Completion<Answer> done) { e.completion.emplace(done); });
}
Task<Answer> byWaiterList(AnswerEnv& e)
{
    co_return co_await e.answers.wait();
}
Task<Answer> onTheLane(AnswerEnv& e)
{
    co_return co_await e.lane.run([&e] {
        e.release.wait();
        return e.makeAnswer();
    });
}
Task<Answer> onThePool(AnswerEnv& e)
{
    co_return co_await runOnThreadPool([&e] {
        e.release.wait();
        return e.makeAnswer();
    });
}
Task<Answer> byChildTask(AnswerEnv& e)
{
    co_return co_await answersThenStops(e);
}
Task<Answer> byTaskHandle(AnswerEnv& e)
{
    e.awaited.push_back(spawn(e.ex, answersThenStops(e)));
    co_return co_await e.awaited.back();
}
Task<Answer> byWorkGroup(AnswerEnv& e)
{
    WorkGroup<Answer> group(co_await currentContext());
    group.add(answersThenStops(e));
    co_return *co_await group.next();
}

// The answer comes from another thread: the stop once its resumption is in the loop's queue.
void stopOncePosted(AnswerEnv& e)
{
    e.release.count_down();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (e.ex.pendingPosts() == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_GT(e.ex.pendingPosts(), 0u) << "the answer never came";
    e.cancel();
}

struct Await {
    const char* name;
    Task<Answer> (*wait)(AnswerEnv&);
    // Answers the waiting task and stops it before the loop runs the resumption.
    void (*answerThenStop)(AnswerEnv&);
};

const Await awaits[] = {
    {"a completion", byCompletion,
     [](AnswerEnv& e) {
         e.completion->resume(e.makeAnswer());
         e.cancel();
     }},
    {"a waiter list", byWaiterList,
     [](AnswerEnv& e) {
         e.answers.resumeAll(e.makeAnswer());
         e.cancel();
     }},
    {"a lane's job", onTheLane, stopOncePosted},
    {"the pool's job", onThePool, stopOncePosted},
    {"a child task", byChildTask, [](AnswerEnv& e) { e.go.resumeAll(); }},
    {"a spawned task's handle", byTaskHandle, [](AnswerEnv& e) { e.go.resumeAll(); }},
    {"a work group's next", byWorkGroup, [](AnswerEnv& e) { e.go.resumeAll(); }},
};

struct AnswerOwner {
    explicit AnswerOwner(Executor& ex) : tasks(ex) {}
    std::optional<int> seen;
    OwnedTasks tasks;
};

Task<void> usesTheAnswer(AnswerOwner* owner, AnswerEnv& e, Task<Answer> (*wait)(AnswerEnv&))
{
    try {
        const Answer answer = co_await wait(e);
        e.resumed = true;
        if (!e.ownerGone)
            owner->seen = *answer;
    } catch (const CancellationError&) {
        e.cancelled = true; // the owner is not touched here: it may be gone
    }
}

TEST(StopAfterAnswer, TheStopWinsOverAnAnswerAlreadyPostedAndTheAnswerIsDropped)
{
    for (const Await& await : awaits) {
        for (const bool ownerGoes : {true, false}) {
            SCOPED_TRACE(std::string(await.name) +
                         (ownerGoes ? ", the owner goes" : ", the task is cancelled"));
            ManualExecutor ex;
            AnswerEnv e(ex);
            auto owner = std::make_unique<AnswerOwner>(ex);
            TaskHandle<> task = owner->tasks.spawn(usesTheAnswer(owner.get(), e, await.wait));
            e.cancel = [&] {
                if (ownerGoes) {
                    e.ownerGone = true;
                    owner.reset();
                } else {
                    task.cancel();
                }
            };
            ex.runUntilIdle();
            ASSERT_FALSE(task.isDone()) << "the task waits for its answer";

            await.answerThenStop(e);
            ex.runUntilIdle();
            EXPECT_TRUE(task.isDone());
            EXPECT_TRUE(e.cancelled);
            EXPECT_FALSE(e.resumed) << "the task went on with the answer";
            if (owner) {
                EXPECT_FALSE(owner->seen);
            }

            e.awaited.clear();
            e.completion.reset();
            EXPECT_TRUE(e.answer.expired()) << "the answer is kept somewhere";
        }
    }
}

// The stop only wins when it came before the resumption: one that comes after it changes nothing, and a
// child task that saw the stop and chose a result is taken at its word.
Task<int> choosesAResultWhenStopped(WaiterList<>& never)
{
    try {
        co_await never.wait();
    } catch (const CancellationError&) {
        co_return -1;
    }
    co_return 1;
}

TEST(StopAfterAnswer, AStopAfterTheResumptionOrOneTheChildAnsweredLeavesTheResult)
{
    ManualExecutor ex;
    Log log;
    WaiterList<int> answers;
    auto late = spawn(ex, [](WaiterList<int>& answers, Log& log) -> Task<void> {
        log.push_back("answer " + std::to_string(co_await answers.wait()));
    }(answers, log));
    ex.runUntilIdle();
    answers.resumeAll(3);
    ex.runUntilIdle();
    late.cancel();
    ex.runUntilIdle();

    WaiterList<> never;
    auto chosen = spawn(ex, [](WaiterList<>& never, Log& log) -> Task<void> {
        log.push_back("child chose " + std::to_string(co_await choosesAResultWhenStopped(never)));
    }(never, log));
    ex.runUntilIdle();
    chosen.cancel();
    ex.runUntilIdle();
    EXPECT_EQ(log, (Log{"answer 3", "child chose -1"}));
}

} // namespace
