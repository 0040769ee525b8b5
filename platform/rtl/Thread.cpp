// TThread and the main thread's queue of synchronized calls.
#include <deque>

#include "platform/rtl/Classes.h"

namespace {

struct SyncCall {
    const TThreadMethod* method = nullptr;
    bool done = false;
    std::exception_ptr error;
};

struct SyncQueue {
    std::mutex lock;
    // Signalled when a call is queued, a call is done or a thread finishes.
    std::condition_variable changed;
    std::deque<SyncCall*> pending;
    std::function<void()> wake;
};

SyncQueue& Queue() {
    static SyncQueue q;
    return q;
}

const std::thread::id mainThread = std::this_thread::get_id();

void WakeMain() {
    std::function<void()> wake;
    {
        std::lock_guard guard(Queue().lock);
        wake = Queue().wake;
    }
    if (wake) wake();
}

}  // namespace

std::thread::id MainThreadID() { return mainThread; }

void SetWakeMainThread(std::function<void()> Wake) {
    std::lock_guard guard(Queue().lock);
    Queue().wake = std::move(Wake);
}

bool CheckSynchronize(int Timeout) {
    if (std::this_thread::get_id() != mainThread) return false;
    SyncQueue& q = Queue();
    std::unique_lock lock(q.lock);
    if (Timeout > 0 && q.pending.empty())
        q.changed.wait_for(lock, std::chrono::milliseconds(Timeout), [&] { return !q.pending.empty(); });
    bool ran = false;
    while (!q.pending.empty()) {
        SyncCall* call = q.pending.front();
        q.pending.pop_front();
        lock.unlock();
        try {
            (*call->method)();
        } catch (...) {
            call->error = std::current_exception();
        }
        lock.lock();
        call->done = true;
        ran = true;
        q.changed.notify_all();
    }
    return ran;
}

void TThread::Synchronize(TThread* Thread, const TThreadMethod& Method) {
    if (std::this_thread::get_id() == mainThread) {
        Method();
        return;
    }
    if (Thread != nullptr) Thread->WaitWhileSuspended();
    SyncCall call;
    call.method = &Method;
    SyncQueue& q = Queue();
    {
        std::lock_guard guard(q.lock);
        q.pending.push_back(&call);
        q.changed.notify_all();
    }
    WakeMain();
    std::unique_lock lock(q.lock);
    q.changed.wait(lock, [&] { return call.done; });
    if (call.error) std::rethrow_exception(call.error);
}

void TThread::Synchronize(const TThreadMethod& Method) { Synchronize(this, Method); }

// ---- TThread

TThread::TThread(bool CreateSuspended) {
    if (!CreateSuspended) Resume();
}

TThread::~TThread() {
    bool mustWait = false;
    {
        std::lock_guard guard(stateLock_);
        mustWait = started_ && thread_.joinable();
    }
    if (mustWait && !finished_) {
        Terminate();
        Resume();
        WaitFor();
    }
    if (thread_.joinable()) {
        if (thread_.get_id() == std::this_thread::get_id()) {
            thread_.detach();  // FreeOnTerminate: the thread deletes its own object
        } else {
            thread_.join();
        }
    }
}

void TThread::Resume() {
    std::lock_guard guard(stateLock_);
    if (!started_) {
        started_ = true;
        try {
            thread_ = std::thread([this] { Run(); });
        } catch (const std::system_error& e) {
            started_ = false;
            throw EThread(Format(rtlmsg::ThreadCreateError, String(e.what())));
        }
        threadId_ = thread_.get_id();
        return;
    }
    suspendRequested_ = false;
    stateChanged_.notify_all();
}

void TThread::Suspend() {
    std::lock_guard guard(stateLock_);
    if (started_ && !finished_) suspendRequested_ = true;
}

bool TThread::Suspended() const {
    std::lock_guard guard(stateLock_);
    return !started_ || suspendRequested_;
}

void TThread::WaitWhileSuspended() {
    std::unique_lock lock(stateLock_);
    stateChanged_.wait(lock, [&] { return !suspendRequested_; });
}

void TThread::Terminate() { terminated_ = true; }

int TThread::WaitFor() {
    if (std::this_thread::get_id() == threadId_) return returnValue_;  // waiting for oneself would never end
    {
        std::lock_guard guard(stateLock_);
        if (!started_) return returnValue_;
    }
    SyncQueue& q = Queue();
    if (std::this_thread::get_id() == mainThread) {
        // The thread may be waiting for us in Synchronize (OnTerminate is one such call): keep serving.
        for (;;) {
            CheckSynchronize();
            std::unique_lock lock(q.lock);
            if (finished_) break;
            q.changed.wait(lock, [&] { return finished_ || !q.pending.empty(); });
        }
    } else {
        std::unique_lock lock(q.lock);
        q.changed.wait(lock, [&] { return finished_.load(); });
    }
    return returnValue_;
}

void TThread::DoTerminate() {
    if (OnTerminate) Synchronize([this] { OnTerminate(this); });
}

void TThread::Run() {
    try {
        Execute();
    } catch (...) {
        fatalException_ = std::current_exception();
    }
    try {
        DoTerminate();
    } catch (...) {
        if (!fatalException_) fatalException_ = std::current_exception();
    }
    const bool freeSelf = freeOnTerminate_;
    {
        std::lock_guard guard(Queue().lock);
        finished_ = true;
        Queue().changed.notify_all();
    }
    if (freeSelf) delete this;
}
