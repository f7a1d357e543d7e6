// tools/rescomp/main.cpp - the resource compiler.
//
//   rescomp [--dta <file>] [--cpp <file>] <source>...
//
// Reads the sources in order and writes the resource file (--dta) and the C++ source that
// registers the program-file resources (--cpp). Exit status 1 and a message naming the source
// line on any error; no output is left behind then.
#include "tools/rescomp/Compiler.h"
#include "tools/rescomp/ProgramResources.h"
#include "tools/rescomp/ResourceFork.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>

namespace {

using namespace rescomp;

void CompileSource(const std::string& path, std::vector<Resource>& resources, ProgramResources& program) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    const std::string source((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Parser parser(path, source);
    while (!parser.AtEnd()) {
        if (parser.Accept("win32")) {
            program.Read(parser);
            continue;
        }
        parser.Expect("resource");
        const std::string where = path + ":" + std::to_string(parser.Peek().line);
        Resource resource;
        resource.type = parser.Code();
        resource.id = static_cast<int16_t>(parser.Int(-32768, 32767));
        resource.where = where;
        parser.Open();
        Bytes bytes;
        FindCompileFunction(resource.type)(parser, bytes);
        parser.Close();
        resource.bytes = bytes.Get();
        resources.push_back(std::move(resource));
    }
}

// Written beside the target and renamed, so that a failed run leaves no half file.
void WriteFile(const std::string& path, const void* bytes, size_t size) {
    const std::string temporary = path + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(static_cast<const char*>(bytes), static_cast<std::streamsize>(size));
        if (!out) throw std::runtime_error("cannot write " + temporary);
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) throw std::runtime_error("cannot write " + path);
}

} // namespace

int main(int argc, char** argv) {
    std::string dtaPath, cppPath;
    std::vector<std::string> sources;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if ((arg == "--dta" || arg == "--cpp") && i + 1 < argc)
            (arg == "--dta" ? dtaPath : cppPath) = argv[++i];
        else if (arg.starts_with("--")) {
            std::cerr << "usage: rescomp [--dta <file>] [--cpp <file>] <source>...\n";
            return 2;
        } else
            sources.push_back(arg);
    }
    try {
        std::vector<Resource> resources;
        ProgramResources program;
        for (const std::string& source : sources) CompileSource(source, resources, program);
        if (!dtaPath.empty()) {
            const std::vector<uint8_t> fork = BuildResourceFork(resources);
            WriteFile(dtaPath, fork.data(), fork.size());
        }
        if (!cppPath.empty()) {
            const std::string text = program.EmitSource();
            WriteFile(cppPath, text.data(), text.size());
        }
    } catch (const std::exception& error) {
        std::cerr << "rescomp: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
