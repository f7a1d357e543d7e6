// foundation/URLFile.cpp - URL files over libcurl's easy interface.
#include "foundation/URLFile.h"

#include "foundation/TFileStream.h"
#include "foundation/TString.h"

#include <curl/curl.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

namespace {

// The flag lets curl_global_init run a single time even when several threads open URLs at once.
// Its outcome stays in gSessionOpen, so a failed start is not tried again and later opens fail
// early.
std::once_flag gSessionOnce;
bool gSessionOpen = false;

// Loopback addresses never go through a proxy (as the system's "local addresses" bypass); the
// environment's own list is kept beside them.
const std::string& NoProxyList() {
    static const std::string list = [] {
        // Built on first use and then fixed, so later changes to the environment are not seen.
        // NO_PROXY is consulted only when no_proxy is unset; an empty no_proxy still hides it.
        std::string hosts = "localhost,127.0.0.1,::1";
        const char* fromEnvironment = std::getenv("no_proxy");
        if (!fromEnvironment) fromEnvironment = std::getenv("NO_PROXY");
        if (fromEnvironment && *fromEnvironment) hosts += std::string(",") + fromEnvironment;
        return hosts;
    }();
    return list;
}

// Does not own the descriptor: OpenURLFile closes it on failure or hands it to the entry. The size
// adds up over all callbacks of one transfer.
struct Download {
    int fd;
    int64_t size;
};

// libcurl calls this for each piece of the body. Any answer other than the number of bytes offered
// makes the transfer fail, so 0 serves as the abort signal.
size_t WriteToFile(char* data, size_t size, size_t count, void* user) {
    auto* download = static_cast<Download*>(user);
    const size_t bytes = size * count;
    // Keeps the total within int32_t, which the cast to `length` in OpenURLFile relies on.
    if (download->size + static_cast<int64_t>(bytes) > INT32_MAX) return 0; // too large: abort
    size_t done = 0;
    while (done < bytes) {
        // write may take only part of the data, so the loop goes on from `done`; an interrupted
        // call is repeated.
        const ssize_t written = write(download->fd, data + done, bytes - done);
        if (written < 0) {
            if (errno == EINTR) continue;
            return 0;
        }
        done += static_cast<size_t>(written);
    }
    download->size += static_cast<int64_t>(bytes);
    return bytes;
}

// Frees the handle on each return path of OpenURLFile. The handle may be null, so callers test it
// first.
struct EasyHandle {
    CURL* curl = curl_easy_init();
    ~EasyHandle() {
        if (curl) curl_easy_cleanup(curl);
    }
};

bool StartsWith(const char* text, const char* prefix) {
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

// Percent-escapes the bytes of `text` outside the unreserved set (and outside `keep`).
std::string Escape(const char* text, const char* keep) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string escaped;
    for (const char* p = text ? text : ""; *p; ++p) {
        // Unsigned, so that bytes from 0x80 up give a valid index into kHex: 0xE9 becomes "%E9",
        // from 0xE9 >> 4 = 14 and 0xE9 & 15 = 9.
        const auto c = static_cast<unsigned char>(*p);
        const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                                c == '-' || c == '.' || c == '_' || c == '~' ||
                                (c != 0 && std::strchr(keep, c));
        if (unreserved) {
            escaped += static_cast<char>(c);
        } else {
            escaped += '%';
            escaped += kHex[c >> 4];
            escaped += kHex[c & 15];
        }
    }
    return escaped;
}

// The credentials kept for this run: by scheme and host, never stored.
struct Credentials {
    // Scheme and host are stored in lower case, and a pair occurs at most once; lookups compare
    // exactly and must lower their keys too.
    std::string scheme, host, user, password;
};

// Guards gCredentials. FindCredentials copies the strings out under the lock, so no reference into
// the vector outlives it.
std::mutex gCredentialsMutex;
std::vector<Credentials> gCredentials;

std::string Lower(const char* text) {
    std::string lower = text ? text : "";
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return lower;
}

// The scheme and the host (without user information and port) of a URL name.
void SplitSchemeAndHost(const char* name, std::string& scheme, std::string& host, bool& hasUser) {
    // The name must contain a colon; OpenURLFile makes sure of it by calling IsURLName first.
    const char* colon = std::strchr(name, ':');
    scheme.assign(name, static_cast<size_t>(colon - name));
    const char* authority = colon + 1;
    if (std::strncmp(authority, "//", 2) == 0) authority += 2;
    const size_t length = std::strcspn(authority, "/?#");
    std::string text(authority, length);
    const size_t at = text.rfind('@');
    hasUser = at != std::string::npos;
    if (hasUser) text.erase(0, at + 1);
    // Colons inside brackets belong to an IPv6 address, not to a port. The brackets stay part of
    // the host, so credentials for it must be set with them.
    if (!text.empty() && text[0] == '[') {
        const size_t close = text.find(']');
        text = close == std::string::npos ? text : text.substr(0, close + 1);
    } else if (const size_t port = text.find(':'); port != std::string::npos) {
        text.erase(port);
    }
    scheme = Lower(scheme.c_str());
    host = Lower(text.c_str());
}

// The kept credentials of the scheme and host; false when none.
bool FindCredentials(const std::string& scheme, const std::string& host, std::string& user,
                     std::string& password) {
    std::lock_guard<std::mutex> lock(gCredentialsMutex);
    for (const Credentials& c : gCredentials)
        if (c.scheme == scheme && c.host == host) {
            user = c.user;
            password = c.password;
            return true;
        }
    return false;
}

} // namespace

void SetURLCredentials(const char* scheme, const char* host, const char* user, const char* password) {
    const std::string keyScheme = Lower(scheme), keyHost = Lower(host);
    std::lock_guard<std::mutex> lock(gCredentialsMutex);
    // The old entry goes first, which keeps pairs unique; with a null or empty user nothing is
    // added, so the call just removes.
    for (size_t i = 0; i < gCredentials.size(); ++i)
        if (gCredentials[i].scheme == keyScheme && gCredentials[i].host == keyHost) {
            gCredentials.erase(gCredentials.begin() + static_cast<long>(i));
            break;
        }
    if (user && *user) gCredentials.push_back({keyScheme, keyHost, user, password ? password : ""});
}

bool GetURLCredentials(const char* scheme, const char* host, TString& user, TString& password) {
    std::string foundUser, foundPassword;
    // Without a match both output strings stay untouched.
    if (!FindCredentials(Lower(scheme), Lower(host), foundUser, foundPassword)) return false;
    user.SetBytes(foundUser.data(), static_cast<int32_t>(std::min<size_t>(foundUser.size(), INT32_MAX)));
    password.SetBytes(foundPassword.data(),
                      static_cast<int32_t>(std::min<size_t>(foundPassword.size(), INT32_MAX)));
    return true;
}

void ClearURLCredentials() {
    std::lock_guard<std::mutex> lock(gCredentialsMutex);
    gCredentials.clear();
}

bool IsURLName(const char* name) {
    // The comparison is case-sensitive and includes the colon, so "HTTP:" and "https:" are not URL
    // names.
    return name && (StartsWith(name, "http:") || StartsWith(name, "ftp:"));
}

void OpenInternetSession() {
    std::call_once(gSessionOnce, [] { gSessionOpen = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; });
}

// Blocks until the whole file is downloaded into memory, then hands over a descriptor that reads
// like a local file. Each failure answers -43 with length 0 and leaves the entry unchanged.
int16_t OpenURLFile(const char* name, TFileRefEntry& entry, int32_t& length) {
    constexpr int16_t kCannotOpen = -43;
    length = 0;
    if (!IsURLName(name)) return kCannotOpen;
    OpenInternetSession();
    if (!gSessionOpen) return kCannotOpen;
    EasyHandle easy;
    if (!easy.curl) return kCannotOpen;
    // The file has no name on disk, and its memory is released once the last descriptor is closed.
    Download download{memfd_create("url-file", MFD_CLOEXEC), 0};
    if (download.fd < 0) return kCannotOpen;

    CURL* curl = easy.curl;
    curl_easy_setopt(curl, CURLOPT_URL, name);
#if LIBCURL_VERSION_NUM >= 0x075500
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,ftp");
    // Redirects have their own list, so a server cannot lead the transfer to another scheme such
    // as file: or https:.
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,ftp");
#else
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS, static_cast<long>(CURLPROTO_HTTP | CURLPROTO_FTP));
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS, static_cast<long>(CURLPROTO_HTTP | CURLPROTO_FTP));
#endif
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
    // Without this, the server's error page would arrive as the file's content.
    curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 15L);
    // Gives up when less than one byte per second arrives for 30 seconds. There is no limit on the
    // total time, so a slow but steady download can finish.
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, 30L);
    curl_easy_setopt(curl, CURLOPT_NOPROXY, NoProxyList().c_str());
    curl_easy_setopt(curl, CURLOPT_TRANSFERTEXT, 0L); // binary
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, WriteToFile);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &download);
    // A location that names no user logs in with the credentials kept for its host.
    std::string scheme, host, user, password;
    bool hasUser = false;
    SplitSchemeAndHost(name, scheme, host, hasUser);
    // User information in the URL wins over kept credentials. The scheme must match as well: an
    // entry for ftp is not used for http on the same host.
    if (!hasUser && FindCredentials(scheme, host, user, password)) {
        curl_easy_setopt(curl, CURLOPT_USERNAME, user.c_str());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, password.c_str());
    }

    const CURLcode result = curl_easy_perform(curl);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    // The writes left the file position at the end, so it is rewound for the reader.
    if (result != CURLE_OK || status >= 400 || lseek(download.fd, 0, SEEK_SET) != 0) {
        close(download.fd);
        return kCannotOpen;
    }
    entry.isURL = 1;
    entry.connection = nullptr; // the whole file is here: no connection stays open
    // From here on the descriptor belongs to the entry and must not be closed here.
    entry.handle = download.fd;
    length = static_cast<int32_t>(download.size);
    return 0;
}

void MakeURLName(TString& url, const char* path, const char* host, const char* user, const char* password) {
    std::string text = "ftp://";
    if (user && *user) {
        text += Escape(user, "");
        if (password && *password) {
            text += ':';
            text += Escape(password, "");
        }
        text += '@';
    }
    text += Escape(host, ":[]");
    const std::string escapedPath = Escape(path, "/");
    if (escapedPath.empty() || escapedPath[0] != '/') text += "/";
    text += escapedPath;
    url.SetBytes(text.data(), static_cast<int32_t>(std::min<size_t>(text.size(), INT32_MAX)));
}

void MakeFtpUrl(TString& url, const char* path, const char* server, const char* user, const char* password) {
    // The URL is built without a user, so the name can be shown or stored without the password;
    // OpenURLFile looks the login up by scheme and host. An empty user drops the entry kept for
    // this server.
    MakeURLName(url, path, server, nullptr, nullptr);
    SetURLCredentials("ftp", server, user, password);
}

// `size` counts the terminating zero; a longer result is cut to size - 1 bytes.
void StripURLCredentials(const char* name, char* out, int32_t size) {
    if (!out || size <= 0) return;
    if (!name) {
        out[0] = 0;
        return;
    }
    const size_t length = std::strlen(name);
    size_t skipFrom = 0, skipTo = 0; // bytes [skipFrom, skipTo) are left out
    if (IsURLName(name)) {
        size_t authority = std::strchr(name, ':') - name + 1;
        if (std::strncmp(name + authority, "//", 2) == 0) authority += 2;
        // The search stops at the end of the authority, so an "@" in the path or query is kept.
        const size_t authorityEnd = authority + std::strcspn(name + authority, "/?#");
        for (size_t i = authority; i < authorityEnd; ++i)
            if (name[i] == '@') skipTo = i + 1; // the last "@" ends the user information
        if (skipTo) skipFrom = authority;
    }
    // Copy forwards: `out` may be `name`, and the copy never runs ahead of the source.
    int32_t written = 0;
    for (size_t i = 0; i < length && written < size - 1; ++i) {
        if (i >= skipFrom && i < skipTo) continue;
        out[written++] = name[i];
    }
    out[written] = 0;
}
