#include "tools/Options.h"
#include "view/View.h"
#include "base/tests/BaseFixture.h"
