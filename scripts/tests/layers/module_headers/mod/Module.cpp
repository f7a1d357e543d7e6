#include "mod/ModuleIds.h"
