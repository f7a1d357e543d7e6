// platform/winapi/Shell.cpp: dropped files, ShellExecute and WinHelp.
//
// A drop is a global block: a tag, the number of files and the paths, each terminated. The
// desktop's opener is started with posix_spawn and exactly one argument, never through a
// command shell; a detached thread reaps it. Executable files are never handed to it: the
// opener would run them.
#include "platform/winapi/Shell.h"

#include "platform/winapi/WinApi.h"
#include "platform/winapi/detail/MallocAllocator.h"
#include "platform/winapi/detail/Window.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <condition_variable>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <strings.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// Files come in and documents go out. DropUriList turns address lines into paths and DropFiles
// packs them into one block, which the receiving window reads with DragQueryFile and must give
// back with DragFinish. ShellExecute and WinHelp turn a name into an absolute path, have
// CheckDocument judge it and pass it to StartOpener, while web and mail addresses go to
// StartOpener directly. The two halves share no data; the opener's name and the count of running
// openers live in one mutex-guarded state that the reaper threads use as well.
extern char** environ;

namespace {

using winapi::String;

// Drops ---------------------------------------------------------------------------------------

constexpr DWORD kDropTag = 0x504F5244; // 'DROP'
// As an index this asks DragQueryFile for the number of files. It cannot clash with a real index,
// because DropFiles refuses more than 0xFFFF paths.
constexpr UINT kCountQuery = 0xFFFFFFFF;

// The paths begin directly behind this header, at `header + 1`, so a change to its size moves them
// for both the writer, DropFiles, and the reader, DragQueryFile.
struct DropHeader {
    DWORD tag;
    DWORD count;
};

// The header of a live drop block (locked), or null. The paths follow it.
const DropHeader* LockDrop(HGLOBAL drop, SIZE_T& size) {
    // A non-null answer leaves the block locked, and the caller owes one GlobalUnlock. On null
    // nothing stays locked. The size is tested before the tag is read, so a block smaller than the
    // header is never looked into.
    size = GlobalSize(drop);
    if (size < sizeof(DropHeader)) return nullptr;
    auto* header = static_cast<const DropHeader*>(GlobalLock(drop));
    if (header && header->tag == kDropTag) return header;
    if (header) GlobalUnlock(drop);
    return nullptr;
}

// The opener ----------------------------------------------------------------------------------

struct OpenerState {
    // Guards `running` and `program`; `ended` is signalled under it too.
    std::mutex lock;
    std::condition_variable ended;
    // Openers started and not yet reaped: StartOpener raises it, NoteOpenerEnded lowers it.
    int running = 0;
    char program[1024] = "xdg-open";
};

// The state is created on first use and never deleted. Detached reaper threads may still lock the
// mutex while the process runs its static destructors.
OpenerState& Opener() {
    static OpenerState* state = winapi::MallocNew<OpenerState>();
    return *state;
}

// The count changes under the lock, so WaitForShellOpeners cannot test it and then miss the signal
// before it sleeps.
void NoteOpenerEnded() {
    OpenerState& o = Opener();
    std::lock_guard<std::mutex> guard(o.lock);
    --o.running;
    o.ended.notify_all();
}

// Thread entry, with the process id carried inside the pointer. An interrupted wait is repeated;
// another error ends the loop as well, so the count is lowered in either case. The opener's exit
// status is dropped.
void* ReapOpener(void* pid) {
    while (waitpid(pid_t(reinterpret_cast<intptr_t>(pid)), nullptr, 0) < 0 && errno == EINTR) {
    }
    NoteOpenerEnded();
    return nullptr;
}

// Starts the opener with `argument` as its one argument; false when it cannot be started.
bool StartOpener(const char* argument) {
    OpenerState& o = Opener();
    char program[sizeof o.program];
    {
        // A private copy lets SetShellOpener run on another thread meanwhile, and the lock is not
        // held during the spawn.
        std::lock_guard<std::mutex> guard(o.lock);
        std::memcpy(program, o.program, sizeof program);
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The opener gets an empty standard input and so cannot take input meant for this process.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addclosefrom_np(&actions, 3); // nothing of ours leaks into it
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    // A signal mask survives exec. Without this the opener would inherit whatever the calling
    // thread has blocked.
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    // A session of its own detaches the opener from our terminal, so a Ctrl+C there does not end
    // it too.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSID);
    char* argv[] = {program, const_cast<char*>(argument), nullptr};
    pid_t pid = 0;
    // A name with a slash is used as a path, any other is looked up in PATH. Both calls answer an
    // error number rather than -1, so nonzero means failure.
    int failed = std::strchr(program, '/')
                     ? posix_spawn(&pid, program, &actions, &attributes, argv, environ)
                     : posix_spawnp(&pid, program, &actions, &attributes, argv, environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (failed) return false;
    {
        // This comes before the thread is created. Otherwise a quick reaper could lower the count
        // first and WaitForShellOpeners would see a wrong number.
        std::lock_guard<std::mutex> guard(o.lock);
        ++o.running;
    }
    pthread_attr_t threadAttributes;
    pthread_attr_init(&threadAttributes);
    pthread_attr_setdetachstate(&threadAttributes, PTHREAD_CREATE_DETACHED);
    pthread_t thread;
    // When the thread cannot be created, the caller blocks until the opener ends, but the count
    // still comes out even.
    if (pthread_create(&thread, &threadAttributes, &ReapOpener, reinterpret_cast<void*>(intptr_t(pid))) != 0)
        ReapOpener(reinterpret_cast<void*>(intptr_t(pid))); // no thread: wait for it here
    pthread_attr_destroy(&threadAttributes);
    return true;
}

// What may be opened ----------------------------------------------------------------------------

bool HasProgramExtension(const char* path) {
    // The dot is searched from the last slash on, so "/tools.sh/readme" has no extension, while
    // "/a/notes.txt.exe" yields ".exe".
    const char* slash = std::strrchr(path, '/');
    const char* dot = std::strrchr(slash ? slash : path, '.');
    if (!dot) return false;
    // Windows' programs and the desktop's launchers, which the opener would run.
    static constexpr const char* kPrograms[] = {".exe", ".com",     ".bat", ".cmd", ".pif",     ".scr",
                                                ".msi", ".desktop", ".sh",  ".jar", ".appimage"};
    for (const char* extension : kPrograms)
        if (strcasecmp(dot, extension) == 0) return true;
    return false;
}

// Whether the file starts like a program the system would run (ELF, or "#!" for a script).
bool HasProgramMagic(const char* path) {
    // O_NONBLOCK keeps open from waiting for a writer should the path lead to a FIFO, and
    // O_CLOEXEC keeps the descriptor out of programs started meanwhile by other threads.
    int fd = open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return false;
    unsigned char start[4] = {};
    ssize_t got = read(fd, start, sizeof start);
    close(fd);
    // `got` is checked first: a failed read (-1) or a file that is too short matches neither
    // signature.
    if (got >= 2 && start[0] == '#' && start[1] == '!') return true;
    return got == 4 && std::memcmp(start,
                                   "\x7F"
                                   "ELF",
                                   4) == 0;
}

// Checks the document at `path` (absolute): SE_ERR_* when it cannot be opened, 0 when it can.
uintptr_t CheckDocument(const char* path) {
    struct stat info;
    if (stat(path, &info) != 0) {
        if (errno == EACCES) return SE_ERR_ACCESSDENIED;
        // Decides which part is missing. "/a/b.txt" is cut to "/a/": if that is a folder only the
        // file is missing (SE_ERR_FNF), otherwise the path is (SE_ERR_PNF).
        String folder(path);
        folder.erase(folder.rfind('/') + 1);
        struct stat folderInfo;
        return stat(folder.c_str(), &folderInfo) == 0 && S_ISDIR(folderInfo.st_mode) ? SE_ERR_FNF
                                                                                     : SE_ERR_PNF;
    }
    // Folders must pass before the permission test below, since their execute bits merely mean
    // they may be entered.
    if (S_ISDIR(info.st_mode)) return 0;
    // Devices, sockets and FIFOs are refused here, before HasProgramMagic would read from them.
    if (!S_ISREG(info.st_mode)) return SE_ERR_ACCESSDENIED;
    // One sign of a program is enough: an execute bit for anyone, the extension or the first
    // bytes. The file is opened only when the first two tests find nothing.
    if ((info.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) || HasProgramExtension(path) || HasProgramMagic(path))
        return SE_ERR_ACCESSDENIED;
    return 0;
}

// The absolute form of `file`, relative to `directory` when it is given; false when too long.
bool AbsoluteDocumentPath(const char* file, const char* directory, String& out) {
    String joined;
    // An absolute `file` ignores `directory`. Otherwise "/home/a" and "b.txt" join to
    // "/home/a/b.txt"; with no directory GetFullPathName works from the current one.
    if (file[0] != '/' && directory && *directory) {
        joined = directory;
        if (joined.back() != '/') joined += '/';
    }
    joined += file;
    char buffer[4096];
    DWORD length = GetFullPathName(joined.c_str(), sizeof buffer, buffer, nullptr);
    // GetFullPathName answers 0 on failure and the size it needs when the buffer is too small, so
    // both ends are checked before `buffer` is used.
    if (length == 0 || length >= sizeof buffer) return false;
    out.assign(buffer, length);
    return true;
}

// Answers 0 to 15, or -1 for a character that is no hex digit; PathOfFileAddress relies on the
// negative value to tell an escape from a plain '%'.
int HexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The path of a "file:" address ("file:///a%20b", "file://localhost/a"), escapes decoded;
// false for another host or a path with a zero byte.
bool PathOfFileAddress(const char* address, String& path) {
    // Skips "file:". Callers must have checked the scheme with SchemeOf first, as nothing here
    // tests those five characters.
    const char* rest = address + 5;
    if (std::strncmp(rest, "//", 2) == 0) {
        rest += 2;
        const char* slash = std::strchr(rest, '/');
        if (!slash) return false;
        String host(rest, slash);
        if (!host.empty() && strcasecmp(host.c_str(), "localhost") != 0) return false;
        rest = slash;
    }
    // "file:/a" gets here without a host and is accepted; "file:a" names no absolute path and is
    // refused.
    if (*rest != '/') return false;
    path.clear();
    for (const char* p = rest; *p; ++p) {
        int high, low;
        // The tests run left to right, so p[2] is not read when p[1] is already the terminator.
        // "%20" gives 2 and 0, thus 2 * 16 + 0 = 32, a space; a '%' without two hex digits is kept
        // as it stands.
        if (*p == '%' && (high = HexDigitValue(p[1])) >= 0 && (low = HexDigitValue(p[2])) >= 0) {
            // A decoded zero would end the path early wherever it is used as a C string, and
            // another file would be meant.
            if (high == 0 && low == 0) return false;
            path += char(high * 16 + low);
            p += 2;
        } else {
            path += *p;
        }
    }
    return true;
}

// The scheme of an address ("http" of "http://..."), empty when `file` is no address. A single
// letter before ':' is no scheme.
String SchemeOf(const char* file) {
    const char* p = file;
    auto isAlpha = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    if (!isAlpha(*p)) return {};
    while (isAlpha(*p) || (*p >= '0' && *p <= '9') || *p == '+' || *p == '-' || *p == '.') ++p;
    // "C:/a" stops after one letter and so counts as a path. "notes:1.txt" has the scheme "notes";
    // written "./notes:1.txt" it starts with no letter and is a path again.
    if (*p != ':' || p - file < 2) return {};
    return String(file, p);
}

// The handle is just a number in disguise: by the Windows convention values above 32 mean success
// and smaller ones are error codes.
HINSTANCE ShellAnswer(uintptr_t value) {
    return reinterpret_cast<HINSTANCE>(value);
}

// Opens a document (checked first) with the opener: 0 when started, SE_ERR_* otherwise.
uintptr_t OpenDocument(const char* path) {
    if (uintptr_t refused = CheckDocument(path)) return refused;
    return StartOpener(path) ? 0 : SE_ERR_NOASSOC;
}

} // namespace

namespace winapi {

// Climbs from the window under the point through its parents, testing the style bit that
// DragAcceptFiles sets, and stops at the desktop.
HWND FindDropTarget(POINT screenPoint) {
    wm::Window* w = wm::AsWindow(WindowFromPoint(screenPoint));
    while (w && w != &wm::Desktop()) {
        if (w->exStyle & WS_EX_ACCEPTFILES) return w->Handle();
        if (!w->IsChild()) break; // a top-level window's owner is not where it lies
        w = w->parent;
    }
    return nullptr;
}

// Ownership of the block passes to the receiver once PostMessage succeeds; until then a failure
// has to free it here.
HWND DropFiles(POINT screenPoint, const char* const* paths, size_t count) {
    HWND target = FindDropTarget(screenPoint);
    if (!target || count == 0 || count > 0xFFFF) return nullptr;
    // The extra byte stays zero through GMEM_ZEROINIT and closes the list with an empty string.
    // "/a" and "/bc" need 8 + 1 + 3 + 4 = 16 bytes.
    SIZE_T bytes = sizeof(DropHeader) + 1;
    for (size_t i = 0; i < count; ++i) bytes += std::strlen(paths[i]) + 1;
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes);
    if (!block) return nullptr;
    auto* header = static_cast<DropHeader*>(GlobalLock(block));
    header->tag = kDropTag;
    header->count = DWORD(count);
    char* at = reinterpret_cast<char*>(header + 1);
    for (size_t i = 0; i < count; ++i) {
        size_t length = std::strlen(paths[i]);
        std::memcpy(at, paths[i], length + 1);
        at += length + 1;
    }
    GlobalUnlock(block);
    if (!PostMessage(target, WM_DROPFILES, reinterpret_cast<WPARAM>(block), 0)) {
        GlobalFree(block);
        return nullptr;
    }
    return target;
}

HWND DropUriList(POINT screenPoint, const char* uriList, size_t length) {
    winapi::Vector<String> paths;
    const char* end = uriList + length;
    for (const char* line = uriList; line < end;) {
        const char* stop = line;
        while (stop < end && *stop != '\r' && *stop != '\n') ++stop;
        String uri(line, stop);
        // Consumes a whole run of line ends, so CR LF, a lone LF and blank lines all work.
        line = stop;
        while (line < end && (*line == '\r' || *line == '\n')) ++line;
        String path;
        if (uri.empty() || uri[0] == '#' || strcasecmp(SchemeOf(uri.c_str()).c_str(), "file") != 0) continue;
        // A raw zero byte in the line would hide the rest from PathOfFileAddress, which reads a C
        // string, so such a line is left out.
        if (uri.find('\0') == String::npos && PathOfFileAddress(uri.c_str(), path)) paths.push_back(path);
    }
    // These pointers borrow from `paths`. They are collected only once it is complete, because a
    // growing vector may move its strings.
    winapi::Vector<const char*> names;
    for (const String& p : paths) names.push_back(p.c_str());
    return names.empty() ? nullptr : DropFiles(screenPoint, names.data(), names.size());
}

void SetShellOpener(const char* program) {
    OpenerState& o = Opener();
    std::lock_guard<std::mutex> guard(o.lock);
    const char* chosen = program && *program ? program : "xdg-open";
    // strncpy adds no terminator when the name fills the space, hence the explicit zero in the
    // last byte. Openers already started are not affected.
    std::strncpy(o.program, chosen, sizeof o.program - 1);
    o.program[sizeof o.program - 1] = 0;
}

void WaitForShellOpeners() {
    OpenerState& o = Opener();
    std::unique_lock<std::mutex> guard(o.lock);
    // The condition is tested before sleeping, so with no opener running this returns at once.
    o.ended.wait(guard, [&] { return o.running == 0; });
}

size_t UserSettingsFolder(const char* program, char* buffer, size_t size) {
    String folder;
    const char* config = std::getenv("XDG_CONFIG_HOME");
    const char* home = std::getenv("HOME");
    // A relative XDG_CONFIG_HOME is ignored and HOME is used instead.
    if (config && config[0] == '/') {
        folder = config;
    } else if (home && *home) {
        folder = home;
        while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
        folder += "/.config";
    } else {
        return 0;
    }
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    // The trimming above leaves a lone "/" as it is, which then needs no second slash.
    if (folder.back() != '/') folder += '/';
    folder += program ? program : "";
    if (buffer && size > 0) {
        // The answer is the full length even when the text is cut: a 20-byte path in a 10-byte
        // buffer stores 9 bytes and a zero and answers 20. An answer of at least `size` therefore
        // means it did not fit.
        const size_t n = std::min(folder.size(), size - 1);
        std::memcpy(buffer, folder.data(), n);
        buffer[n] = 0;
    }
    return folder.size();
}

} // namespace winapi

extern "C" {

void DragAcceptFiles(HWND window, BOOL accept) {
    winapi::wm::Window* w = winapi::wm::AsWindow(window);
    if (!w) return;
    if (accept)
        w->exStyle |= WS_EX_ACCEPTFILES;
    else
        w->exStyle &= ~WS_EX_ACCEPTFILES;
}

UINT DragQueryFile(HDROP drop, UINT index, LPSTR buffer, UINT size) {
    HGLOBAL block = reinterpret_cast<HGLOBAL>(drop);
    SIZE_T bytes = 0;
    const DropHeader* header = LockDrop(block, bytes);
    if (!header) return 0;
    UINT answer = 0;
    if (index == kCountQuery) {
        answer = header->count;
    } else if (index < header->count) {
        // Walk to the path, never past the block's end.
        const char* at = reinterpret_cast<const char*>(header + 1);
        // The end comes from the real block size, not from the header's count.
        const char* end = reinterpret_cast<const char*>(header) + bytes;
        // Each round steps behind one terminator: with "/a" and "/bc", index 1 skips three bytes
        // and lands on "/bc".
        for (UINT i = 0; i < index && at < end; ++i)
            at = static_cast<const char*>(std::memchr(at, 0, end - at)) + 1;
        const char* terminator = at < end ? static_cast<const char*>(std::memchr(at, 0, end - at)) : nullptr;
        if (terminator) {
            UINT length = UINT(terminator - at);
            // Without a buffer the length is answered, terminator not counted, so a caller must
            // allocate one byte more.
            if (!buffer) {
                answer = length;
            } else if (size > 0) {
                // "/bc" has length 3: size 4 copies it whole, while size 3 copies "/b" plus the
                // zero and answers 2.
                answer = length < size ? length : size - 1;
                std::memcpy(buffer, at, answer);
                buffer[answer] = 0;
            }
        }
    }
    GlobalUnlock(block);
    return answer;
}

// LockDrop serves as a check here, so a block without the drop tag is not freed. The lock it took
// is released before the block goes; the handle is dead afterwards.
void DragFinish(HDROP drop) {
    HGLOBAL block = reinterpret_cast<HGLOBAL>(drop);
    SIZE_T bytes = 0;
    if (!LockDrop(block, bytes)) return;
    GlobalUnlock(block);
    GlobalFree(block);
}

// The window, the parameters and the show mode are ignored. A path or "file:" address goes through
// OpenDocument and its checks, an address of a listed scheme is passed to the opener unchanged,
// and other schemes are refused.
HINSTANCE ShellExecute(HWND, LPCSTR operation, LPCSTR file, LPCSTR, LPCSTR directory, int) {
    if (operation && *operation && strcasecmp(operation, "open") != 0) return ShellAnswer(SE_ERR_NOASSOC);
    if (!file || !*file) return ShellAnswer(SE_ERR_FNF);
    String scheme = SchemeOf(file);
    uintptr_t refused = 0;
    if (scheme.empty()) {
        String path;
        refused = AbsoluteDocumentPath(file, directory, path) ? OpenDocument(path.c_str()) : SE_ERR_PNF;
    } else if (strcasecmp(scheme.c_str(), "file") == 0) {
        String path;
        refused = PathOfFileAddress(file, path) ? OpenDocument(path.c_str()) : SE_ERR_NOASSOC;
    } else {
        static constexpr const char* kAddresses[] = {"http", "https", "ftp", "mailto"};
        bool known = false;
        for (const char* s : kAddresses) known = known || strcasecmp(scheme.c_str(), s) == 0;
        refused = !known ? SE_ERR_NOASSOC : StartOpener(file) ? 0 : SE_ERR_NOASSOC;
    }
    // Zero means started up to here, but callers expect a value above 32 for success; 42 is simply
    // one of those.
    return ShellAnswer(refused ? refused : 42);
}

BOOL WinHelp(HWND window, LPCSTR helpFile, UINT command, uintptr_t) {
    switch (command) {
    case HELP_QUIT:
        return TRUE; // no viewer is left open
    case HELP_HELPONHELP:
        MessageBox(window, "There is no help viewer on this system, so help cannot be shown.", "Help",
                   MB_OK | MB_ICONASTERISK);
        return TRUE;
    case HELP_FINDER:
    case HELP_PARTIALKEY:
    case HELP_CONTEXT: {
        String path;
        if (!helpFile || !*helpFile || !AbsoluteDocumentPath(helpFile, nullptr, path)) return FALSE;
        struct stat info;
        // OpenDocument also accepts folders, so this test is what makes sure that help names a
        // regular file.
        if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return FALSE;
        return OpenDocument(path.c_str()) == 0 ? TRUE : FALSE;
    }
    default:
        return FALSE;
    }
}

} // extern "C"
