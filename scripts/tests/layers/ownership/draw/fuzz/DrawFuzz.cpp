#include "draw/Draw.h"
#include "plugins/common/Common.h"
