#include "side/tests/SideFixture.h"
#include "base/tests/support/BaseFixture.h"
