// foundation/ComBase.h - the COM declarations the stream's COM face needs.
//
// The value types and base interfaces are the COM subset's (header-only, nothing to link).
#pragma once

#include "platform/com/ComTypes.h"
