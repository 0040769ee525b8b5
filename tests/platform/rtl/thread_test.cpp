// TThread: work on a second thread, calls synchronized onto the main thread, waiting and stopping.
#include <atomic>

#include "platform/rtl/Classes.h"
#include "rtl_support.h"
#include "tests/support/Waits.h"

namespace {

// Runs a body given by the test.
class Worker : public TThread {
public:
    explicit Worker(std::function<void(Worker&)> body, bool suspended = true) : TThread(true), body_(std::move(body)) {
        if (!suspended) Resume();
    }
    ~Worker() override {
        Terminate();
        WaitFor();
    }
    using TThread::SetReturnValue;
    using TThread::Terminated;

protected:
    void Execute() override { body_(*this); }

private:
    std::function<void(Worker&)> body_;
};

TEST(Thread, SynchronizeRunsTheCallOnTheMainThreadWhileTheWorkerWaits) {
    std::thread::id ranOn;
    std::atomic<bool> afterSync{false};
    Worker worker([&](Worker& self) {
        self.Synchronize([&] { ranOn = std::this_thread::get_id(); });
        afterSync = true;
        self.SetReturnValue(42);
    });
    worker.Resume();
    // Nothing runs the call until the main thread looks at its queue.
    ASSERT_TRUE(Eventually([] { return CheckSynchronize(50); })) << "no call came to the main thread's queue";
    EXPECT_EQ(ranOn, std::this_thread::get_id());
    EXPECT_EQ(ranOn, MainThreadID());
    EXPECT_EQ(worker.WaitFor(), 42);
    EXPECT_TRUE(afterSync);
    EXPECT_TRUE(worker.Finished());
}

TEST(Thread, WaitForOnTheMainThreadServesSynchronizeAndOnTerminate) {
    std::vector<std::string> order;
    Worker worker([&](Worker& self) {
        for (int i = 0; i < 3; ++i) self.Synchronize([&, i] { order.push_back("step " + std::to_string(i)); });
    });
    worker.OnTerminate = [&](TObject* sender) {
        EXPECT_EQ(sender, &worker);
        EXPECT_EQ(std::this_thread::get_id(), MainThreadID());
        order.push_back("terminated");
    };
    worker.Resume();
    worker.WaitFor();
    EXPECT_EQ(order, (std::vector<std::string>{"step 0", "step 1", "step 2", "terminated"}));
}

TEST(Thread, TerminateAsksTheLoopToStop) {
    std::atomic<int> rounds{0};
    Worker worker([&](Worker& self) {
        while (!self.Terminated()) {
            ++rounds;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    worker.Resume();
    ASSERT_TRUE(Eventually([&] { return rounds > 0; })) << "the loop never started";
    worker.Terminate();
    worker.WaitFor();
    EXPECT_TRUE(worker.Terminated());
    EXPECT_TRUE(worker.Finished());
}

TEST(Thread, ASuspendedThreadDoesNothingUntilResumed) {
    std::atomic<bool> ran{false};
    {
        Worker worker([&](Worker&) { ran = true; });
        EXPECT_TRUE(worker.Suspended());
        EXPECT_FALSE(ran);
        // A never-started thread ends without running: nothing to wait for.
        EXPECT_EQ(worker.WaitFor(), 0);
    }
    EXPECT_FALSE(ran);
}

TEST(Thread, ExceptionsOfASynchronizedCallReachTheWorkerAndEndingOnesAreKept) {
    std::string seen;
    Worker worker([&](Worker& self) {
        try {
            self.Synchronize([] { throw EConvertError("bad value"); });
        } catch (const EConvertError& e) {
            seen = e.Message();
        }
        throw EAbort("stopped");
    });
    worker.Resume();
    worker.WaitFor();
    EXPECT_EQ(seen, "bad value");
    ASSERT_TRUE(worker.FatalException());
    EXPECT_THROW(std::rethrow_exception(worker.FatalException()), EAbort);
}

TEST(Thread, FreeOnTerminateDeletesTheObjectAfterOnTerminate) {
    class SelfFreeing : public TThread {
    public:
        explicit SelfFreeing(std::atomic<int>* destroyed) : TThread(true), destroyed_(destroyed) {
            SetFreeOnTerminate(true);
        }
        ~SelfFreeing() override { ++*destroyed_; }

    protected:
        void Execute() override {}

    private:
        std::atomic<int>* destroyed_;
    };
    std::atomic<int> destroyed{0};
    bool terminated = false;
    auto* t = new SelfFreeing(&destroyed);
    t->OnTerminate = [&](TObject*) { terminated = true; };
    t->Resume();
    ASSERT_TRUE(Eventually([&] {
        CheckSynchronize(50);
        return terminated;
    })) << "OnTerminate never ran";
    ASSERT_TRUE(Eventually([&] { return destroyed > 0; })) << "the thread object was not freed";
    EXPECT_EQ(destroyed, 1);
}

TEST(Thread, TheWakeHookIsCalledWhenACallIsQueued) {
    std::atomic<int> wakes{0};
    SetWakeMainThread([&] { ++wakes; });
    Worker worker([&](Worker& self) { self.Synchronize([] {}); });
    worker.Resume();
    EXPECT_TRUE(Eventually([&] { return wakes > 0; })) << "the hook was not called";
    worker.WaitFor();
    SetWakeMainThread(nullptr);
    EXPECT_GE(wakes, 1);
}

TEST(Thread, SuspendPausesAtTheNextSynchronize) {
    std::atomic<int> steps{0};
    std::atomic<bool> go{false};
    Worker worker([&](Worker& self) {
        while (!go) std::this_thread::yield();
        self.Synchronize([&] { ++steps; });
    });
    worker.Resume();
    worker.Suspend();
    go = true;
    // Paused before queuing: the queue stays empty however long we look.
    EXPECT_FALSE(CheckSynchronize(20));
    EXPECT_EQ(steps, 0);
    worker.Resume();
    worker.WaitFor();
    EXPECT_EQ(steps, 1);
}

TEST(Thread, SynchronizeOnTheMainThreadRunsAtOnce) {
    int n = 0;
    TThread::Synchronize(nullptr, [&] { ++n; });
    EXPECT_EQ(n, 1);
    EXPECT_FALSE(CheckSynchronize());
}

TEST(CriticalSection, IsReentrant) {
    TCriticalSection cs;
    cs.Enter();
    EXPECT_TRUE(cs.TryEnter());
    cs.Leave();
    cs.Leave();
    std::atomic<bool> got{false};
    std::thread other([&] {
        got = cs.TryEnter();
        if (got) cs.Leave();
    });
    other.join();
    EXPECT_TRUE(got);
}

}  // namespace
