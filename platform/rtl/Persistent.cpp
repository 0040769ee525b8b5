#include "platform/rtl/Classes.h"

void TPersistent::Assign(TPersistent* Source) {
    if (Source != nullptr) {
        Source->AssignTo(this);
    } else {
        AssignError(nullptr);
    }
}

void TPersistent::AssignTo(TPersistent* Dest) { Dest->AssignError(this); }

void TPersistent::AssignError(TPersistent* Source) {
    const String sourceName = Source != nullptr ? Source->ClassName() : String("nil");
    throw EConvertError(Format(rtlmsg::AssignError, sourceName, ClassName()));
}

String TPersistent::GetNamePath() { return ClassName(); }
