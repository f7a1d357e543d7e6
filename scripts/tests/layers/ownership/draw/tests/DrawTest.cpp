#include "draw/Draw.h"
