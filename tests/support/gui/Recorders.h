#pragma once
// What reached the controls under test, in order: a log, a custom control and a graphic control that write
// the messages and events they receive into it, and the names of messages for readable logs.

#include <set>
#include <string>
#include <vector>

#include "platform/vcl/Controls.h"

// A top-level window of this process by class name (FindWindow would ask the user's other programs too).
HWND FindLocalWindow(const char* className);
// The name of a message for readable logs ("WM_PAINT", "CM_ENTER", ...).
std::string MessageName(UINT message);

// What reached the recording controls, in order.
struct Log {
  std::vector<std::string> entries;
  void Add(const std::string& entry) { entries.push_back(entry); }
  void Clear() { entries.clear(); }
  // The entries that start with one of the prefixes.
  std::vector<std::string> Only(const std::vector<std::string>& prefixes) const;
  // Index of the first entry equal to `entry`, or -1.
  int Find(const std::string& entry) const;
};

// A custom control that writes the messages it is watching for, and its events, into a log as
// "<name>:<what>". It paints its client area in PaintColor.
class TRecorder : public TCustomControl {
 public:
  TRecorder(TComponent* AOwner, std::string name, Log& log, std::set<UINT> watch = {});
  void Dispatch(TMessage& Message) override;
  void DefaultHandler(TMessage& Message) override;

  std::set<UINT> Watch;
  std::set<UINT> WatchDefault;
  TColor PaintColor = clWhite;
  LRESULT DlgCode = 0;
  bool ZeroKeyDown = false;
  bool ZeroKeyPress = false;
  bool AnswerErase = false;  // answer WM_ERASEBKGND with 1 without erasing
  std::vector<TRect> PaintClips;
  int Paints = 0;

 protected:
  void Paint() override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(char& Key) override;
  void KeyUp(Word& Key, TShiftState Shift) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void Click() override;
  void DblClick() override;
  void DoEnter() override;
  void DoExit() override;
  bool DoMouseWheelDown(TShiftState Shift, TPoint MousePos) override;
  bool DoMouseWheelUp(TShiftState Shift, TPoint MousePos) override;

 private:
  std::string name_;
  Log& log_;
};

// A control without a window that records like TRecorder.
class TGraphicRecorder : public TGraphicControl {
 public:
  TGraphicRecorder(TComponent* AOwner, std::string name, Log& log);
  void Dispatch(TMessage& Message) override;
  TColor PaintColor = clBlue;

 protected:
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void Click() override;

 private:
  std::string name_;
  Log& log_;
};
