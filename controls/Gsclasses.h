#pragma once
// The suite's shared types and small functions: the enumerations many controls' properties share, text
// measuring, hint windows, number parsing for the number editors, the flat tree-node lists and the localizer.
// Text is UTF-8 throughout, so every wide/8-bit pair of the suite is one path here.

#include <vector>

#include "platform/rtl/Classes.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Graphics.h"

namespace Gsclasses {

// ---- Shared enumerations and sets -------------------------------------------------------------------------
enum TAddPosition { apFirst, apLast };
enum TButtonEdge { beClient, beLeft, beRight };
enum TButtonStateItem { btHover, btDown };
using TButtonState = Set<TButtonStateItem>;
enum TDataKind { dkString, dkFloat, dkInteger };
enum TDirection { diLeftToRight, diRightToLeft };
enum TDrawingOptions { doNormal, doBackgroundOnly, doCustom, doCustomOnly };
enum TEncodingKind { ekAnsi, ekUnicode, ekUnicodeBigEndian };
enum TFillPaintStyle { fsSolid, fsHorzGradient, fsVertGradient, fsGlass };
enum TItemsDisplayMode { dmDefault, dmNameList, dmValueList, dmIndentList };
enum TMouseAction { maMouseDown, maMouseMove, maMouseUp };
enum TGsItemStateItem { isSelected, isFocused };
using TGsItemState = Set<TGsItemStateItem>;
enum TPrintUnit { puCentimeter, puMillimeter, puInch, puPixel };
enum TStartDayOfWeek { dwAutomatic, dwMonday, dwSunday };
enum TTreeItemStateItem { tisAdded };
using TTreeItemState = Set<TTreeItemStateItem>;
enum TUniEncoding { enUnspecified, enISO_8859_1, enUTF_16, enUTF_8 };
enum TMemoDisplayOptions { mdDefault, mdContent };
enum TOrientation { orHorizontal, orVertical };
enum TWrapKind { wkNone, wkEllipsis, wkPathEllipsis, wkWordWrap };

class TGsTreeNode;
using TGsHtmlClickEvent = TEvent<void(TObject* Sender, const String& Href)>;
using TGsNodeNotifyEvent = TEvent<void(TObject* Sender, TGsTreeNode* Item)>;

// A horizontal and a vertical offset in pixels.
struct TIndent {
  int Horizontal = 0;
  int Vertical = 0;
  bool operator==(const TIndent&) const = default;
};

// ---- Unit globals -----------------------------------------------------------------------------------------
// Wide text functions are always available here.
extern bool UnicodeSupported;
// Read and written through TGsLocalizer.
extern String TodayCaption;
extern String NoneCaption;
extern TStartDayOfWeek StartDay;

// ---- Hints ------------------------------------------------------------------------------------------------
void ActivateHint(THintWindow* HintWindow, const TRect& Rect, const String& Text);
TRect CalcHintRect(THintWindow* HintWindow, int MaxWidth, const String& Text);
// Hides the hint by releasing its window; the object stays.
void DeactivateHint(THintWindow*& HintWindow);

// ---- Text measuring (the canvas's current font) -----------------------------------------------------------
int GetTextWidth(TCanvas* Canvas, const String& Text);
int GetTextHeight(TCanvas* Canvas, const String& Text);
// The widest line; line breaks in the text start new lines.
int GetMultilineTextWidth(TCanvas* Canvas, const String& Text);

// ---- Small functions --------------------------------------------------------------------------------------
void Exchange(int& A, int& B);
TIndent Indent(int X, int Y);
// The control's top-level form exists and is the active one.
bool ParentFormActive(TControl* Control);
// Adds the deltas to the edges in place.
TRect& ResizeRect(TRect& Rect, int DLeft, int DTop, int DRight, int DBottom);
void SetRange(int& Value, int Min, int Max);
// (-1, *) and (*, -1) mean "no point".
bool IsPointNil(const TPoint& P);
TDataKind GetDataKind(const String& Text);
// Drops what cannot belong to a number, then reads it; clamps to Min..Max when either is not 0.
double GetValidNumber(const String& Text, bool AllowFloat, bool AllowSigns, double Min, double Max);
String ValueFromIndex(TStrings* Strings, int Index);
// The text after the first "=" (empty when there is none).
String ValueFromPair(const String& Pair);

// ---- Tree nodes -------------------------------------------------------------------------------------------
// A tree kept as one flat list in depth-first order: a node is followed by all its descendants.

class TGsTreeNodes;

class TGsTreeNode : public TPersistent {
 public:
  TGsTreeNode() = default;
  ~TGsTreeNode() override;

  int Count() const { return count_; }
  void SetCount(int Value) { count_ = Value; }
  void* Data() const { return data_; }
  void SetData(void* Value) { data_ = Value; }
  bool Expanded() const { return expanded_; }
  void SetExpanded(bool Value);
  // An ancestor is collapsed or hidden.
  bool Hidden() const { return hidden_; }
  TGsTreeNodes* Items() const { return items_; }
  void SetItems(TGsTreeNodes* Value) { items_ = Value; }
  int Level() const { return level_; }
  void SetLevel(int Value) { level_ = Value; }
  TGsTreeNode* Parent() const { return parent_; }
  void SetParent(TGsTreeNode* Value) { parent_ = Value; }
  const String& Text() const { return text_; }
  void SetText(const String& Value) { text_ = Value; }
  int Tag() const { return tag_; }
  void SetTag(int Value) { tag_ = Value; }

  int GetAbsoluteIndex() const;
  bool GetHasChildren() const { return count_ > 0; }
  // The I-th direct child.
  TGsTreeNode* GetItem(int I);
  TGsTreeNode* GetFirstSibling();
  TGsTreeNode* GetLastSibling();
  // Moves the node with its subtree relative to Destination (nil: the top level, for naAdd and naAddFirst).
  // Nothing happens when Destination lies in the node's own subtree.
  void MoveTo(TGsTreeNode* Destination, TNodeAttachMode Mode);

 private:
  friend class TGsTreeNodes;
  int count_ = 0;
  void* data_ = nullptr;
  bool expanded_ = false;
  bool hidden_ = false;
  TGsTreeNodes* items_ = nullptr;
  int level_ = 0;
  TGsTreeNode* parent_ = nullptr;
  String text_;
  bool shown_ = false;
  int tag_ = 0;
};

using TGsTreeNodeClass = TClassOf<TGsTreeNode>;

class TGsTreeNodes : public TObject {
 public:
  explicit TGsTreeNodes(TComponent* AOwner);
  ~TGsTreeNodes() override;

  TComponent* Owner() const { return owner_; }
  int GetCount() const { return static_cast<int>(nodes_.size()); }
  bool GetEmpty() const { return nodes_.empty(); }
  TGsTreeNode* GetItem(int I) const { return nodes_.at(static_cast<size_t>(I)); }
  int IndexOf(const TGsTreeNode* Node) const;

  // A new node under Parent (nil: top level), last among its siblings; nil when making it fails.
  TGsTreeNode* AddChild(TGsTreeNode* Parent);
  void AddItem(TGsTreeNode* Parent, TGsTreeNode* Node, TAddPosition Position);
  // A new sibling in front of Node; nil when Node is nil or top-level.
  TGsTreeNode* Insert(TGsTreeNode* Node, const String& Text);
  void SetParent(TGsTreeNode* Node, TGsTreeNode* Parent);
  // Number of descendants.
  int GetChildCount(TGsTreeNode* Node) const;
  // Raises Exception "Index out of bounds (I) for TGsTreeNodes." outside 0..Count - 1.
  TGsTreeNode* GetChildNode(TGsTreeNode* Node, int I) const;
  int GetItemCount(TGsTreeNode* Node) const;
  TGsTreeNode* Find(void* Data) const;
  TGsTreeNode* GetNodeOf(void* Data) const { return Find(Data); }
  void Expand(TGsTreeNode* Node, bool Expanding);
  // Takes the node out of the list without freeing it.
  void Remove(TGsTreeNode* Node);
  void Delete(int I);
  void ClearChildren(TGsTreeNode* Node);
  void Clear();
  // Sorts each node's children (and the top level) by text, case-insensitively; subtrees move with their node.
  void Sort();
  // Moves Node and its subtree so that it starts where flat index Destination is now (outside the subtree).
  void MoveItem(TGsTreeNode* Node, int Destination);

  TGsNodeNotifyEvent OnDeleted;

 protected:
  virtual TGsTreeNodeClass GetTreeNodeClass() const { return TGsTreeNodeClass::Of<TGsTreeNode>(); }
  virtual void DoAdded(TGsTreeNode*) {}
  virtual void DoDeleted(TGsTreeNode* Node);

 private:
  friend class TGsTreeNode;
  std::vector<TGsTreeNode*> nodes_;  // owned
  TComponent* owner_;
  int topLevelCount_ = 0;
};

// The second, simpler pair: nodes are components.
class TGsObjectTreeNodes;

class TGsObjectTreeNode : public TComponent {
 public:
  explicit TGsObjectTreeNode(TComponent* AOwner) : TComponent(AOwner) {}
  ~TGsObjectTreeNode() override;

  int Count() const { return count_; }
  void SetCount(int Value) { count_ = Value; }
  bool Expanded() const { return expanded_; }
  void SetExpanded(bool Value) { expanded_ = Value; }
  bool Hidden() const { return hidden_; }
  TGsObjectTreeNodes* Items() const { return items_; }
  void SetItems(TGsObjectTreeNodes* Value) { items_ = Value; }
  int Level() const { return level_; }
  void SetLevel(int Value) { level_ = Value; }
  TGsObjectTreeNode* Parent() const { return parent_; }
  void SetParent(TGsObjectTreeNode* Value) { parent_ = Value; }
  const String& Text() const { return text_; }
  void SetText(const String& Value) { text_ = Value; }
  bool GetTopLevel() const { return level_ == 0; }
  void MoveTo(TGsObjectTreeNode*, TNodeAttachMode) {}

 private:
  friend class TGsObjectTreeNodes;
  int count_ = 0;
  bool expanded_ = false;
  bool hidden_ = false;
  TGsObjectTreeNodes* items_ = nullptr;
  int level_ = 0;
  TGsObjectTreeNode* parent_ = nullptr;
  String text_;
};

class TGsObjectTreeNodes : public TObject {
 public:
  TGsObjectTreeNodes() = default;
  ~TGsObjectTreeNodes() override;

  virtual void AddItem(TGsObjectTreeNode* Parent, TGsObjectTreeNode* Node, TAddPosition Position);
  void Clear();
  int GetChildCount(TGsObjectTreeNode* Node) const;
  int GetCount() const { return static_cast<int>(nodes_.size()); }
  TGsObjectTreeNode* GetItem(int I) const { return nodes_.at(static_cast<size_t>(I)); }
  int IndexOf(const TGsObjectTreeNode* Node) const;
  void SetParent(TGsObjectTreeNode* Node, TGsObjectTreeNode* Parent);
  // Places NewNode in front of Node as its sibling; nothing when Node is nil or top-level.
  void Insert(TGsObjectTreeNode* Node, TGsObjectTreeNode* NewNode, const String& Text);
  // Puts NewNode at Node's flat index without giving it a parent or level.
  void AddAfter(TGsObjectTreeNode* NewNode, TGsObjectTreeNode* Node);
  // Only takes the node out of the list.
  void Remove(TGsObjectTreeNode* Node);

 private:
  std::vector<TGsObjectTreeNode*> nodes_;  // freed by Clear
  int topLevelCount_ = 0;
};

// ---- Localizer --------------------------------------------------------------------------------------------
class TGsLocalizer : public TComponent {
 public:
  using TComponent::TComponent;
  String TodayCaption() const { return Gsclasses::TodayCaption; }
  void SetTodayCaption(const String& Value) { Gsclasses::TodayCaption = Value; }
  String NoneCaption() const { return Gsclasses::NoneCaption; }
  void SetNoneCaption(const String& Value) { Gsclasses::NoneCaption = Value; }
  TStartDayOfWeek StartDay() const { return Gsclasses::StartDay; }
  void SetStartDay(TStartDayOfWeek Value) { Gsclasses::StartDay = Value; }
};

}  // namespace Gsclasses
