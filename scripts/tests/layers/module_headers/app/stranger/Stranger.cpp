
#include "mod/ModuleIds.h"
