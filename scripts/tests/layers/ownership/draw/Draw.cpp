#include "draw/Draw.h"
#include "draw/import/Import.h"
