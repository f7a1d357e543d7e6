#include <gtest/gtest.h>

namespace TShapeEditorTestFile {} // namespace TShapeEditorTestFile
