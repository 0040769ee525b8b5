#pragma once
// Test API: the session manager's request to save and quit (the user logs off), delivered as the desktop
// delivers it, so code that answers it can be tried without a session manager. The program's windows get
// WM_QUERYENDSESSION and WM_ENDSESSION with ENDSESSION_LOGOFF, and when they agree the message loop ends.
// Needs the application object and the platform's process services (started with it).

namespace platform_testing {

void RequestSessionEndAsSessionManager();

}  // namespace platform_testing
