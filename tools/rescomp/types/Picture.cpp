// 'PICT': the bytes of a picture file, named relative to the source file.
// resource 'PICT' 128 { file "logo.pict" }
#include "tools/rescomp/Compiler.h"

#include <fstream>
#include <iterator>

namespace rescomp {
std::vector<uint8_t> ReadSourceFile(Parser& parser, const std::string& name) {
    const std::string path = name.starts_with("/") ? name : parser.Folder() + "/" + name;
    std::ifstream in(path, std::ios::binary);
    if (!in) parser.Fail("cannot read " + path);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void CompilePicture(Parser& parser, Bytes& out) {
    parser.Expect("file");
    out.Append(ReadSourceFile(parser, parser.RawString()));
}
} // namespace rescomp
