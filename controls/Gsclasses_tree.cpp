// The flat tree-node lists: a node is followed by all its descendants, so a subtree is always one run of the
// list and its end is where the level drops back to the node's own.

#include <algorithm>

#include "controls/Gsclasses.h"
#include "platform/rtl/SysUtils.h"

namespace Gsclasses {

namespace {

// One past the last descendant of the node at `index`.
template <class Node>
size_t SubtreeEnd(const std::vector<Node*>& nodes, size_t index) {
  size_t end = index + 1;
  while (end < nodes.size() && nodes[end]->Level() > nodes[index]->Level()) ++end;
  return end;
}

// Puts Node into a flat list under Parent (nil: top level), first or last among its siblings.
template <class List, class Node>
void AddToList(List* list, std::vector<Node*>& nodes, int& topLevelCount, Node* Parent, Node* node,
               TAddPosition Position) {
  node->SetItems(list);
  if (Parent) {
    list->SetParent(node, Parent);
    const int parentIndex = list->IndexOf(Parent);
    const int index = Position == apFirst ? parentIndex + 1 : parentIndex + list->GetChildCount(Parent) + 1;
    nodes.insert(nodes.begin() + index, node);
  } else {
    ++topLevelCount;
    node->SetLevel(0);
    if (Position == apLast)
      nodes.push_back(node);
    else
      nodes.insert(nodes.begin(), node);
  }
}

}  // namespace

// ---- TGsTreeNode ------------------------------------------------------------------------------------------

TGsTreeNode::~TGsTreeNode() {
  if (!items_) return;
  items_->ClearChildren(this);
  items_->Remove(this);
}

void TGsTreeNode::SetExpanded(bool Value) {
  if (expanded_ != Value) expanded_ = Value;
}

int TGsTreeNode::GetAbsoluteIndex() const { return items_ ? items_->IndexOf(this) : -1; }

TGsTreeNode* TGsTreeNode::GetItem(int I) { return items_->GetChildNode(this, I); }

TGsTreeNode* TGsTreeNode::GetFirstSibling() {
  TGsTreeNode* result = this;
  if (!items_) return result;
  for (int i = GetAbsoluteIndex() - 1; i >= 0; --i) {
    TGsTreeNode* n = items_->GetItem(i);
    if (n->Level() < level_) break;
    if (n->Level() == level_) result = n;
  }
  return result;
}

TGsTreeNode* TGsTreeNode::GetLastSibling() {
  TGsTreeNode* result = this;
  if (!items_) return result;
  for (int i = GetAbsoluteIndex() + 1; i < items_->GetCount(); ++i) {
    TGsTreeNode* n = items_->GetItem(i);
    if (n->Level() < level_) break;
    if (n->Level() == level_) result = n;
  }
  return result;
}

void TGsTreeNode::MoveTo(TGsTreeNode* Destination, TNodeAttachMode Mode) {
  if (!items_ || Destination == this || GetAbsoluteIndex() < 0) return;
  if (Destination && Destination->items_ != items_) return;
  const auto& nodes = items_->nodes_;
  const size_t self = static_cast<size_t>(GetAbsoluteIndex());
  const size_t selfEnd = SubtreeEnd(nodes, self);
  TGsTreeNode* newParent = nullptr;
  size_t target = 0;
  if (Destination) {
    const size_t dest = static_cast<size_t>(Destination->GetAbsoluteIndex());
    if (dest > self && dest < selfEnd) return;  // into its own subtree
    switch (Mode) {
      case naAdd: {
        TGsTreeNode* last = Destination->GetLastSibling();
        newParent = Destination->Parent();
        target = SubtreeEnd(nodes, static_cast<size_t>(last->GetAbsoluteIndex()));
        break;
      }
      case naAddFirst:
        newParent = Destination->Parent();
        target = static_cast<size_t>(Destination->GetFirstSibling()->GetAbsoluteIndex());
        break;
      case naAddChild:
        newParent = Destination;
        target = SubtreeEnd(nodes, dest);
        break;
      case naAddChildFirst:
        newParent = Destination;
        target = dest + 1;
        break;
      case naInsert:
        newParent = Destination->Parent();
        target = dest;
        break;
    }
  } else if (Mode == naAdd || Mode == naAddFirst) {
    target = Mode == naAdd ? nodes.size() : 0;
  } else {
    return;
  }
  // Moving the run onto its own place changes nothing but the parent.
  if (target < self || target > selfEnd) items_->MoveItem(this, static_cast<int>(target));

  if (parent_)
    --parent_->count_;
  else
    --items_->topLevelCount_;
  const int delta = (newParent ? newParent->level_ + 1 : 0) - level_;
  const size_t at = static_cast<size_t>(GetAbsoluteIndex());
  const size_t end = SubtreeEnd(nodes, at);
  for (size_t i = at; i < end; ++i) nodes[i]->level_ += delta;
  parent_ = newParent;
  if (newParent) {
    ++newParent->count_;
    hidden_ = newParent->hidden_ || !newParent->expanded_;
  } else {
    ++items_->topLevelCount_;
    hidden_ = false;
  }
}

// ---- TGsTreeNodes -----------------------------------------------------------------------------------------

TGsTreeNodes::TGsTreeNodes(TComponent* AOwner) : owner_(AOwner) {}

TGsTreeNodes::~TGsTreeNodes() { Clear(); }

int TGsTreeNodes::IndexOf(const TGsTreeNode* Node) const {
  auto it = std::find(nodes_.begin(), nodes_.end(), Node);
  return it == nodes_.end() ? -1 : static_cast<int>(it - nodes_.begin());
}

TGsTreeNode* TGsTreeNodes::AddChild(TGsTreeNode* Parent) {
  TGsTreeNode* node = nullptr;
  try {
    node = GetTreeNodeClass().Create();
    AddItem(Parent, node, apLast);
    return node;
  } catch (...) {
    if (node && IndexOf(node) < 0) {
      node->items_ = nullptr;
      delete node;
    }
    return nullptr;
  }
}

void TGsTreeNodes::AddItem(TGsTreeNode* Parent, TGsTreeNode* Node, TAddPosition Position) {
  AddToList(this, nodes_, topLevelCount_, Parent, Node, Position);
  DoAdded(Node);
}

TGsTreeNode* TGsTreeNodes::Insert(TGsTreeNode* Node, const String& Text) {
  if (!Node || !Node->parent_) return nullptr;
  const int index = IndexOf(Node);
  if (index < 0) return nullptr;
  TGsTreeNode* node = GetTreeNodeClass().Create();
  node->items_ = this;
  SetParent(node, Node->parent_);
  nodes_.insert(nodes_.begin() + index, node);
  node->text_ = Text;
  return node;
}

void TGsTreeNodes::SetParent(TGsTreeNode* Node, TGsTreeNode* Parent) {
  Node->parent_ = Parent;
  Node->level_ = Parent->level_ + 1;
  Node->hidden_ = Parent->hidden_ || !Parent->expanded_;
  ++Parent->count_;
}

int TGsTreeNodes::GetChildCount(TGsTreeNode* Node) const {
  const int index = IndexOf(Node);
  if (index < 0) return 0;
  return static_cast<int>(SubtreeEnd(nodes_, static_cast<size_t>(index))) - index - 1;
}

TGsTreeNode* TGsTreeNodes::GetChildNode(TGsTreeNode* Node, int I) const {
  if (I < 0 || I >= Node->count_) throw Exception(Format("Index out of bounds (%d) for %s.", I, ClassName()));
  int seen = 0;
  for (size_t i = static_cast<size_t>(IndexOf(Node)) + 1; i < nodes_.size(); ++i)
    if (nodes_[i]->parent_ == Node && seen++ == I) return nodes_[i];
  return nullptr;
}

int TGsTreeNodes::GetItemCount(TGsTreeNode* Node) const { return Node ? Node->count_ : topLevelCount_; }

TGsTreeNode* TGsTreeNodes::Find(void* Data) const {
  for (TGsTreeNode* n : nodes_)
    if (n->data_ == Data) return n;
  return nullptr;
}

void TGsTreeNodes::Expand(TGsTreeNode* Node, bool Expanding) {
  const int found = IndexOf(Node);
  if (found < 0) return;
  const size_t index = static_cast<size_t>(found);
  const size_t end = SubtreeEnd(nodes_, index);
  for (size_t i = index + 1; i < end; ++i) {
    TGsTreeNode* n = nodes_[i];
    if (!Expanding) {
      n->hidden_ = true;
      continue;
    }
    if (n->shown_) n->hidden_ = false;
    if (!n->expanded_) i = SubtreeEnd(nodes_, i) - 1;
  }
}

void TGsTreeNodes::Remove(TGsTreeNode* Node) {
  const int index = IndexOf(Node);
  if (index < 0) return;
  if (Node->parent_)
    --Node->parent_->count_;
  else
    --topLevelCount_;
  nodes_.erase(nodes_.begin() + index);
  DoDeleted(Node);
}

void TGsTreeNodes::DoDeleted(TGsTreeNode* Node) {
  if (OnDeleted) OnDeleted(this, Node);
}

void TGsTreeNodes::Delete(int I) { delete GetItem(I); }

void TGsTreeNodes::ClearChildren(TGsTreeNode* Node) {
  const int found = IndexOf(Node);
  if (Node->count_ == 0 || found < 0) return;
  const size_t index = static_cast<size_t>(found);
  // Each freed child takes its own descendants and itself out of the list.
  while (index + 1 < nodes_.size() && nodes_[index + 1]->level_ > Node->level_) delete nodes_[index + 1];
}

void TGsTreeNodes::Clear() {
  while (!nodes_.empty()) delete nodes_.back();
  topLevelCount_ = 0;
}

void TGsTreeNodes::Sort() {
  // Sorting the whole list by level and text would tear subtrees apart; instead the sibling runs are sorted
  // with their subtrees attached, level by level.
  std::vector<TGsTreeNode*> sorted;
  sorted.reserve(nodes_.size());
  auto sortRun = [&](auto&& self, size_t begin, size_t end) -> void {
    std::vector<std::pair<size_t, size_t>> runs;
    for (size_t i = begin; i < end;) {
      const size_t stop = SubtreeEnd(nodes_, i);
      runs.emplace_back(i, stop);
      i = stop;
    }
    std::stable_sort(runs.begin(), runs.end(), [&](const auto& a, const auto& b) {
      return CompareText(nodes_[a.first]->text_, nodes_[b.first]->text_) < 0;
    });
    for (const auto& [first, stop] : runs) {
      sorted.push_back(nodes_[first]);
      self(self, first + 1, stop);
    }
  };
  sortRun(sortRun, 0, nodes_.size());
  nodes_ = std::move(sorted);
}

void TGsTreeNodes::MoveItem(TGsTreeNode* Node, int Destination) {
  const int index = IndexOf(Node);
  if (index < 0 || Destination < 0 || Destination > GetCount()) return;
  const auto first = nodes_.begin() + index;
  const auto last = nodes_.begin() + static_cast<std::ptrdiff_t>(SubtreeEnd(nodes_, static_cast<size_t>(index)));
  const auto target = nodes_.begin() + Destination;
  if (target < first)
    std::rotate(target, first, last);
  else if (target > last)
    std::rotate(first, last, target);
}

// ---- TGsObjectTreeNode(s) ---------------------------------------------------------------------------------

TGsObjectTreeNode::~TGsObjectTreeNode() {
  if (items_) items_->Remove(this);
}

TGsObjectTreeNodes::~TGsObjectTreeNodes() { Clear(); }

int TGsObjectTreeNodes::IndexOf(const TGsObjectTreeNode* Node) const {
  auto it = std::find(nodes_.begin(), nodes_.end(), Node);
  return it == nodes_.end() ? -1 : static_cast<int>(it - nodes_.begin());
}

void TGsObjectTreeNodes::AddItem(TGsObjectTreeNode* Parent, TGsObjectTreeNode* Node, TAddPosition Position) {
  AddToList(this, nodes_, topLevelCount_, Parent, Node, Position);
}

void TGsObjectTreeNodes::Clear() {
  while (!nodes_.empty()) delete nodes_.back();
  topLevelCount_ = 0;
}

int TGsObjectTreeNodes::GetChildCount(TGsObjectTreeNode* Node) const {
  const int index = IndexOf(Node);
  if (index < 0) return 0;
  return static_cast<int>(SubtreeEnd(nodes_, static_cast<size_t>(index))) - index - 1;
}

void TGsObjectTreeNodes::SetParent(TGsObjectTreeNode* Node, TGsObjectTreeNode* Parent) {
  Node->parent_ = Parent;
  Node->level_ = Parent->level_ + 1;
  Node->hidden_ = Parent->hidden_ || !Parent->expanded_;
  ++Parent->count_;
}

void TGsObjectTreeNodes::Insert(TGsObjectTreeNode* Node, TGsObjectTreeNode* NewNode, const String& Text) {
  if (!Node || !Node->parent_) return;
  const int index = IndexOf(Node);
  if (index < 0) return;
  NewNode->items_ = this;
  SetParent(NewNode, Node->parent_);
  nodes_.insert(nodes_.begin() + index, NewNode);
  NewNode->text_ = Text;
}

void TGsObjectTreeNodes::AddAfter(TGsObjectTreeNode* NewNode, TGsObjectTreeNode* Node) {
  const int index = IndexOf(Node);
  if (index < 0) return;
  NewNode->items_ = this;
  nodes_.insert(nodes_.begin() + index, NewNode);
}

void TGsObjectTreeNodes::Remove(TGsObjectTreeNode* Node) {
  const int index = IndexOf(Node);
  if (index >= 0) nodes_.erase(nodes_.begin() + index);
}

}  // namespace Gsclasses
