// The manager's private parts with a life of their own: the background starter of install programs, the keeper
// of updates that no install action takes and the digest thread of finished updates (each one thread that does its jobs
// in the order given and keeps each outcome, with a watched unpacker's process, until the GUI thread takes it), and the
// passes over the entries with the folder walk's thread.
#pragma once

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "engine/Globalbridge.h"
#include "engine/KxUpdateManager.h"
#include "util/Kxutils_win.h"
#include "util/Kxutils_win_mini.h"

// The name pattern of description files.
inline constexpr const char* kDescriptionFilePattern = "*.trovu";

// One thread that does the jobs handed to it in the order given, and keeps each done job until the GUI thread takes
// it back. The thread touches nothing but its jobs and what `work` does with them.
template <typename Job>
class KxJobThread {
public:
    // Work on every job waiting when the thread comes to them, in the order added, in one call.
    using Together = std::function<void(std::vector<Job>&)>;
    // The thread starts here; std::system_error when there is none to be had. Each job is done, and handed back,
    // on its own.
    explicit KxJobThread(std::function<void(Job&)> work)
        : KxJobThread(
              [each = std::move(work)](std::vector<Job>& jobs) {
                  for (Job& job : jobs) each(job);
              },
              false) {}
    // Every job waiting is done in one call of `work`, and all of them are handed back once it is over.
    explicit KxJobThread(Together work) : KxJobThread(std::move(work), true) {}
    // Does whatever is still waiting, then ends the thread; the done jobs can still be taken.
    void Stop() {
        {
            std::lock_guard<std::mutex> hold(m_lock);
            m_stop = true;
        }
        m_wake.notify_one();
        if (m_thread.joinable()) m_thread.join();
    }
    ~KxJobThread() { Stop(); }
    KxJobThread(const KxJobThread&) = delete;
    KxJobThread& operator=(const KxJobThread&) = delete;

    void Add(Job job) { Put(std::move(job), false); }
    // A short job that those waiting must not hold up: the next one done, handed back before those added earlier.
    void AddFirst(Job job) { Put(std::move(job), true); }
    // Hands back the jobs that are done, in the order they were added: all of them, or the first `most`; the rest
    // stay for the next call, and count as unfinished until then.
    std::vector<Job> TakeFinished(size_t most = SIZE_MAX) {
        std::lock_guard<std::mutex> hold(m_lock);
        const size_t count = std::min(most, m_finished.size());
        std::vector<Job> finished;
        finished.reserve(count);
        for (size_t i = 0; i < count; ++i) {
            finished.push_back(std::move(m_finished.front()));
            m_finished.pop_front();
        }
        m_unfinished -= static_cast<int>(count);
        return finished;
    }
    // Added and not yet taken back.
    int Unfinished() const {
        std::lock_guard<std::mutex> hold(m_lock);
        return m_unfinished;
    }

private:
    void Put(Job job, bool first) {
        {
            std::lock_guard<std::mutex> hold(m_lock);
            if (first)
                m_waiting.push_front(std::move(job));
            else
                m_waiting.push_back(std::move(job));
            ++m_unfinished;
        }
        m_wake.notify_one();
    }

    KxJobThread(Together work, bool allWaiting)
        : m_work(std::move(work)), m_allWaiting(allWaiting), m_thread([this] { Run(); }) {}

    void Run() {
        std::unique_lock<std::mutex> hold(m_lock);
        for (;;) {
            m_wake.wait(hold, [this] { return m_stop || !m_waiting.empty(); });
            if (m_waiting.empty()) return;
            std::vector<Job> jobs;
            do {
                jobs.push_back(std::move(m_waiting.front()));
                m_waiting.pop_front();
            } while (m_allWaiting && !m_waiting.empty());
            hold.unlock();
            m_work(jobs);
            hold.lock();
            for (Job& job : jobs) m_finished.push_back(std::move(job));
        }
    }

    Together m_work;
    bool m_allWaiting;
    mutable std::mutex m_lock;
    std::condition_variable m_wake;
    std::deque<Job> m_waiting;
    std::deque<Job> m_finished;
    int m_unfinished = 0;
    bool m_stop = false;
    std::thread m_thread;  // last: it starts once everything it uses is there
};

// Hands the job to its thread, made with the first job; the window's pump takes it back when it is done. False, with
// the job left to the caller to do at once, when no thread is to be had.
template <typename Thread, typename Job>
bool KxHandOverJob(std::unique_ptr<Thread>& thread, Job& job) {
    if (!thread) {
        try {
            thread = std::make_unique<Thread>();
        } catch (const std::system_error&) {
            return false;
        }
    }
    thread->Add(std::move(job));
    BridgeWorkBegan();
    return true;
}

// The done jobs a take-back takes from its thread at a time, between two looks at the step's clock: at the window's
// 10 microseconds or so a job's end, a step runs over its time by a fifth of a millisecond at most.
inline constexpr size_t kTakeBackChunk = 16;

// Hands the jobs that its thread has done to `end`, in the order handed over, until the step is over (at least a chunk
// of them); the rest wait for the next call, still counted as unfinished, so that the pump keeps beating for them.
// Without a step, every job done. Answers how many. An "Update all" of thousands hands them back in waves (the keeper
// names all that wait in one go): told all at once, 9,000 answers would hold the window's tick for a tenth of a second.
template <typename Thread, typename End>
int KxTakeBackJobs(const std::unique_ptr<Thread>& thread, const End& end, const KxPassStep* step) {
    if (!thread) return 0;
    int ended = 0;
    for (;;) {
        auto finished = thread->TakeFinished(step ? kTakeBackChunk : SIZE_MAX);
        for (auto& job : finished) end(job);
        ended += static_cast<int>(finished.size());
        if (!step || finished.size() < kTakeBackChunk || step->Over()) return ended;
    }
}

// Whether an unpacker that unpacks into targetFolder may replace the program in programFolder: the folder is the
// program's or one above it, as the system resolves both (a link or a ".." step may name it otherwise). Goes to the
// disk: the starter's thread asks it of a batch's unpackers.
bool KxUnpackMayReplaceProgram(const std::string& programFolder, const std::string& targetFolder);

struct KxInstallStartJob {
    uint64_t entryId = 0;
    std::string label;
    std::vector<std::string> argv;
    std::string workdir;
    std::string failure;  // logged, with the program and the reason, when the program cannot be started
    bool watch = false;   // an unpacker whose end is awaited
    // An unpacker's folder, with the program's folder as KX_GetExeFolderPath gave it: the starter's thread looks
    // whether the unpacker may replace this program there (KxUnpackMayReplaceProgram), and awaits its end only when
    // not.
    std::string unpackFolder;
    std::string programFolder;
    // A job that starts no program but makes this many download folders ahead (InstallStarter::TakeFolder) in the
    // private temporary folder, found as `tempFolder` by the window's thread.
    size_t foldersWanted = 0;
    std::string tempFolder;
    bool dropFolders = false;  // a job that removes the folders made ahead and not taken
    bool started = false;
    int error = 0;                              // why it did not start
    std::unique_ptr<KxWatchedProcess> process;  // a watched one that started
};

// Starts install programs: a start waits until the program has been loaded.
class KxUpdateManager::InstallStarter : public KxJobThread<KxInstallStartJob> {
public:
    using Start = KxInstallStartJob;
    InstallStarter();
    // The thread ends before the folders made ahead go.
    ~InstallStarter() { Stop(); }
    // Has `count` download folders made in tempFolder ahead of the transfers that take them, before the starts waiting.
    void AskForFolders(const std::string& tempFolder, size_t count);
    // A download folder made ahead, the caller's from now on; "" when none is ready.
    std::string TakeFolder();
    // Those ready and those asked for and not yet made.
    size_t FoldersComing() const;
    // Has the folders made ahead and not taken removed, on the starter's thread, once no transfer will take them;
    // nothing when there are none.
    void DropFolders();

private:
    // Each ready as soon as it is made (the window's thread need not wait for a tick to take it back), and those never
    // taken removed with the starter.
    mutable std::mutex m_foldersLock;
    KxReadyDownloadFolders m_folders;
    size_t m_foldersAsked = 0;
    bool m_dropAsked = false;
};

// An update that no install action takes, on its way from the private temporary folder to the folder that keeps it;
// or one stored into a folder under a partial name, on its way to its own name there.
struct KxKeepJob {
    uint64_t entryId = 0;
    uint64_t ticket = 0;       // the entry's row changes at the end only while this is still the keep it waits for
    std::string label;         // the package's, for the lines that tell where it went
    std::string source;        // in the private temporary folder; none for a partial file, which holds its path
    std::string chosenFolder;  // the download folder of the options; "" for the desktop's
    std::string name;          // the name it is kept under, a number added when that is taken
    std::string verified;      // how far its digest was checked, for the line that says where it went
    std::string brief;         // that nothing verified it, in a few words; "" when something did
    bool stored = false;       // stored at the user's request: a notice says where it went
    std::string notRun;        // why an update that was to run did not ("latest is not a program"); "" for none
    // Set when the update was written under a partial name in the folder that stores it: the job names it there (or
    // at the path the user chose); until then it holds the partial file and its lock.
    std::unique_ptr<KxPartialDownload> partial;
    // Set for an update named in the download folder to be run or unpacked then, as it says ("run", "unzip"); its
    // entry starts it from the job's outcome. `kindName`: the name its kind is read from.
    std::string install;
    std::string kindName;
    // The keeper's part.
    std::string folder;  // where it was to be kept or stored; "" when there is none (no home folder)
    int removedPartials = 0;
    KxMoveOutcome outcome;
    bool gone = false;  // not kept or named, since the update was no longer there (another program removed it)
};

// Keeps updates: finds and makes the folder, removes the partial copies that keeps cut short left there, and moves the
// update there under a name that replaces nothing, copying it from another file system, which takes as long as the
// file is large. Names the updates written under a partial name in the folder that stores them, stored or to be run
// or unpacked: flushes the partial file whole to the disk, which takes as long as the file is large, and names it.
// The keeps waiting when it comes to them are names given together: each folder they were named in is flushed once
// after the last of them (KxFolderFlushes), and only then are they handed back, so that none is told of, or started,
// before its name is on the disk.
class KxUpdateManager::UpdateKeeper : public KxJobThread<KxKeepJob> {
public:
    UpdateKeeper();
};

// A finished update on its way to its digest.
struct KxDigestJob {
    uint64_t entryId = 0;
    uint64_t ticket = 0;  // the entry takes the answer only while this is still the check its row waits for
    // The digest thread's part is its `digest`: lower-case hex; "" when the file could not be read, or the manager's
    // end stopped it.
    KxFinishedUpdate update;
    KxFileStamp stamp;  // the file as it was handed over
};

// Computes digests: reads each update whole, block by block, until the manager's end raises its stop flag.
class KxUpdateManager::DigestChecker : public KxJobThread<KxDigestJob> {
public:
    DigestChecker();
    ~DigestChecker();
    // The digest under way ends at its next block and those waiting at once; answers every job not taken yet.
    std::vector<KxDigestJob> Cancel();

private:
    std::atomic<bool> m_stop{false};
};

// The folder walk of a rescan, on a thread of its own: a scanner of its own walks the folders (after the redirect
// files when asked) while the caller's thread goes on; the caller takes the scanner once the walk is over. The
// thread touches nothing but that scanner.
class KxUpdateManager::FolderWalk {
public:
    // The walk starts here; when no thread can be had it runs at once, on the caller's thread.
    FolderWalk(const std::string& folders, bool withRedirectFolders);
    // A walk under way is told to stop and waited for.
    ~FolderWalk();
    FolderWalk(const FolderWalk&) = delete;
    FolderWalk& operator=(const FolderWalk&) = delete;

    // Waits for the end of the walk until the step is over (without a step, until the end); answers whether
    // the walk is over.
    bool WaitUntilOver(const KxPassStep* step);
    // The scanner with the walk's finds, once the walk is over. What the walk threw (it ran out of memory) is
    // thrown here, once; then the finds up to there are taken.
    std::unique_ptr<KxConfigManager<ConfigEntry>> TakeScanner();

private:
    class Scanner;
    void Walk();

    std::unique_ptr<Scanner> m_scanner;
    bool m_withRedirectFolders;
    std::exception_ptr m_failure;
    std::mutex m_lock;
    std::condition_variable m_over;
    bool m_done = false;
    std::thread m_thread;  // last: it starts once everything it uses is there
};

// A pass under way: its phases in order, where it stands in the one it is in, and what it was asked to do.
class KxUpdateManager::Pass {
public:
    enum class Phase {
        Walk,            // the folder walk (rescan)
        Load,            // the old entries go, an entry per record found comes (rescan)
        Check,           // each entry (each idle one unless busy ones are included) reads its description again
        DropUnloadable,  // entries whose description no longer loads go
        Exclude,         // entries in excluded folders are marked (rescan)
        Duplicates,      // duplicates are marked (rescan)
        DeleteMarked,    // the marked entries go (rescan)
        Request,         // each idle entry (shown and enabled when asked) asks for its version
        Over
    };

    // The folder walk of a rescan starts here.
    static std::unique_ptr<Pass> Rescan(const std::string& folders, KxRescanOptions options);
    // A check (`readDescriptions`: CheckAll), a request of versions (`requestVersions`: RequestAllVersions), or
    // one after the other.
    static std::unique_ptr<Pass> Check(const KxCheckOptions& options);

    KxPassKind Kind() const { return m_kind; }
    Phase CurrentPhase() const { return m_phases[m_phase]; }
    // The entry (or record, or excluded folder) the current phase takes next.
    size_t Next() const { return m_next; }
    // A check begun during this rescan, begun when it ends.
    std::unique_ptr<Pass> waitingCheck;

    // The questions not yet asked are not asked (an abort is for them too); the waiting check asks none either.
    void AskNoMore();

    // One piece of work: one entry, one record, one rule, or a wait for the folder walk until the step is over
    // (without a step, until the walk has ended). Held: nothing more can be done in this step.
    enum class Progress { More, Held, Over };
    Progress Work(KxUpdateManager& manager, const KxPassStep* step);

private:
    Pass(KxPassKind kind, std::vector<Phase> phases);
    void NextPhase();

    KxPassKind m_kind;
    std::vector<Phase> m_phases;
    size_t m_phase = 0;
    size_t m_next = 0;
    bool m_includeBusy = true;
    bool m_onlyVisibleAndEnabled = false;
    bool m_cleared = false;  // the old entries are gone (rescan)
    std::vector<std::string> m_excludedFolders;
    std::unique_ptr<FolderWalk> m_walk;
};
