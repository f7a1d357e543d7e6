#include "base/Base.h"
#include "base/tests/support/BaseFixture.h"
