#pragma once
// What a process with windows offers beyond itself. Private to platform/.

namespace platform_detail::platform_qt {

// Makes this process's windows reachable from the user's other processes (its window socket) and lets the
// end of the session reach them: on SIGTERM, SIGHUP or SIGINT, or the session manager's request, every
// top-level window is sent WM_QUERYENDSESSION and then WM_ENDSESSION (TRUE unless one refused), after which
// the message loop is told to quit. A process without such windows, and one still running when the next
// signal comes after its windows agreed, ends the default way. It runs when the Qt application object is
// made (a start-up function in RemoteWindows.cpp), on the GUI thread; the cross-process functions call it on
// first use. Calling it again changes nothing.
void StartProcessServices();

}  // namespace platform_detail::platform_qt
