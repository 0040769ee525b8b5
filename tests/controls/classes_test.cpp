// Shared classes: number recognition and cleaning, the small helpers, text measuring, the name tables and the
// flat tree-node lists (adding, inserting, removing, expanding, sorting and moving keep the depth-first order).

#include <cstring>

#include "controls/Gsclasses.h"
#include "controls/Gsconsts.h"
#include "controls_support.h"
#include "platform/rtl/SysUtils.h"
#include "tests/support/ScopedRestore.h"

using namespace controls_test;
using namespace Gsclasses;

namespace {

struct DecimalComma {
  char saved = FormatSettings.DecimalSeparator;
  DecimalComma() { FormatSettings.DecimalSeparator = ','; }
  ~DecimalComma() { FormatSettings.DecimalSeparator = saved; }
};

TEST(Numbers, DataKindWithTheLocalesSeparator) {
  DecimalComma comma;
  struct Case {
    const char* text;
    TDataKind kind;
  };
  for (const Case& c :
       {Case{"12", dkInteger}, Case{"-1,5", dkFloat}, Case{"1,2,3", dkString}, Case{"1-2", dkString},
        Case{"", dkInteger}, Case{"+7", dkInteger}, Case{"1.5", dkString}, Case{"12a", dkString}, Case{",5", dkFloat}})
    EXPECT_EQ(GetDataKind(c.text), c.kind) << c.text;
}

TEST(Numbers, ValidNumberCleansThenClamps) {
  DecimalComma comma;
  struct Case {
    const char* text;
    bool allowFloat, allowSigns;
    double min, max, expected;
  };
  for (const Case& c :
       {Case{"12a3", true, true, 0, 0, 123}, Case{"1,2,3", true, true, 0, 0, 1.23}, Case{"-", true, true, 0, 0, 0},
        Case{"5-", true, true, 0, 0, 5}, Case{"-7", true, false, 0, 0, 7}, Case{"-7", true, true, 0, 0, -7},
        Case{"1,5", false, true, 0, 0, 15}, Case{"x-4", true, true, 0, 0, -4}, Case{"3", true, true, 10, 5, 10},
        Case{"30", true, true, 10, 5, 10}, Case{"30", true, true, 0, 20, 20}, Case{"", true, true, 0, 0, 0}})
    EXPECT_DOUBLE_EQ(GetValidNumber(c.text, c.allowFloat, c.allowSigns, c.min, c.max), c.expected) << c.text;
}

TEST(SmallFunctions, PairsIndexesRangesAndPoints) {
  TStringList list;
  list.Add("Key=Value");
  list.Add("abc");
  list.Add("a=b=c");
  EXPECT_EQ(ValueFromIndex(&list, 0), "Value");
  EXPECT_EQ(ValueFromIndex(&list, 1), "bc") << "no name: the first character counts as the separator";
  EXPECT_EQ(ValueFromIndex(&list, 2), "b=c");
  EXPECT_EQ(ValueFromIndex(&list, -1), "");
  EXPECT_EQ(ValueFromPair("x=1=2"), "1=2");
  EXPECT_EQ(ValueFromPair("plain"), "");

  int v = 5;
  SetRange(v, 10, 20);
  EXPECT_EQ(v, 10);
  v = 50;
  SetRange(v, 10, 20);
  EXPECT_EQ(v, 20);
  TRect r = Rect(10, 10, 20, 20);
  EXPECT_EQ(ResizeRect(r, -1, -2, 3, 4), Rect(9, 8, 23, 24));
  EXPECT_EQ(r, Rect(9, 8, 23, 24));
  EXPECT_TRUE(IsPointNil(Point(-1, 5)));
  EXPECT_TRUE(IsPointNil(Point(5, -1)));
  EXPECT_FALSE(IsPointNil(Point(0, 0)));
  EXPECT_EQ(Indent(2, 1), (TIndent{2, 1}));
}

TEST(TextMeasuring, WidthsAndHeightsFollowTheFont) {
  auto b = MakeBitmap(10, 10);
  TCanvas* c = b->Canvas();
  c->Font()->SetName("Liberation Sans");
  c->Font()->SetHeight(-12);
  EXPECT_EQ(GetTextWidth(c, "Hello"), c->TextWidth("Hello"));
  EXPECT_EQ(GetTextHeight(c, "Hello"), c->TextHeight("Hello"));
  EXPECT_EQ(GetTextWidth(c, ""), 0);
  EXPECT_EQ(GetMultilineTextWidth(c, "ab\nwide line\nc"), GetTextWidth(c, "wide line"));
  const int narrow = GetTextWidth(c, "Hello");
  c->Font()->SetStyle({fsBold});
  c->Font()->SetHeight(-20);
  EXPECT_GT(GetTextWidth(c, "Hello"), narrow);
}

TEST(Hints, ShowMeasureAndHide) {
  ActivateHint(nullptr, Rect(0, 0, 10, 10), "nothing to show");  // no window: nothing happens
  THintWindow* hint = new THintWindow(nullptr);
  const TRect needed = CalcHintRect(hint, 300, "A hint text");
  EXPECT_EQ(needed, hint->CalcHintRect(300, "A hint text", nullptr));
  EXPECT_GT(needed.right, 0);
  ActivateHint(hint, Bounds(50, 50, needed.right, needed.bottom), "A hint text");
  Pump();
  EXPECT_TRUE(hint->HandleAllocated());
  DeactivateHint(hint);
  EXPECT_FALSE(hint->HandleAllocated()) << "the window goes";
  EXPECT_NE(hint, nullptr) << "the object stays";
  delete hint;
  THintWindow* none = nullptr;
  DeactivateHint(none);
}

TEST(NameTables, WebAndLibraryColourNames) {
  using namespace Gsconsts;
  EXPECT_STREQ(WebColorNames[0][cnColorName], "transparent");
  EXPECT_STREQ(WebColorNames[0][cnColorValue], "#FFFFFF");
  EXPECT_STREQ(WebColorNames[1][cnColorName], "aliceblue");
  EXPECT_STREQ(WebColorNames[140][cnColorName], "yellowgreen");
  for (int i = 2; i < WebColorCount; ++i) {
    EXPECT_LT(std::strcmp(WebColorNames[i - 1][cnColorName], WebColorNames[i][cnColorName]), 0) << i;
    EXPECT_EQ(std::strlen(WebColorNames[i][cnColorValue]), 7u) << i;
  }
  EXPECT_STREQ(LibraryColorNames[0], "clBlack");
  EXPECT_STREQ(LibraryColorNames[51], "clWindowText");
}

TEST(Localizer, ReadsAndWritesTheUnitGlobals) {
  ScopedRestore today(Gsclasses::TodayCaption);
  ScopedRestore start(Gsclasses::StartDay);
  TGsLocalizer localizer(nullptr);
  EXPECT_EQ(localizer.TodayCaption(), "Today");
  EXPECT_EQ(localizer.NoneCaption(), "None");
  EXPECT_EQ(localizer.StartDay(), dwSunday);
  localizer.SetTodayCaption("Heute");
  localizer.SetStartDay(dwMonday);
  EXPECT_EQ(Gsclasses::TodayCaption, "Heute");
  EXPECT_EQ(Gsclasses::StartDay, dwMonday);
}

// ---- Tree nodes -------------------------------------------------------------------------------------------

std::string Order(const TGsTreeNodes& nodes) {
  std::string out;
  for (int i = 0; i < nodes.GetCount(); ++i) {
    if (!out.empty()) out += ' ';
    out += nodes.GetItem(i)->Text();
  }
  return out;
}

// Every node's parent stands before it, levels match the parents, and each Count is the number of children.
void ExpectConsistent(const TGsTreeNodes& nodes) {
  int topLevel = 0;
  for (int i = 0; i < nodes.GetCount(); ++i) {
    TGsTreeNode* n = nodes.GetItem(i);
    TGsTreeNode* p = n->Parent();
    if (!p) {
      ++topLevel;
      EXPECT_EQ(n->Level(), 0) << n->Text();
      continue;
    }
    EXPECT_EQ(n->Level(), p->Level() + 1) << n->Text();
    const int pi = p->GetAbsoluteIndex();
    ASSERT_LT(pi, i) << n->Text() << " stands before its parent";
    for (int k = pi + 1; k < i; ++k) EXPECT_GT(nodes.GetItem(k)->Level(), p->Level()) << n->Text();
  }
  for (int i = 0; i < nodes.GetCount(); ++i) {
    TGsTreeNode* n = nodes.GetItem(i);
    int children = 0;
    for (int k = 0; k < nodes.GetCount(); ++k) children += nodes.GetItem(k)->Parent() == n;
    EXPECT_EQ(n->Count(), children) << n->Text();
  }
  EXPECT_EQ(const_cast<TGsTreeNodes&>(nodes).GetItemCount(nullptr), topLevel);
}

TGsTreeNode* Add(TGsTreeNodes& nodes, TGsTreeNode* parent, const char* text, TAddPosition where = apLast) {
  auto* n = new TGsTreeNode;
  n->SetText(text);
  nodes.AddItem(parent, n, where);
  return n;
}

TEST(TreeNodes, AddingInsertingAndChildren) {
  TGsTreeNodes nodes(nullptr);
  TGsTreeNode* p = Add(nodes, nullptr, "p");
  Add(nodes, p, "1");
  TGsTreeNode* two = Add(nodes, p, "2");
  Add(nodes, p, "3");
  Add(nodes, p, "4", apFirst);
  EXPECT_EQ(Order(nodes), "p 4 1 2 3");
  Add(nodes, nullptr, "first", apFirst);
  Add(nodes, two, "2a");
  EXPECT_EQ(Order(nodes), "first p 4 1 2 2a 3");
  EXPECT_EQ(nodes.GetChildCount(p), 5);
  EXPECT_EQ(p->Count(), 4);
  EXPECT_EQ(nodes.GetChildNode(p, 2), two);
  EXPECT_EQ(p->GetItem(3)->Text(), "3");
  try {
    nodes.GetChildNode(p, 4);
    FAIL() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Index out of bounds (4) for TGsTreeNodes.");
  }
  EXPECT_THROW(nodes.GetChildNode(p, -1), Exception);

  TGsTreeNode* inserted = nodes.Insert(two, "ins");
  ASSERT_NE(inserted, nullptr);
  EXPECT_EQ(Order(nodes), "first p 4 1 ins 2 2a 3");
  EXPECT_EQ(inserted->Parent(), p);
  EXPECT_EQ(nodes.Insert(p, "top"), nullptr) << "a top-level node has no parent to share";
  EXPECT_EQ(nodes.Insert(nullptr, "none"), nullptr);

  TGsTreeNode* child = nodes.AddChild(two);
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(child->Level(), 2);
  EXPECT_EQ(nodes.IndexOf(child), nodes.IndexOf(two) + 2);
  int marker = 0;
  child->SetData(&marker);
  EXPECT_EQ(nodes.Find(&marker), child);
  EXPECT_EQ(nodes.GetNodeOf(nullptr), nodes.GetItem(0));
  ExpectConsistent(nodes);

  EXPECT_EQ(two->GetFirstSibling()->Text(), "4");
  EXPECT_EQ(two->GetLastSibling()->Text(), "3");
  TGsTreeNode* only = nodes.GetItem(nodes.IndexOf(two) + 1);
  EXPECT_EQ(only->GetFirstSibling(), only) << "an only child is its own first sibling";
}

TEST(TreeNodes, RemovingAndDeletingTakeSubtreesAlong) {
  TGsTreeNodes nodes(nullptr);
  std::vector<std::string> deleted;
  nodes.OnDeleted = [&](TObject*, TGsTreeNode* n) { deleted.push_back(n->Text()); };
  TGsTreeNode* a = Add(nodes, nullptr, "a");
  TGsTreeNode* a1 = Add(nodes, a, "a1");
  Add(nodes, a1, "a1x");
  Add(nodes, a, "a2");
  Add(nodes, nullptr, "b");
  nodes.Delete(nodes.IndexOf(a1));
  EXPECT_EQ(Order(nodes), "a a2 b");
  EXPECT_EQ(deleted, (std::vector<std::string>{"a1x", "a1"}));
  EXPECT_EQ(a->Count(), 1);
  ExpectConsistent(nodes);

  TGsTreeNode* b = nodes.GetItem(2);
  nodes.Remove(b);
  EXPECT_EQ(Order(nodes), "a a2");
  EXPECT_EQ(nodes.GetItemCount(nullptr), 1);
  delete b;  // a removed node is the caller's; freeing it touches the list no more
  EXPECT_EQ(Order(nodes), "a a2");

  nodes.ClearChildren(a);
  EXPECT_EQ(Order(nodes), "a");
  EXPECT_EQ(a->Count(), 0);
  nodes.Clear();
  EXPECT_TRUE(nodes.GetEmpty());
  EXPECT_EQ(nodes.GetItemCount(nullptr), 0);
}

TEST(TreeNodes, CollapsingHidesTheSubtreeAndExpandingSkipsCollapsedChildren) {
  TGsTreeNodes nodes(nullptr);
  TGsTreeNode* a = Add(nodes, nullptr, "a");
  a->SetExpanded(true);
  TGsTreeNode* a1 = Add(nodes, a, "a1");
  TGsTreeNode* a1x = Add(nodes, a1, "a1x");
  TGsTreeNode* b = Add(nodes, nullptr, "b");
  EXPECT_FALSE(a1->Hidden());
  EXPECT_TRUE(a1x->Hidden()) << "added under a collapsed parent";
  nodes.Expand(a, false);
  EXPECT_TRUE(a1->Hidden());
  EXPECT_TRUE(a1x->Hidden());
  EXPECT_FALSE(b->Hidden()) << "the walk stops at the end of the subtree";
}

TEST(TreeNodes, SortKeepsEverySubtreeBehindItsNode) {
  TGsTreeNodes nodes(nullptr);
  TGsTreeNode* zeta = Add(nodes, nullptr, "zeta");
  Add(nodes, zeta, "Beta");
  TGsTreeNode* alpha = Add(nodes, zeta, "alpha");
  Add(nodes, alpha, "y");
  Add(nodes, alpha, "X");
  TGsTreeNode* deep = alpha;
  for (int level = 2; level <= 11; ++level) deep = Add(nodes, deep, level == 10 ? "ten" : "deep");
  TGsTreeNode* mid = Add(nodes, nullptr, "Mid");
  Add(nodes, mid, "m");
  Add(nodes, nullptr, "alpha");
  nodes.Sort();
  EXPECT_EQ(Order(nodes), "alpha Mid m zeta alpha deep deep deep deep deep deep deep deep ten deep X y Beta");
  ExpectConsistent(nodes);
  // Freeing a node after the sort frees its own subtree only.
  delete zeta;
  EXPECT_EQ(Order(nodes), "alpha Mid m");
  ExpectConsistent(nodes);
}

TEST(TreeNodes, MoveToCarriesTheSubtreeAndFixesParentsLevelsAndCounts) {
  struct Case {
    const char* destination;
    TNodeAttachMode mode;
    const char* order;
  };
  // Tree: a(a1, a2(a2x)), b(b1), c; "a2" moves.
  for (const Case& c : {Case{"b1", naAdd, "a a1 b b1 a2 a2x c"}, Case{"b1", naAddFirst, "a a1 b a2 a2x b1 c"},
                        Case{"c", naAddChild, "a a1 b b1 c a2 a2x"}, Case{"b", naAddChildFirst, "a a1 b a2 a2x b1 c"},
                        Case{"a", naInsert, "a2 a2x a a1 b b1 c"}, Case{"b", naAdd, "a a1 b b1 c a2 a2x"},
                        Case{"a1", naInsert, "a a2 a2x a1 b b1 c"}, Case{"a2x", naAddChild, "a a1 a2 a2x b b1 c"},
                        Case{nullptr, naAddFirst, "a2 a2x a a1 b b1 c"}}) {
    TGsTreeNodes nodes(nullptr);
    TGsTreeNode* a = Add(nodes, nullptr, "a");
    Add(nodes, a, "a1");
    TGsTreeNode* a2 = Add(nodes, a, "a2");
    Add(nodes, a2, "a2x");
    TGsTreeNode* b = Add(nodes, nullptr, "b");
    Add(nodes, b, "b1");
    Add(nodes, nullptr, "c");
    TGsTreeNode* destination = nullptr;
    for (int i = 0; c.destination && i < nodes.GetCount(); ++i)
      if (nodes.GetItem(i)->Text() == c.destination) destination = nodes.GetItem(i);
    a2->MoveTo(destination, c.mode);
    EXPECT_EQ(Order(nodes), c.order) << (c.destination ? c.destination : "nil") << " " << c.mode;
    ExpectConsistent(nodes);
  }
}

TEST(ObjectTreeNodes, FlatListWithoutCountsOnRemoval) {
  TGsObjectTreeNodes nodes;
  auto* p = new TGsObjectTreeNode(nullptr);
  p->SetText("p");
  nodes.AddItem(nullptr, p, apLast);
  auto* c1 = new TGsObjectTreeNode(nullptr);
  nodes.AddItem(p, c1, apLast);
  auto* c0 = new TGsObjectTreeNode(nullptr);
  nodes.Insert(c1, c0, "c0");
  EXPECT_EQ(nodes.IndexOf(c0), 1);
  EXPECT_EQ(c0->Level(), 1);
  EXPECT_EQ(p->Count(), 2);
  EXPECT_TRUE(p->GetTopLevel());
  EXPECT_FALSE(c0->GetTopLevel());
  EXPECT_EQ(nodes.GetChildCount(p), 2);
  auto* loose = new TGsObjectTreeNode(nullptr);
  nodes.AddAfter(loose, c1);
  EXPECT_EQ(nodes.IndexOf(loose), 2) << "in front of the given node";
  EXPECT_EQ(loose->Level(), 0);
  delete c0;
  EXPECT_EQ(nodes.GetCount(), 3);
  EXPECT_EQ(p->Count(), 2) << "removal changes no counts";
  nodes.Clear();
  EXPECT_EQ(nodes.GetCount(), 0);
}

}  // namespace
