// The "Standalone B" page's simple controls: labels tied around an edit, group headers in each fill, a tree
// view plain and as HTML, a progress bar with a container, path controls, and an icon list with its second
// item selected.

#include "DemoForm.h"
#include "controls/Gscollection.h"
#include "platform/vcl/ImgList.h"

using namespace Gscollection;

namespace {

void AddLabels(TTabSheet* Sheet, int X, int Y) {
  Caption(Sheet, X, Y, "TGsLabel: tied around an edit");
  auto* edit = new TEdit(Sheet);
  edit->SetParent(Sheet);
  edit->SetBounds(X + 70, Y + 40, 150, 21);
  edit->SetText("Associate");
  struct Place {
    THorizontalPosition H;
    TVerticalPosition V;
    bool InnerH, InnerV;
    const char* Text;
  };
  for (const Place& p : {Place{hpLeft, vpTop, true, false, "Top left"}, Place{hpRight, vpTop, true, false, "Top right"},
                         Place{hpLeft, vpMiddle, false, false, "Left"}, Place{hpRight, vpMiddle, false, false, "Right"},
                         Place{hpCenter, vpBottom, true, false, "Centred below"}}) {
    auto* label = new TGsLabel(Sheet);
    label->SetParent(Sheet);
    label->SetCaption(p.Text);
    label->SetHorizontalPosition(p.H);
    label->SetVerticalPosition(p.V);
    label->SetInnerHorizontal(p.InnerH);
    label->SetInnerVertical(p.InnerV);
    label->InnerMargins()->SetHorizontal(p.InnerH ? 0 : 4);
    label->SetAssociate(edit);
  }
}

void AddGroupHeaders(TTabSheet* Sheet, int X, int Y) {
  Caption(Sheet, X, Y, "TGsGroupHeader: solid, gradients, glass; with a glyph");
  auto glyph = std::make_unique<TBitmap>();
  glyph->SetPixelFormat(pf24bit);
  glyph->SetSize(16, 16);
  glyph->Canvas()->Brush()->SetColor(clFuchsia);
  glyph->Canvas()->FillRect(TRect{0, 0, 16, 16});
  glyph->Canvas()->Brush()->SetColor(clGreen);
  glyph->Canvas()->Ellipse(1, 1, 15, 15);
  const Gsclasses::TFillPaintStyle fills[] = {Gsclasses::fsSolid, Gsclasses::fsHorzGradient, Gsclasses::fsVertGradient,
                                              Gsclasses::fsGlass};
  const char* names[] = {"Solid", "Horizontal gradient", "Vertical gradient", "Glass, with a glyph"};
  for (int i = 0; i < 4; ++i) {
    auto* header = new TGsGroupHeader(Sheet);
    header->SetParent(Sheet);
    header->SetBounds(X, Y + 18 + i * 26, 260, 22);
    header->SetFillStyle(fills[i]);
    header->SetColor(clWhite);
    header->SetCaption(names[i]);
    if (i == 3) {
      header->SetTransparentColor(clFuchsia);
      header->SetGlyph(glyph.get());
    }
  }
}

void AddTrees(TTabSheet* Sheet, int X, int Y) {
  Caption(Sheet, X, Y, "TGsTreeView: plain and HTML (collapsed children hidden)");
  for (int k = 0; k < 2; ++k) {
    auto* tree = new TGsTreeView(Sheet);
    tree->SetParent(Sheet);
    tree->SetBounds(X + k * 135, Y + 18, 128, 100);
    tree->SetTextStyle(k ? tsHtml : tsNormal);
    Gsclasses::TGsTreeNodes* items = tree->Items();
    auto add = [items](Gsclasses::TGsTreeNode* parent, const char* text) {
      Gsclasses::TGsTreeNode* node = items->AddChild(parent);
      node->SetText(text);
      return node;
    };
    Gsclasses::TGsTreeNode* docs = add(nullptr, k ? "<b>Documents</b>" : "Documents");
    add(docs, k ? "<i>Letters</i>" : "Letters");
    add(docs, k ? "<font color=\"#C00000\">Bills</font>" : "Bills");
    docs->SetExpanded(true);
    Gsclasses::TGsTreeNode* music = add(nullptr, k ? "<u>Music</u>" : "Music");
    add(music, "Hidden child");
    add(nullptr, k ? "Plain <b>and</b> bold" : "Pictures");
  }
}

void AddBars(TTabSheet* Sheet, int X, int Y) {
  Caption(Sheet, X, Y, "TGsProgressBar, TGsContainer");
  auto* bar = new TGsProgressBar(Sheet);
  bar->SetParent(Sheet);
  bar->SetBounds(X, Y + 18, 190, 22);
  bar->SetColor(clMoneyGreen);
  auto* box = new TGsContainer(Sheet);
  box->SetParent(Sheet);
  box->SetBounds(X, Y + 46, 190, 30);
  box->SetColor(clWindow);
  auto* inside = new TButton(box);
  inside->SetParent(box);
  inside->SetBounds(4, 3, 120, 24);
  inside->SetCaption("In the container");
}

void AddPath(TTabSheet* Sheet, int X, int Y) {
  Caption(Sheet, X, Y, "TGsPathControl: over a small tree");
  auto* path = new TGsPathControl(Sheet);
  path->SetParent(Sheet);
  path->SetBounds(X, Y + 18, 212, 21);
  auto add = [path](Gsclasses::TGsTreeNode* parent, const char* text) {
    auto* node = static_cast<TGsPathNode*>(path->Items()->AddChild(parent));
    node->SetText(text);
    return node;
  };
  TGsPathNode* programs = add(nullptr, "Programs");
  TGsPathNode* tools = add(programs, "Tools");
  add(programs, "Games");
  TGsPathNode* editors = add(tools, "Editors");
  add(editors, "Text");
  add(nullptr, "Updates");
  path->SetSelected(editors);
  auto* office = new TGsPathControl(Sheet);
  office->SetParent(Sheet);
  office->SetBounds(X, Y + 46, 212, 21);
  office->SetButtonStyle(bsOffice2007);
  TGsPathNode* root = static_cast<TGsPathNode*>(office->Items()->AddChild(nullptr));
  root->SetText("Scheme look");
  static_cast<TGsPathNode*>(office->Items()->AddChild(root))->SetText("Child");
  office->SetSelected(root);
}

void AddIconList(TTabSheet* Sheet, int X, int Y) {
  Caption(Sheet, X, Y, "TGsIconList: item 1 selected (enlarged)");
  auto* images = new TImageList(Sheet, 32, 32);
  const TColor colours[] = {clRed, clGreen, clBlue, clOlive, clPurple, clTeal};
  for (TColor colour : colours) {
    TBitmap image;
    image.SetPixelFormat(pf24bit);
    image.SetSize(32, 32);
    image.Canvas()->Brush()->SetColor(clWindow);
    image.Canvas()->FillRect(TRect{0, 0, 32, 32});
    image.Canvas()->Brush()->SetColor(colour);
    image.Canvas()->RoundRect(2, 2, 30, 30, 8, 8);
    images->Add(&image, nullptr);
  }
  auto* list = new TGsIconList(Sheet);
  list->SetParent(Sheet);
  list->SetBounds(X, Y + 18, 400, 110);
  list->SetImages(images);
  for (const char* name : {"Red", "Green", "Blue", "Olive", "Purple", "Teal"}) list->Items()->Add(name);
  list->SetItemIndex(1);
}

}  // namespace

void AddStandaloneSimpleItems(TTabSheet* Sheet, const TRect& Area, TDemoPage&) {
  AddLabels(Sheet, Area.left, Area.top);
  AddGroupHeaders(Sheet, Area.left, Area.top + 110);
  AddTrees(Sheet, Area.left, Area.top + 238);
  AddBars(Sheet, Area.left, Area.top + 370);
  AddPath(Sheet, Area.left + 200, Area.top + 370);
  AddIconList(Sheet, Area.left, Area.top + 460);
}
