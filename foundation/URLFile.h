// foundation/URLFile.h - files named by "http:" and "ftp:" locations, read over libcurl.
//
// Our small layer in place of the system's Internet library: a URL file is fetched whole when it
// is opened, into an anonymous file of its own, so that the file stream reads it like a local
// file of known size. URL files can only be read. User names and passwords may appear in a name
// handed to the open, but never in text that is stored or shown: `StripURLCredentials` removes
// them.
#pragma once

#include <cstdint>

class TString;
struct TFileRefEntry;

/// True when the name begins "http:" or "ftp:".
bool IsURLName(const char* name);

/// Sets up the process's one Internet session (libcurl's global state; proxies come from the
/// environment, as the system's settings), once; later calls do nothing. Thread-safe.
void OpenInternetSession();

/// Fetches the file named by the "http:" (over HTTP) or "ftp:" (over FTP, binary) location
/// `name`, following up to five redirections between those two schemes, and fills the entry:
/// URL flag set, no connection kept, the handle an anonymous file holding the content and
/// positioned at its start. Answers 0 with the size in `length`, or -43 when nothing can be
/// read: an unreachable or refusing host, an HTTP or FTP error answer (400 and above), a
/// connection that stalls (15 seconds to connect, then at least one byte every 30 seconds), a
/// file of 2^31 bytes or more.
int16_t OpenURLFile(const char* name, TFileRefEntry& entry, int32_t& length);

/// Composes an FTP location from its parts: "ftp://", the user name and ":" and the password
/// when given, "@" when a user name was given, the host, and the path (a "/" put in front when
/// it has none), each escaped. Raises -7 when `url` cannot hold it.
void MakeURLName(TString& url, const char* path, const char* host, const char* user, const char* password);

/// The FTP location of `path` on `server` that a file dialog hands to a file spec: the
/// `MakeURLName` of the path on the server alone, the path written once. The user name and
/// password are kept for the run (`SetURLCredentials`: an empty user forgets the server's) and
/// never written into the location, which documents and their lists of recent files store.
/// Raises -7 when `url` cannot hold it (nothing is kept then).
void MakeFtpUrl(TString& url, const char* path, const char* server, const char* user, const char* password);

/// Keeps the user name and password for the locations of `scheme` ("ftp" or "http") on `host`
/// (the host name without port, compared without regard to case) in memory for this run only:
/// they are never written anywhere. A later fetch of a location on that host that names no user
/// itself logs in with them. An empty or null user forgets the host's entry. Thread-safe.
void SetURLCredentials(const char* scheme, const char* host, const char* user, const char* password);
/// Copies the kept user name and password of the host into `user` and `password`; false (both
/// left unchanged) when none are kept.
bool GetURLCredentials(const char* scheme, const char* host, TString& user, TString& password);
/// Forgets every kept user name and password.
void ClearURLCredentials();

/// Copies `name` into `out` (`size` bytes, NUL-terminated, cut to fit) without the user name and
/// password of a URL ("ftp://user:pw@host/f" gives "ftp://host/f"); other names are copied as
/// they are. `out` may be `name`.
void StripURLCredentials(const char* name, char* out, int32_t size);
