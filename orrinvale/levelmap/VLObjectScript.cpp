/*
 * Has the script interface forget a script object when it is destroyed.
 */
#include "orrinvale/levelmap/VLObjectScript.h"

#include "orrinvale/script/VLScriptInterface.h"

VLObjectScript::~VLObjectScript() { VLScriptInterface::Forget(this); }
