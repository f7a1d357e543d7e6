#include "a/A.h"
#include "b/B.h"
