// TApplication: the application object and its hidden window, the message loop (message hook, keys routed
// to controls first, hints), exception handling, the main form, minimising and restoring.

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <typeinfo>

#include "platform/qt/CrossProcess.h"
#include "platform/qt/ExceptionBarrier.h"
#include "platform/qt/MessageLoop.h"
#include "platform/qt/PlatformChoice.h"
#include "platform/qt/QtApp.h"
#include "platform/qt/WindowObject.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/FormsInternal.h"
#include "platform/win/Shell.h"

namespace {

TApplication* g_application = nullptr;
bool g_applicationGone = false;
std::vector<TCustomForm*> g_deleteLater;

constexpr const char* kApplicationClass = "TApplication";

}  // namespace

TApplication* TApplicationRef::Existing() { return g_application; }

namespace {

// The frontmost shown form that may take the keyboard (a modal form rather than the main form it disables).
HWND FrontmostForm() {
  HWND found = nullptr;
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND w, LPARAM param) -> BOOL {
        if (!dynamic_cast<TCustomForm*>(FindControl(w)) || !IsWindowVisible(w) || !IsWindowEnabled(w)) return TRUE;
        if (GetWindowLongPtrA(w, GWL_EXSTYLE) & WS_EX_NOACTIVATE) return TRUE;
        *reinterpret_cast<HWND*>(param) = w;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&found));
  return found;
}

// Forms still alive when the program ends are destroyed as forms (OnDestroy, their destructors) while the
// toolkit is still whole. Static objects and exit handlers go in the reverse order of their making, and the
// toolkit makes most of its own after the application object exists, so an exit handler of ours would run
// after them. The main thread's thread-local objects go first, before any exit handler: the teardown hangs
// on one of those.
void TearDownApplication() {
  if (!g_application) return;
  // Forms that go now may still ask for the application: it stays reachable until it is gone.
  delete g_application;
  g_application = nullptr;
  g_applicationGone = true;
  platform_detail::wnd::CollectRetired();
  platform_detail::platform_qt::ShutDownApplication();
}

struct TeardownAtExit {
  ~TeardownAtExit() { TearDownApplication(); }
};

void ArrangeTeardown() {
  if (gettid() == getpid()) {
    static thread_local TeardownAtExit teardown;
    (void)teardown;
  } else {
    // An application made on another thread cannot wait for that thread's end; the exit handler is the
    // best there is.
    std::atexit(TearDownApplication);
  }
}

}  // namespace

TApplication* TApplicationRef::Get() {
  if (!g_application && !g_applicationGone) {
    g_application = new TApplication(nullptr);
    ArrangeTeardown();
  }
  return g_application;
}

namespace forms_internal {

void DeleteLater(TCustomForm* form) {
  for (TCustomForm* f : g_deleteLater) {
    if (f == form) return;
  }
  g_deleteLater.push_back(form);
}

void FlushDeleted() {
  while (!g_deleteLater.empty()) {
    TCustomForm* form = g_deleteLater.front();
    g_deleteLater.erase(g_deleteLater.begin());
    form->BeforeDestruction();
    delete form;
  }
}

void ForgetForm(TCustomForm* form) {
  std::erase(g_deleteLater, form);
  if (TApplication* app = g_application) app->ControlDestroyed(form);
}

}  // namespace forms_internal

TApplication::TApplication(TComponent* AOwner) : TComponent(AOwner) {
  platform_detail::platform_qt::ChooseQtPlatform();
  hintWindowClass_ = THintWindowClass::Of<THintWindow>();
  platform_detail::platform_qt::SetExceptionHandler([] {
    if (TApplication* app = g_application)
      app->HandleException(nullptr);
    else
      throw;
  });
  platform_detail::platform_qt::SetMessageProcessor([](MSG& msg) {
    TApplication* app = g_application;
    if (!app) {
      platform_detail::platform_qt::ProcessWithDefault(msg);
      return;
    }
    if (msg.message == WM_QUIT) {
      app->terminated_ = true;
      return;
    }
    app->DispatchOne(msg);
  });
  extern char* program_invocation_short_name;
  title_ = program_invocation_short_name ? program_invocation_short_name : "";
}

TApplication::~TApplication() {
  DestroyForms();
  // Whatever else the application owns goes while it is still the application the controls ask for.
  DestroyComponents();
  if (handle_ && IsWindow(handle_)) {
    // The window procedure is the object instance Handle() made; it goes with the window.
    const auto proc = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(handle_, GWL_WNDPROC));
    DestroyWindow(handle_);
    FreeObjectInstance(proc);
  }
  platform_detail::platform_qt::SetMessageProcessor(nullptr);
  platform_detail::platform_qt::SetExceptionHandler(nullptr);
}

void TApplication::DestroyForms() {
  forms_internal::FlushDeleted();
  for (int i = ComponentCount() - 1; i >= 0; i = std::min(i - 1, ComponentCount() - 1)) {
    if (auto* form = dynamic_cast<TCustomForm*>(Components(i))) {
      form->BeforeDestruction();
      delete form;
    }
  }
  mainForm_ = nullptr;
}

void TApplication::Initialize() {}

void TApplication::FormCreated(TCustomForm* Form) {
  Form->AfterConstruction();
  if (!mainForm_ && dynamic_cast<TForm*>(Form)) {
    Form->HandleNeeded();
    mainForm_ = Form;
  }
}

HWND TApplication::Handle() {
  if (handle_ && IsWindow(handle_)) return handle_;
  // Hidden and of no size: the owner of the forms and the window the hooks listen to.
  handle_ = AllocateHWndOfClass(TWndMethod(this, &TApplication::WndProc), kApplicationClass, title_.c_str(),
                                WS_POPUP | WS_CAPTION | WS_CLIPSIBLINGS | WS_SYSMENU | WS_MINIMIZEBOX, 0, nullptr);
  return handle_;
}

void TApplication::SetTitle(const String& Value) {
  title_ = Value;
  if (handle_) SetWindowTextA(handle_, Value.c_str());
}

void TApplication::WndProc(TMessage& Message) {
  const std::vector<TWindowHook> hooks = hooks_;
  for (const TWindowHook& hook : hooks) {
    if (hook(Message)) return;
  }
  switch (Message.Msg) {
    case WM_ACTIVATEAPP:
      active_ = Message.WParam != 0;
      if (active_) {
        if (OnActivate) OnActivate(this);
      } else {
        CancelHint();
        if (OnDeactivate) OnDeactivate(this);
      }
      break;
    case WM_CLOSE:
      if (mainForm_) mainForm_->Close();
      break;
    case WM_SETFOCUS:
      // The application's window is never shown: what brings it forward (the tray icon's restore) means the
      // program, and the focus goes on to its frontmost form once the activation under way has ended.
      PostMessageA(handle_, CM_ENTER, 0, 0);
      break;
    case CM_ENTER:
      if (GetFocus() == handle_) {
        if (HWND form = FrontmostForm()) SetActiveWindow(form);
      }
      break;
    case WM_SYSCOMMAND:
      if ((Message.WParam & 0xFFF0) == SC_MINIMIZE)
        Minimize();
      else if ((Message.WParam & 0xFFF0) == SC_RESTORE)
        Restore();
      else
        Message.Result = DefWindowProcA(handle_, Message.Msg, Message.WParam, Message.LParam);
      break;
    case WM_TIMER:
      if (Message.WParam == 1) HintTimerExpired();
      break;
    default: Message.Result = DefWindowProcA(handle_, Message.Msg, Message.WParam, Message.LParam); break;
  }
}

void TApplication::HookMainWindow(TWindowHook Hook) {
  for (const TWindowHook& h : hooks_) {
    if (h == Hook) return;
  }
  hooks_.push_back(std::move(Hook));
}

void TApplication::UnhookMainWindow(TWindowHook Hook) { std::erase(hooks_, Hook); }

// ---- The loop ----

bool TApplication::ProcessMessage(MSG& Msg) {
  if (!PeekMessageA(&Msg, nullptr, 0, 0, PM_REMOVE)) return false;
  if (Msg.message == WM_QUIT) {
    terminated_ = true;
    return true;
  }
  DispatchOne(Msg);
  return true;
}

// One message taken from the queue: the message hook, then hints and keys for the controls, then the window.
void TApplication::DispatchOne(MSG& Msg) {
  bool handled = false;
  if (OnMessage) OnMessage(Msg, handled);
  if (!handled && !IsHintMsg(Msg) && !IsKeyMsg(Msg)) {
    TranslateMessage(&Msg);
    DispatchMessageA(&Msg);
  }
  forms_internal::FlushDeleted();
}

// Key messages go to the nearest control first (CN_KEYDOWN, CN_CHAR): dialog keys and characters are
// handled there before the window sees the key.
bool TApplication::IsKeyMsg(MSG& Msg) {
  if (Msg.message < WM_KEYFIRST || Msg.message > WM_KEYLAST) return false;
  HWND window = GetCapture();
  if (!window) {
    // The nearest window that belongs to a control: other windows know nothing of CN_ messages.
    window = Msg.hwnd;
    for (HWND w = Msg.hwnd; w; w = GetAncestor(w, GA_PARENT)) {
      if (w == GetDesktopWindow()) break;
      if (FindControl(w)) {
        window = w;
        break;
      }
    }
  } else if (!FindControl(window)) {
    return false;
  }
  return window && SendMessageA(window, CN_BASE + Msg.message, Msg.wParam, Msg.lParam) != 0;
}

void TApplication::HandleMessage() {
  MSG msg;
  try {
    if (!ProcessMessage(msg)) Idle(msg);
  } catch (...) {
    HandleException(this);
  }
}

void TApplication::Idle(const MSG&) {
  bool done = true;
  if (OnIdle) OnIdle(this, done);
  FreeDeviceContexts();
  forms_internal::FlushDeleted();
  if (done && !terminated_) WaitMessage();
}

void TApplication::ProcessMessages() {
  MSG msg;
  while (ProcessMessage(msg)) {
  }
}

void TApplication::Run() {
  if (mainForm_ && showMainForm_) {
    // A main form made to start minimised shows minimised, and the application is minimised with it.
    mainForm_->SetVisible(true);
    if (mainForm_->WindowState() == wsMinimized) Minimize();
  }
  while (!terminated_) HandleMessage();
  // Whatever other programs ask from now on would never be answered.
  platform_detail::ipc::RefuseGuiRequests();
}

void TApplication::Terminate() { PostQuitMessage(0); }

// ---- Exceptions ----

void TApplication::HandleException(TObject* Sender) {
  if (handlingException_) throw;  // the handler itself failed: let the barrier report it
  std::exception_ptr current = std::current_exception();
  if (!current) return;
  handlingException_ = true;
  struct Reset {
    bool& flag;
    ~Reset() { flag = false; }
  } reset{handlingException_};
  auto show = [&](Exception& e) {
    if (OnException) {
      OnException(Sender, &e);
    } else {
      ShowException(&e);
    }
  };
  try {
    std::rethrow_exception(current);
  } catch (EAbort&) {
    // The silent exception.
  } catch (Exception& e) {
    show(e);
  } catch (std::exception& e) {
    Exception wrapped(e.what());
    show(wrapped);
  } catch (...) {
    Exception wrapped("Unknown exception");
    show(wrapped);
  }
}

void TApplication::ShowException(Exception* E) {
  if (!E) return;
  String text = E->Message();
  if (!text.empty() && text.back() > '.') text += '.';
  MessageBox(text, title_, MB_OK | MB_ICONSTOP);
}

int TApplication::MessageBox(const String& Text, const String& Caption, UINT Flags) {
  HWND owner = nullptr;
  if (TCustomForm* f = Screen->ActiveCustomForm(); f && f->HandleAllocated()) owner = f->Handle();
  return ::MessageBoxA(owner, Text.c_str(), Caption.c_str(), Flags);
}

bool TApplication::HelpContext(int Context) {
  bool callHelp = true;
  bool shown = false;
  if (OnHelp) shown = OnHelp(HELP_CONTEXT, Context, callHelp);
  if (!callHelp) return shown;
  if (helpFile_.empty()) return false;
  // The help file has no topics to open by number: the file itself is the help.
  HINSTANCE opened = ShellExecuteA(nullptr, "open", helpFile_.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
  const auto result = reinterpret_cast<INT_PTR>(opened);
  return result > 32;
}

// ---- The main form's window state ----

// The application's window stands for the whole program: its hooks hear it minimised first and may take the
// main form away (a tray icon hides it into the notification area). A main form still shown is minimised; a
// hidden one stays hidden, as no task bar entry of the application could bring it back here.
void TApplication::Minimize() {
  SendMessageA(Handle(), WM_SIZE, SIZE_MINIMIZED, 0);
  if (mainForm_ && mainForm_->HandleAllocated() && IsWindowVisible(mainForm_->Handle())) {
    ShowWindow(mainForm_->Handle(), SW_MINIMIZE);
  }
  if (OnMinimize) OnMinimize(this);
}

void TApplication::Restore() {
  if (mainForm_ && mainForm_->HandleAllocated() && IsIconic(mainForm_->Handle())) {
    ShowWindow(mainForm_->Handle(), SW_RESTORE);
  }
  if (OnRestore) OnRestore(this);
}

void TApplication::BringToFront() {
  TCustomForm* form = Screen->ActiveCustomForm() ? Screen->ActiveCustomForm() : mainForm_;
  if (form && form->HandleAllocated() && IsWindowVisible(form->Handle())) {
    SetForegroundWindow(form->Handle());
    BringWindowToTop(form->Handle());
  }
}

void TApplication::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove) {
    if (AComponent == mainForm_) mainForm_ = nullptr;
    if (AComponent == hintWindow_) hintWindow_ = nullptr;
  }
}

void TApplication::ControlDestroyed(TControl* Control) {
  if (mainForm_ == Control) mainForm_ = nullptr;
  if (hintControl_ == Control) hintControl_ = nullptr;
  if (TScreen* screen = forms_internal::ExistingScreen(); screen && screen->activeControl_ == Control) {
    screen->activeControl_ = nullptr;
  }
}
