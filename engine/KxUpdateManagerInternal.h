// The manager's private parts with a life of their own: the background starter of install programs (one thread
// that starts them in the order given and keeps each outcome, with a watched unpacker's process, until the GUI
// thread takes it), and the passes over the entries with the folder walk's thread.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/KxUpdateManager.h"
#include "util/Kxutils_win.h"

// The name pattern of description files.
inline constexpr const char* kDescriptionFilePattern = "*.trovu";

class KxUpdateManager::InstallStarter {
public:
    struct Start {
        uint64_t entryId = 0;
        std::string label;
        std::vector<std::string> argv;
        std::string workdir;
        std::string failure;  // logged, with the program and the reason, when the program cannot be started
        bool watch = false;   // an unpacker whose end is awaited
        bool started = false;
        int error = 0;                              // why it did not start
        std::unique_ptr<KxWatchedProcess> process;  // a watched one that started
    };

    // The thread starts here; std::system_error when there is none to be had.
    InstallStarter();
    // Starts whatever is still waiting, then ends the thread; the outcomes can still be taken.
    void Stop();
    ~InstallStarter() { Stop(); }
    InstallStarter(const InstallStarter&) = delete;
    InstallStarter& operator=(const InstallStarter&) = delete;

    void Add(Start start);
    // The starts that are over, in the order they were added.
    std::vector<Start> TakeOver();
    // Added and not yet taken back.
    int Unfinished() const;

private:
    void Run();

    mutable std::mutex m_lock;
    std::condition_variable m_wake;
    std::deque<Start> m_waiting;
    std::vector<Start> m_over;
    int m_unfinished = 0;
    bool m_stop = false;
    std::thread m_thread;  // last: it starts once everything it uses is there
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
