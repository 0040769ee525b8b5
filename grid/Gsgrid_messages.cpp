#include "grid/Gsgrid.h"

void TGsCustomGrid::CreateWnd() {}

void TGsCustomGrid::Dispatch(TMessage& Message) { (void)Message;}

void TGsCustomGrid::WMKillFocus(TMessage& Message) { (void)Message;}

void TGsCustomGrid::WMSetFocus(TMessage& Message) { (void)Message;}

void TGsCustomGrid::WMActivateApp(TMessage& Message) { (void)Message;}

void TGsCustomGrid::CMMouseEnter(TMessage& Message) { (void)Message;}

void TGsCustomGrid::CMMouseLeave(TMessage& Message) { (void)Message;}

void TGsCustomGrid::WMGetDlgCode(TMessage& Message) { (void)Message;}

void TGsCustomGrid::WMHScroll(TMessage& Message) { (void)Message;}

void TGsCustomGrid::WMVScroll(TMessage& Message) { (void)Message;}

void TGsCustomGrid::WMSize(TMessage& Message) { (void)Message;}

void TGsCustomGrid::WMNCPaint(TMessage& Message) { (void)Message;}

void TGsCustomGrid::CMFontChanged(TMessage& Message) { (void)Message;}

void TGsCustomGrid::CMParentFontChanged(TMessage& Message) { (void)Message;}
