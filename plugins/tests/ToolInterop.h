// plugins/tests/ToolInterop.h: files written and read by other programs for the interop tests:
// Python's imaging library (PIL) through a small script, ImageMagick's convert and libjpeg's
// cjpeg and djpeg. Each is looked for first; a test whose tool is missing skips.
#pragma once

#include "foundation/tests/support/ToolCheck.h"
#include "plugins/tests/PlugInHarness.h"

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

/// A Python interpreter that has PIL, or "" when there is none.
inline const std::string& PythonWithPil() {
    static const std::string python = [] {
        for (const char* candidate : {"/usr/bin/python3", "python3"})
            if (std::system((std::string(candidate) + " -c 'import PIL' >/dev/null 2>&1").c_str()) == 0)
                return std::string(candidate);
        return std::string();
    }();
    return python;
}

/// Runs `script` (Python using PIL) with `arguments` in `folder`; true when it exits with 0.
inline bool RunPilScript(const std::string& folder, const std::string& script, const std::string& arguments) {
    const std::string path = folder + "/script.py";
    WriteFileBytes(path, std::vector<uint8_t>(script.begin(), script.end()));
    const std::string command =
        PythonWithPil() + " '" + path + "' " + arguments + " >'" + folder + "/script.txt' 2>&1";
    return std::system(command.c_str()) == 0;
}

/// The output of the last script run in `folder`.
inline std::string ScriptOutput(const std::string& folder) {
    const std::vector<uint8_t> bytes = ReadFileBytes(folder + "/script.txt");
    return std::string(bytes.begin(), bytes.end());
}

/// Runs a shell command; true when it exits with 0.
inline bool RunCommand(const std::string& command) {
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

/// The PIL script that writes the pixels of an image file as red, green, blue and alpha bytes:
/// arguments: the file, the raw file; it prints the width, height and PIL's mode.
constexpr const char* kPilDumpScript = R"(import sys
from PIL import Image
im = Image.open(sys.argv[1])
im.load()
print(im.size[0], im.size[1], im.mode)
open(sys.argv[2], 'wb').write(im.convert('RGBA').tobytes())
)";

/// `image` as a binary PPM (RGB) or PGM (grayscale), the input cjpeg and convert take.
inline std::vector<uint8_t> ToNetpbm(const TTestImage& image) {
    std::ostringstream head;
    const bool grey = image.mode == kModeGrayscale;
    head << (grey ? "P5" : "P6") << "\n" << image.width << " " << image.height << "\n255\n";
    const std::string text = head.str();
    std::vector<uint8_t> bytes(text.begin(), text.end());
    for (int32_t y = 0; y < image.height; ++y)
        for (int32_t x = 0; x < image.width; ++x)
            for (int p = 0; p < (grey ? 1 : 3); ++p) bytes.push_back(image.Row(y)[x * image.planes + p]);
    return bytes;
}

/// The largest difference between two equally long byte runs; 256 when their lengths differ.
inline int LargestDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    if (a.size() != b.size()) return 256;
    int largest = 0;
    for (size_t i = 0; i < a.size(); ++i) largest = std::max(largest, std::abs(int(a[i]) - int(b[i])));
    return largest;
}
