#pragma once
// Actions, as far as controls link to them: an action carries a caption, a check mark (AutoCheck toggles it when
// the action runs; actions of one GroupIndex check one at a time), its enabled and visible state, an image index
// and OnExecute; action links pass each change on to their client.

#include <vector>

#include "platform/vcl/Controls.h"

class TBasicActionLink;
class TCustomActionList;
class TCustomImageList;

class TBasicAction : public TComponent {
 public:
  explicit TBasicAction(TComponent* AOwner) : TComponent(AOwner) {}
  ~TBasicAction() override;
  // Runs OnExecute; answers whether it had one.
  virtual bool Execute();
  // Runs OnUpdate; answers whether it had one.
  virtual bool Update();
  void RegisterChanges(TBasicActionLink* Link);
  void UnRegisterChanges(TBasicActionLink* Link);

  TNotifyEvent OnExecute;
  TNotifyEvent OnUpdate;

 protected:
  const std::vector<TBasicActionLink*>& Clients() const { return clients_; }
  virtual void Change();

 private:
  std::vector<TBasicActionLink*> clients_;
};

class TContainedAction : public TBasicAction {
 public:
  explicit TContainedAction(TComponent* AOwner) : TBasicAction(AOwner) {}
  ~TContainedAction() override;
  TCustomActionList* ActionList() const { return actionList_; }
  void SetActionList(TCustomActionList* Value);
  const String& Category() const { return category_; }
  void SetCategory(const String& Value) { category_ = Value; }

 private:
  TCustomActionList* actionList_ = nullptr;
  String category_;
};

class TCustomAction : public TContainedAction {
 public:
  explicit TCustomAction(TComponent* AOwner) : TContainedAction(AOwner) {}

  // AutoCheck toggles Checked (a grouped action only checks), then OnExecute runs.
  bool Execute() override;

  const String& Caption() const { return caption_; }
  void SetCaption(const String& Value);
  bool Checked() const { return checked_; }
  // Checking an action of a group unchecks the other actions of its list with the same GroupIndex.
  void SetChecked(bool Value);
  bool AutoCheck() const { return autoCheck_; }
  void SetAutoCheck(bool Value) { autoCheck_ = Value; }
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool Value);
  bool Visible() const { return visible_; }
  void SetVisible(bool Value);
  int GroupIndex() const { return groupIndex_; }
  void SetGroupIndex(int Value);
  int ImageIndex() const { return imageIndex_; }
  void SetImageIndex(int Value);
  const String& Hint() const { return hint_; }
  void SetHint(const String& Value);
  int HelpContext() const { return helpContext_; }
  void SetHelpContext(int Value);
  Word ShortCut() const { return shortCut_; }
  void SetShortCut(Word Value);

 private:
  String caption_;
  String hint_;
  bool checked_ = false;
  bool autoCheck_ = false;
  bool enabled_ = true;
  bool visible_ = true;
  int groupIndex_ = 0;
  int imageIndex_ = -1;
  int helpContext_ = 0;
  Word shortCut_ = 0;
};

class TAction : public TCustomAction {
 public:
  explicit TAction(TComponent* AOwner) : TCustomAction(AOwner) {}
};

class TCustomActionList : public TComponent {
 public:
  explicit TCustomActionList(TComponent* AOwner) : TComponent(AOwner) {}
  ~TCustomActionList() override;
  int ActionCount() const { return static_cast<int>(actions_.size()); }
  TContainedAction* Actions(int Index) const;
  TCustomImageList* Images() const { return images_; }
  void SetImages(TCustomImageList* Value);

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  friend class TContainedAction;
  std::vector<TContainedAction*> actions_;
  TCustomImageList* images_ = nullptr;
};

class TActionList : public TCustomActionList {
 public:
  explicit TActionList(TComponent* AOwner) : TCustomActionList(AOwner) {}
};

// The tie between an action and one client; the action calls Set* for each property that changed.
class TBasicActionLink : public TObject {
 public:
  explicit TBasicActionLink(TObject* AClient) : client_(AClient) {}
  ~TBasicActionLink() override;
  TBasicAction* Action() const { return action_; }
  void SetAction(TBasicAction* Value);
  virtual bool Execute();
  virtual bool Update();
  TNotifyEvent OnChange;

 protected:
  friend class TBasicAction;
  // Tells the client that the action changed (its properties are then passed on one by one).
  virtual void ActionChange(TBasicAction* /*Action*/) {}
  TObject* Client() const { return client_; }

 private:
  TObject* client_;
  TBasicAction* action_ = nullptr;
};

class TActionLink : public TBasicActionLink {
 public:
  using TBasicActionLink::TBasicActionLink;

  // Whether a property of the client follows the action (the client's value equals the action's).
  virtual bool IsCaptionLinked() { return dynamic_cast<TCustomAction*>(Action()) != nullptr; }
  virtual bool IsCheckedLinked() { return dynamic_cast<TCustomAction*>(Action()) != nullptr; }
  virtual bool IsEnabledLinked() { return dynamic_cast<TCustomAction*>(Action()) != nullptr; }
  virtual bool IsGroupIndexLinked() { return dynamic_cast<TCustomAction*>(Action()) != nullptr; }
  virtual bool IsHintLinked() { return dynamic_cast<TCustomAction*>(Action()) != nullptr; }
  virtual bool IsImageIndexLinked() { return dynamic_cast<TCustomAction*>(Action()) != nullptr; }
  virtual bool IsVisibleLinked() { return dynamic_cast<TCustomAction*>(Action()) != nullptr; }
  virtual void SetAutoCheck(bool) {}
  virtual void SetCaption(const String&) {}
  virtual void SetChecked(bool) {}
  virtual void SetEnabled(bool) {}
  virtual void SetGroupIndex(int) {}
  virtual void SetHint(const String&) {}
  virtual void SetImageIndex(int) {}
  virtual void SetVisible(bool) {}

 protected:
  void ActionChange(TBasicAction* Action) override;
};

// A control's link: caption, enabled state, hint and visibility go to the control; a click runs the action.
class TControlActionLink : public TActionLink {
 public:
  explicit TControlActionLink(TControl* AClient) : TActionLink(AClient), control_(AClient) {}
  TControl* ClientControl() const { return control_; }

  void SetCaption(const String& Value) override;
  void SetEnabled(bool Value) override;
  void SetHint(const String& Value) override;
  void SetVisible(bool Value) override;

 private:
  TControl* control_;
};
