// components/ExtensionFolder.cpp
#include "components/ExtensionFolder.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <set>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

/// The resolved path of `path`, empty when it does not resolve.
std::string Resolve(const std::string& path) {
    char resolved[PATH_MAX];
    return realpath(path.c_str(), resolved) ? std::string(resolved) : std::string();
}

// The slash test keeps out siblings that share the prefix: for root /a/ext, /a/ext/x.so is inside
// but /a/ext2/x.so is not. The root itself fails the length test.
bool IsInside(const std::string& path, const std::string& root) {
    return path.size() > root.size() && path.compare(0, root.size(), root) == 0 && path[root.size()] == '/';
}

struct WalkState {
    std::string root;
    std::set<std::string> seen; // resolved folders and files: links inside never repeat one
    ModuleFileFunction function;
    void* data;
};

void Walk(const std::string& folder, WalkState& state) {
    DIR* dir = opendir(folder.c_str());
    // A folder that cannot be opened is passed over, and the walk goes on with the rest.
    if (!dir) return;
    std::vector<std::string> names;
    while (dirent* entry = readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
        names.emplace_back(entry->d_name);
    }
    // Closed before the recursion below, so a deep tree does not hold one open handle per level.
    closedir(dir);
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        std::string resolved = Resolve(folder + "/" + name);
        if (resolved.empty() || !IsInside(resolved, state.root)) continue;
        struct stat status;
        if (stat(resolved.c_str(), &status) != 0) continue;
        bool isFolder = S_ISDIR(status.st_mode);
        bool isModule = S_ISREG(status.st_mode) && IsModuleFileName(name.c_str());
        // The insert comes last so that only folders and modules are recorded; it fails for a path
        // already met, which ends link cycles. The name test uses the entry's own name: a link
        // x.so to x.so.1 counts as a module and is reported as x.so.1.
        if ((!isFolder && !isModule) || !state.seen.insert(resolved).second) continue;
        if (isFolder)
            Walk(resolved, state);
        else
            state.function(resolved.c_str(), state.data);
    }
}

} // namespace

bool IsModuleFileName(const char* name) {
    size_t length = std::strlen(name);
    // A name that is just ".so" has length 3 and does not count.
    return length > 3 && std::strcmp(name + length - 3, ".so") == 0;
}

bool WalkExtensionFolder(const char* folder, ModuleFileFunction function, void* data) {
    if (!folder || folder[0] != '/') return false;
    // Entries are compared by resolved path, so the root must be resolved too or the prefix test
    // in IsInside would not match.
    std::string root = Resolve(folder);
    struct stat status;
    if (root.empty() || stat(root.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) return false;
    WalkState state{root, {root}, function, data};
    Walk(root, state);
    return true;
}
