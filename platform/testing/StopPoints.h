#pragma once
// Test API: this process stops itself (SIGSTOP) when it reaches a named point of a hand-over between processes, as
// it would at a debugger's breakpoint, so that a test can kill it right there (SIGKILL, as a crash, an out-of-memory
// kill or a logout would) and see what it leaves to the next process, or let it go on (SIGCONT). One point at a
// time; set it before the process gets there (a test's child program sets it from its arguments or environment).

namespace platform_testing {

enum class StopPoint {
  None,
  NamedObjectGuarded,     // a named object is made, opened or closed, under its guard
  FileMappingLocked,      // LockFileMapping has the lock, before it returns
  RemotePost,             // PostMessage to a window of another process, before the message is sent
  RemotePosted,           // the same once the other process has queued it, before PostMessage returns
  FileMappingUnlocking,   // UnlockFileMapping, before it lets go of the lock
  InstanceArgumentsRead,  // the single-instance guard's first copy has read the arguments waiting in its record,
                          // before it takes them
};

void StopAt(StopPoint point);

}  // namespace platform_testing

namespace platform_detail::testing {

// Where the platform, or the single-instance guard above it, passes a stop point: stops the process when a test asked
// for this one.
void Reached(platform_testing::StopPoint point);

}  // namespace platform_detail::testing
