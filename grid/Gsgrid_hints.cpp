#include "grid/Gsgrid.h"

void TGsCustomGrid::RecreateHintWnd() {}

void TGsCustomGrid::HideHint() {}
