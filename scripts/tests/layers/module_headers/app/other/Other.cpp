#include "mod/ModuleIds.h"
#include "lib/Lib.h"
