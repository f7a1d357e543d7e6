#include "base/Base.h"
#include "base/tests/BaseFixture.h"
