// rendering/OutputFileNames.cpp - the output path named with its file type's extension, and the
// comparison of two output paths.
#include "rendering/OutputFileNames.h"

#include <cctype>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

// These functions work on the path's text, except that IsSameFilePath also asks the disk.
// ExtensionOfPath finds the suffix, TypeOfExtension packs it into a type code, and NameOutputFile
// uses both to decide whether the name can stay. For "png" the code is 0x504E4700: three
// upper-cased bytes from the top down, the lowest byte zero.
OSType TypeOfExtension(const char* extension) {
    OSType type = 0;
    for (int32_t i = 0; i < 3 && extension[i]; ++i)
        type |= OSType(std::toupper(static_cast<unsigned char>(extension[i]))) << (24 - 8 * i);
    return type;
}

const char* ExtensionOfPath(const TString& path) {
    const char* text = path.GetText();
    const char* name = std::strrchr(text, '/');
    // The search starts after the last slash, so a dot in a folder name, as in "/v1.2/frame", is
    // not taken for an extension.
    const char* dot = std::strrchr(name ? name + 1 : text, '.');
    return dot ? dot + 1 : "";
}

void NameOutputFile(TString& path, OSType type, const char* extension) {
    if (type != 0 && TypeOfExtension(ExtensionOfPath(path)) == type) return;
    const char* text = path.GetText();
    const char* name = std::strrchr(text, '/');
    name = name ? name + 1 : text;
    const char* dot = std::strrchr(name, '.');
    // text and dot point into path, so the new name is built apart and assigned last:
    // "/out/a.b.tga" with "png" becomes "/out/a.b.png".
    TString255 result;
    result.SetBytes(text, dot ? int32_t(dot - text) : path.GetByteLength());
    result.AppendChar('.');
    TString15 suffix;
    suffix.SetBytes(extension, int32_t(strnlen(extension, 3)));
    result.Append(suffix);
    path.Assign(result);
}

bool IsSameFilePath(const TString& a, const TString& b) {
    if (a.GetByteLength() == 0 || b.GetByteLength() == 0) return false;
    const std::filesystem::path first(std::string(a.GetText(), size_t(a.GetByteLength())));
    const std::filesystem::path second(std::string(b.GetText(), size_t(b.GetByteLength())));
    std::error_code error;
    if (std::filesystem::exists(first, error) && std::filesystem::exists(second, error))
        return std::filesystem::equivalent(first, second, error);
    // Reached when either file is absent, as with an output not yet written; this compares text
    // without touching the disk.
    return first.lexically_normal() == second.lexically_normal();
}
