#include "view/View.h"
#include "base/Base.h"
#include <vector>
