// A reads b's sizes.
#include "a/A.h"
#include "b/B.h"
