#include "grid/columns/Gscolumndisplay.h"

void TTextColumnDisplay::Paint() {
  if (Canvas == nullptr) return;
  String text;
  Column->GetDrawText(AsString, text);
  Canvas->TextRect(ClientRect, ClientRect.left + 2, ClientRect.top + 1, text);
}
