// extension_api/tests/resourcemodule/ParamTestComponent.h: inside the resource test module, the
// class object of the parameter test component, which the module's "DllGetClassObject" hands out.
#pragma once

#include "platform/com/ComTypes.h"

/// A new class object of `CLSID_ParamTestComponent` queried for `iid` into `object`.
HRESULT GetParamTestClassObject(const IID& iid, void** object);
