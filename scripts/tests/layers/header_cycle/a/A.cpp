#include "a/First.h"
#include "a/Leaf.h"
