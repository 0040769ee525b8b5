#pragma once
// The end of the session as the program sees it: SIGTERM, SIGHUP and SIGINT, and the session manager's
// request to save and quit, reach the GUI thread as one call, where the window layer turns it into
// WM_QUERYENDSESSION and WM_ENDSESSION for the main window. Private to platform/.

#include <functional>

namespace platform_detail::platform_qt {

// Installs the signal handlers (a self-pipe read from the Qt event loop) and watches the session manager.
// `onEnd` runs on the GUI thread for every request, told whether the user is logging off (SIGHUP, the
// session manager) rather than the system shutting down (SIGTERM, SIGINT); answering false means no window
// took it, and a signal then ends the program the default way, as soon as no save is under way
// (KxSavesUnderway). Needs the Qt application object; call on the
// GUI thread. A second call replaces the handler.
void WatchSessionEnd(std::function<bool(bool logoff)> onEnd);

}  // namespace platform_detail::platform_qt
