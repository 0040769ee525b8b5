#pragma once
// What the forms unit's files share beyond its header. Private to platform/vcl.

#include "platform/vcl/Forms.h"

namespace forms_internal {

// Deletes the form (after its OnDestroy) once the message in hand has been handled.
void DeleteLater(TCustomForm* form);
// Runs the deletions DeleteLater asked for.
void FlushDeleted();
// A form that goes away leaves no pending deletion and no focus bookkeeping behind.
void ForgetForm(TCustomForm* form);
// The screen object if it exists already.
TScreen* ExistingScreen();

}  // namespace forms_internal
