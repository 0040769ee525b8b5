// The passes over the entries: a rescan or a check worked on in steps the window's timers take, the thread of the
// folder walk, and the clock that times the steps.
#include <algorithm>
#include <atomic>
#include <system_error>
#include <utility>

#include "engine/ConfigEntry.h"
#include "engine/Globalbridge.h"
#include "engine/KxConfigManager.h"
#include "engine/KxRedirectFiles.h"
#include "engine/KxUpdateManagerInternal.h"

namespace {

// A check in steps asks only as far ahead of the transfers as keeps them busy while the pump's beats come late on
// a busy machine (on this machine's loopback, 1,000 take about 0.2 s): each waiting question holds a queue item
// (about half a kilobyte), and 10,000 asked at once held 5 MB for nothing.
constexpr int kQuestionsAhead = 1000;

KxUpdateManager::PassClock& PassClockSlot() {
    static KxUpdateManager::PassClock clock;
    return clock;
}

}  // namespace

// ---- the clock of the steps ----

KxUpdateManager::PassClock KxUpdateManager::SetPassClock(PassClock clock) {
    PassClock before = std::move(PassClockSlot());
    PassClockSlot() = std::move(clock);
    return before;
}

std::chrono::nanoseconds KxUpdateManager::PassClockNow() {
    const PassClock& clock = PassClockSlot();
    return clock ? clock() : std::chrono::steady_clock::now().time_since_epoch();
}

// ---- the folder walk ----

// The manager's kind of scanner, which a new rescan can stop halfway.
class KxUpdateManager::FolderWalk::Scanner : public KxConfigManager<ConfigEntry> {
public:
    std::atomic<bool> stop{false};

protected:
    bool ShouldContinue() override {
        return !stop.load(std::memory_order_relaxed) && KxConfigManager<ConfigEntry>::ShouldContinue();
    }
};

KxUpdateManager::FolderWalk::FolderWalk(const std::string& folders, bool withRedirectFolders)
    : m_scanner(std::make_unique<Scanner>()), m_withRedirectFolders(withRedirectFolders) {
    m_scanner->SetSearchPattern(kDescriptionFilePattern, false, true);
    m_scanner->SetSearchFolders(folders);
    try {
        m_thread = std::thread([this] { Walk(); });
    } catch (const std::system_error&) {
        Walk();
    }
}

KxUpdateManager::FolderWalk::~FolderWalk() {
    if (m_scanner) m_scanner->stop = true;
    if (m_thread.joinable()) m_thread.join();
}

void KxUpdateManager::FolderWalk::Walk() {
    // With the redirect files, one walk finds the description files and the redirect files together, then only
    // the folders those add are walked.
    try {
        if (m_withRedirectFolders) {
            ScanAndAddRedirectFileFolders(*m_scanner);
            m_scanner->ScanAddedFolders();
        } else {
            m_scanner->Scan(true);
        }
    } catch (...) {
        // On the GUI thread it would have reached the user: it is handed over with the finds.
        m_failure = std::current_exception();
    }
    std::lock_guard<std::mutex> hold(m_lock);
    m_done = true;
    m_over.notify_all();
}

bool KxUpdateManager::FolderWalk::WaitUntilOver(const KxPassStep* step) {
    std::unique_lock<std::mutex> hold(m_lock);
    // The step's clock may be one a test moves by hand, so the wait looks at it again every millisecond.
    while (!m_done && !(step && step->Over())) m_over.wait_for(hold, std::chrono::milliseconds(1));
    return m_done;
}

std::unique_ptr<KxConfigManager<ConfigEntry>> KxUpdateManager::FolderWalk::TakeScanner() {
    if (m_thread.joinable()) m_thread.join();
    if (m_failure) std::rethrow_exception(std::exchange(m_failure, nullptr));
    return std::move(m_scanner);
}

// ---- a pass ----

KxUpdateManager::Pass::Pass(KxPassKind kind, std::vector<Phase> phases) : m_kind(kind), m_phases(std::move(phases)) {
    m_phases.push_back(Phase::Over);
}

std::unique_ptr<KxUpdateManager::Pass> KxUpdateManager::Pass::Rescan(const std::string& folders,
                                                                     KxRescanOptions options) {
    std::unique_ptr<Pass> pass(
        new Pass(KxPassKind::Rescan, {Phase::Walk, Phase::Load, Phase::Check, Phase::DropUnloadable, Phase::Exclude,
                                      Phase::Duplicates, Phase::DeleteMarked}));
    pass->m_includeBusy = true;
    pass->m_excludedFolders = std::move(options.excludedFolders);
    pass->m_walk = std::make_unique<FolderWalk>(folders, options.withRedirectFolders);
    return pass;
}

std::unique_ptr<KxUpdateManager::Pass> KxUpdateManager::Pass::Check(const KxCheckOptions& options) {
    std::vector<Phase> phases;
    if (options.readDescriptions) phases = {Phase::Check, Phase::DropUnloadable};
    if (options.requestVersions) phases.push_back(Phase::Request);
    std::unique_ptr<Pass> pass(new Pass(KxPassKind::Check, std::move(phases)));
    pass->m_includeBusy = options.includeBusy;
    pass->m_onlyVisibleAndEnabled = options.onlyVisibleAndEnabled;
    return pass;
}

void KxUpdateManager::Pass::NextPhase() {
    ++m_phase;
    m_next = 0;
}

KxUpdateManager::Pass::Progress KxUpdateManager::Pass::Work(KxUpdateManager& manager, const KxPassStep* step) {
    std::vector<KxUpdateEntry*>& entries = manager.m_entries;
    switch (CurrentPhase()) {
        case Phase::Walk:
            if (!m_walk->WaitUntilOver(step)) return Progress::Held;
            manager.m_scanner = m_walk->TakeScanner();
            m_walk.reset();
            NextPhase();
            break;
        case Phase::Load:
            // The old entries go in one piece (10,000 in a few milliseconds): the list never holds some of each.
            if (!m_cleared) {
                manager.NoteDroppedDownloads();
                manager.ClearEntries();
                m_cleared = true;
            } else if (const ConfigEntry* record = manager.m_scanner->GetFoundFile(static_cast<int>(m_next))) {
                manager.AppendEntryFor(*record);
                // Not shown before its description has been read.
                entries.back()->SetVisible(false);
                ++m_next;
            } else {
                // The walk's scanner and its records have served: the entries hold what they said. Kept, they would
                // cost memory for as long as the program runs, and their freeing would wait for the quit. A new
                // scanner keeps the folders.
                auto fresh = std::make_unique<KxConfigManager<ConfigEntry>>();
                fresh->SetSearchPattern(kDescriptionFilePattern, false, true);
                fresh->SetSearchFolders(manager.m_scanner->GetSearchFolders());
                manager.m_scanner = std::move(fresh);
                NextPhase();
            }
            break;
        case Phase::Check:
            if (m_next >= entries.size()) {
                NextPhase();
            } else if (KxUpdateEntry* entry = entries[m_next++]; m_includeBusy || entry->IsIdle()) {
                if (!entry->Check()) entry->SetMarkedForDeletion(true);
            }
            break;
        case Phase::DropUnloadable:
            // Only checks have marked entries by now: this pass's, or one that a check begun again replaced (a
            // rescan's own marks come in the phases after this one).
            if (std::any_of(entries.begin(), entries.end(),
                            [](const KxUpdateEntry* entry) { return entry->IsMarkedForDeletion(); }))
                manager.DeleteMarkedEntries();
            NextPhase();
            break;
        case Phase::Exclude:
            if (m_next < m_excludedFolders.size())
                manager.MarkEntriesInFolderForDeletion(m_excludedFolders[m_next++]);
            else
                NextPhase();
            break;
        case Phase::Duplicates:
            manager.MarkDuplicatesForDeletion();
            NextPhase();
            break;
        case Phase::DeleteMarked:
            manager.DeleteMarkedEntries();
            NextPhase();
            break;
        case Phase::Request:
            if (step && manager.GetActiveDownloadCount() >= kQuestionsAhead) return Progress::Held;
            if (m_next >= entries.size()) {
                NextPhase();
            } else if (KxUpdateEntry* entry = entries[m_next++];
                       (!m_onlyVisibleAndEnabled || entry->IsVisibleAndEnabled()) && entry->IsIdle()) {
                entry->RequestVersion();
            }
            break;
        case Phase::Over: break;
    }
    return CurrentPhase() == Phase::Over ? Progress::Over : Progress::More;
}

void KxUpdateManager::Pass::AskNoMore() {
    // The questions come last: dropping them leaves the phases before in place.
    if (CurrentPhase() == Phase::Request)
        m_phase = m_phases.size() - 1;
    else
        std::erase(m_phases, Phase::Request);
    if (waitingCheck) waitingCheck->AskNoMore();
}

void KxUpdateManager::RunPassToEnd(Pass& pass) {
    while (pass.Work(*this, nullptr) != Pass::Progress::Over) {
    }
}

// ---- the manager's passes ----

void KxUpdateManager::BeginRescanPass(KxRescanOptions options) {
    m_unreadable.clear();
    m_unreadablePaths.clear();
    std::unique_ptr<Pass> waiting = m_pass ? std::move(m_pass->waitingCheck) : nullptr;
    // A walk under way stops before the new one starts; a check under way ends where it stands.
    m_pass.reset();
    m_pass = Pass::Rescan(m_scanner->GetSearchFolders(), std::move(options));
    m_pass->waitingCheck = std::move(waiting);
    // Its steps come at the window's pump beats.
    BridgeWorkBegan();
}

void KxUpdateManager::BeginCheckPass(KxCheckOptions options) {
    options.readDescriptions = true;
    std::unique_ptr<Pass> check = Pass::Check(options);
    if (m_pass && m_pass->Kind() == KxPassKind::Rescan) {
        m_pass->waitingCheck = std::move(check);
        return;
    }
    // A check begun again starts from the first entry; what the one before marked unloadable still goes.
    m_pass = std::move(check);
    BridgeWorkBegan();
}

KxPassStepResult KxUpdateManager::StepPass(const KxPassStep* step) {
    while (m_pass) {
        const Pass::Progress progress = m_pass->Work(*this, step);
        if (progress == Pass::Progress::Over) {
            // The window shows what a rescan found before the check that waited for it begins: that check takes
            // its first step at the next call.
            const KxPassKind ended = m_pass->Kind();
            m_pass = std::move(m_pass->waitingCheck);
            return ended == KxPassKind::Rescan ? KxPassStepResult::RescanEnded : KxPassStepResult::CheckEnded;
        }
        if (progress == Pass::Progress::Held || (step && step->Over())) break;
    }
    if (!m_pass) return KxPassStepResult::NoPass;
    if (m_pass->Kind() == KxPassKind::Check) return KxPassStepResult::Checking;
    return m_pass->waitingCheck ? KxPassStepResult::CheckWaiting : KxPassStepResult::Rescanning;
}

KxPassStepResult KxUpdateManager::ContinuePass() {
    const KxPassStep step;
    return StepPass(&step);
}

void KxUpdateManager::NoteUnreadableFile(KxUnreadableFile file) {
    // Two search folders, one inside the other, find the same file twice.
    if (m_unreadablePaths.insert(file.path).second) m_unreadable.push_back(std::move(file));
}

KxPassKind KxUpdateManager::GetPassKind() const { return m_pass ? m_pass->Kind() : KxPassKind::None; }

void KxUpdateManager::Rescan(KxRescanOptions options) {
    BeginRescanPass(std::move(options));
    StepPass(nullptr);
}

int KxUpdateManager::GetReadEntryCount() const {
    if (m_pass && m_pass->Kind() == KxPassKind::Rescan) {
        if (m_pass->CurrentPhase() == Pass::Phase::Load) return 0;
        if (m_pass->CurrentPhase() == Pass::Phase::Check) return static_cast<int>(m_pass->Next());
    }
    return GetEntryCount();
}

void KxUpdateManager::CheckAll(bool includeBusy) { RunPassToEnd(*Pass::Check({.includeBusy = includeBusy})); }

void KxUpdateManager::RequestAllVersions(bool onlyVisibleAndEnabled) {
    RunPassToEnd(*Pass::Check(
        {.readDescriptions = false, .requestVersions = true, .onlyVisibleAndEnabled = onlyVisibleAndEnabled}));
}
