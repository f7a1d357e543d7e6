#include "plugins/common/Common.h"
#include "base/Base.h"
#include "draw/Draw.h"
