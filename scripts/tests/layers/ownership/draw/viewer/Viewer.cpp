#include "base/Base.h"
#include "draw/Draw.h"
