#include "base/tests/support/BaseFixture.h"
