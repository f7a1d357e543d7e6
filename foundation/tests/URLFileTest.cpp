#include "foundation/URLFile.h"

#include "foundation/TFileStream.h"
#include "foundation/TString.h"
#include "foundation/tests/support/ExpectFailure.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace URLFileTestFile {

namespace {

// A tiny HTTP server on 127.0.0.1: "/file" answers the content, every other path 404. It runs on
// a thread of its own from construction to destruction.
class TestHTTPServer {
public:
    explicit TestHTTPServer(std::string content) : fContent(std::move(content)) {
        fListener = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = 0; // any free port
        socklen_t size = sizeof address;
        if (fListener < 0 || bind(fListener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            listen(fListener, 8) != 0 ||
            getsockname(fListener, reinterpret_cast<sockaddr*>(&address), &size) != 0)
            return;
        fPort = ntohs(address.sin_port);
        fThread = std::thread([this] { Serve(); });
    }
    ~TestHTTPServer() {
        fStop = true;
        if (fThread.joinable()) fThread.join();
        if (fListener >= 0) close(fListener);
    }
    TestHTTPServer(const TestHTTPServer&) = delete;
    TestHTTPServer& operator=(const TestHTTPServer&) = delete;

    int Port() const { return fPort; }
    std::string URL(const char* path) const {
        return std::string("http://127.0.0.1:") + std::to_string(fPort) + path;
    }
    /// The header lines of the last request.
    std::string LastRequest() {
        std::lock_guard<std::mutex> lock(fMutex);
        return fLastRequest;
    }

private:
    void Serve() {
        while (!fStop) {
            pollfd waiting{fListener, POLLIN, 0};
            if (poll(&waiting, 1, 50) <= 0) continue;
            const int connection = accept(fListener, nullptr, nullptr);
            if (connection < 0) continue;
            Answer(connection);
            close(connection);
        }
    }

    void Answer(int connection) {
        std::string request;
        char chunk[1024];
        while (request.find("\r\n\r\n") == std::string::npos) {
            pollfd waiting{connection, POLLIN, 0};
            if (poll(&waiting, 1, 2000) <= 0) return;
            const ssize_t got = recv(connection, chunk, sizeof chunk, 0);
            if (got <= 0) return;
            request.append(chunk, static_cast<size_t>(got));
        }
        {
            std::lock_guard<std::mutex> lock(fMutex);
            fLastRequest = request;
        }
        const bool found = request.rfind("GET /file ", 0) == 0;
        const std::string body = found ? fContent : "not here";
        const std::string head = std::string(found ? "HTTP/1.1 200 OK" : "HTTP/1.1 404 Not Found") +
                                 "\r\nContent-Length: " + std::to_string(body.size()) +
                                 "\r\nConnection: close\r\n\r\n";
        SendAll(connection, head);
        SendAll(connection, body);
    }

    static void SendAll(int connection, const std::string& bytes) {
        size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t sent = send(connection, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
            if (sent <= 0) return;
            done += static_cast<size_t>(sent);
        }
    }

    std::string fContent;
    int fListener = -1;
    int fPort = 0;
    std::atomic<bool> fStop{false};
    std::thread fThread;
    std::mutex fMutex;
    std::string fLastRequest;
};

// A port on 127.0.0.1 that nothing listens on.
int ClosedPort() {
    const int probe = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address);
    getsockname(probe, reinterpret_cast<sockaddr*>(&address), &size);
    close(probe);
    return ntohs(address.sin_port);
}

std::string BinaryContent(size_t size) {
    std::string content(size, '\0');
    uint32_t seed = 7;
    for (char& c : content) {
        seed = seed * 1103515245 + 12345;
        c = static_cast<char>(seed >> 24);
    }
    return content;
}

TEST(URLFile, HTTPStreamReadsTheWholeServedFile) {
    const std::string content = BinaryContent(100000);
    TestHTTPServer server(content);
    ASSERT_NE(server.Port(), 0);
    TFileStream stream(server.URL("/file").c_str(), kStreamReadable, 4096);
    EXPECT_TRUE(stream.IsURL());
    EXPECT_EQ(stream.GetFileLength(), static_cast<int32_t>(content.size()));
    std::string read(content.size() + 10, '\0');
    EXPECT_EQ(stream.Read(read.data(), static_cast<int32_t>(read.size())),
              static_cast<int32_t>(content.size()));
    read.resize(content.size());
    EXPECT_TRUE(read == content);
    EXPECT_TRUE(stream.IsAtEnd());
    stream.Seek(3, SeekMode::FromStart);
    char c;
    stream.Read(&c, 1);
    EXPECT_EQ(c, content[3]);
}

TEST(URLFile, URLStreamsCanOnlyBeRead) {
    TestHTTPServer server("text");
    ASSERT_NE(server.Port(), 0);
    TFileStream stream(server.URL("/file").c_str(), kStreamReadable | kStreamWritable, 16);
    EXPECT_FAILURE(stream.Write("x", 1), kStreamNotAllowed);
    char text[8] = {};
    EXPECT_EQ(stream.Read(text, 8), 4);
    EXPECT_STREQ(text, "text");
    // Opened only for writing: refused, and no local file of that name is made.
    EXPECT_FAILURE(TFileStream(server.URL("/file").c_str(), kStreamWritable, 16), -43);
    EXPECT_NE(access("http:", F_OK), 0);
}

TEST(URLFile, NothingToReadRaisesMinus43) {
    TestHTTPServer server("text");
    ASSERT_NE(server.Port(), 0);
    const std::string missing = server.URL("/missing");
    EXPECT_FAILURE(TFileStream(missing.c_str(), kStreamReadable, 16), -43);
    const std::string refused = std::string("http://127.0.0.1:") + std::to_string(ClosedPort()) + "/file";
    EXPECT_FAILURE(TFileStream(refused.c_str(), kStreamReadable, 16), -43);
    const std::string refusedFTP = std::string("ftp://127.0.0.1:") + std::to_string(ClosedPort()) + "/file";
    EXPECT_FAILURE(TFileStream(refusedFTP.c_str(), kStreamReadable, 16), -43);
}

TEST(URLFile, CredentialsReachTheServerButNeverStoredText) {
    TestHTTPServer server("secret file");
    ASSERT_NE(server.Port(), 0);
    const std::string url =
        std::string("http://ann:pa55@127.0.0.1:") + std::to_string(server.Port()) + "/file";
    TFileStream stream(url.c_str(), kStreamReadable, 16);
    EXPECT_NE(server.LastRequest().find("Authorization: Basic "), std::string::npos);

    std::unique_ptr<TStreamLocator> locator = stream.NewLocator();
    EXPECT_EQ(std::string(locator->GetPath()), server.URL("/file"));

    // The stored form of the name: what a file stream writes as a path, and what logs may show.
    char stored[TStream::kPathBufferSize];
    StripURLCredentials(url.c_str(), stored, sizeof stored);
    EXPECT_EQ(std::string(stored), server.URL("/file"));
}

TEST(URLFile, KeptCredentialsLogInWhereTheNameHasNone) {
    TestHTTPServer server("secret file");
    ASSERT_NE(server.Port(), 0);
    SetURLCredentials("http", "127.0.0.1", "alice", "s3cret");
    TString255 user, password;
    ASSERT_TRUE(GetURLCredentials("HTTP", "127.0.0.1", user, password));
    EXPECT_STREQ(user.GetText(), "alice");
    EXPECT_STREQ(password.GetText(), "s3cret");
    {
        TFileStream stream(server.URL("/file").c_str(), kStreamReadable, 16);
        // "alice:s3cret" in base 64.
        EXPECT_NE(server.LastRequest().find("Authorization: Basic YWxpY2U6czNjcmV0"), std::string::npos);
    }
    // Another scheme or host gets nothing; a forgotten host logs in no more.
    EXPECT_FALSE(GetURLCredentials("ftp", "127.0.0.1", user, password));
    EXPECT_FALSE(GetURLCredentials("http", "127.0.0.2", user, password));
    SetURLCredentials("http", "127.0.0.1", "", "");
    EXPECT_FALSE(GetURLCredentials("http", "127.0.0.1", user, password));
    {
        TFileStream stream(server.URL("/file").c_str(), kStreamReadable, 16);
        EXPECT_EQ(server.LastRequest().find("Authorization:"), std::string::npos);
    }
    ClearURLCredentials();
}

TEST(URLFile, NamesOfURLs) {
    struct Case {
        const char* name;
        bool isURL;
        const char* stripped;
    };
    const Case kCases[] = {
        {"http://host/a", true, "http://host/a"},
        {"ftp://user:pw@host/a/b", true, "ftp://host/a/b"},
        {"ftp://user@host:21/a", true, "ftp://host:21/a"},
        {"http://u:p@ss@host/x@y", true, "http://host/x@y"},
        {"https://u:p@host/a", false, "https://u:p@host/a"},
        {"/home/u:p@host/a", false, "/home/u:p@host/a"},
        {"HTTP://host", false, "HTTP://host"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsURLName(c.name), c.isURL);
        char out[64];
        StripURLCredentials(c.name, out, sizeof out);
        EXPECT_STREQ(out, c.stripped);
    }
    char small[8];
    StripURLCredentials("ftp://a:b@hostname/x", small, sizeof small);
    EXPECT_STREQ(small, "ftp://h");
}

TEST(URLFile, MakeURLNameHoldsThePathOnce) {
    TString255 url;
    MakeURLName(url, "/pub/scenes/my scene.3dc", "ftp.example.org", "ann", "p@ss:word");
    EXPECT_STREQ(url.GetText(), "ftp://ann:p%40ss%3Aword@ftp.example.org/pub/scenes/my%20scene.3dc");
    MakeURLName(url, "readme", "host", "", "");
    EXPECT_STREQ(url.GetText(), "ftp://host/readme");
    TString15 tooSmall;
    EXPECT_FAILURE(MakeURLName(tooSmall, "/long/path/name", "host", nullptr, nullptr), -7);
}

TEST(URLFile, MakeFtpUrlWritesThePathOnceAndKeepsTheLoginOutOfTheText) {
    ClearURLCredentials();
    TString255 url;
    MakeFtpUrl(url, "/pub/my scene.3dc", "Ftp.Example.org", "ann", "p@ss:word");
    EXPECT_STREQ(url.GetText(), "ftp://Ftp.Example.org/pub/my%20scene.3dc");
    TString255 user, password;
    ASSERT_TRUE(GetURLCredentials("ftp", "ftp.example.org", user, password));
    EXPECT_STREQ(user.GetText(), "ann");
    EXPECT_STREQ(password.GetText(), "p@ss:word");

    // No user name: the server's kept login is forgotten, not used for someone else's location.
    MakeFtpUrl(url, "readme", "ftp.example.org", "", "");
    EXPECT_STREQ(url.GetText(), "ftp://ftp.example.org/readme");
    EXPECT_FALSE(GetURLCredentials("ftp", "ftp.example.org", user, password));

    // A location that does not fit keeps nothing.
    TString15 tooSmall;
    EXPECT_FAILURE(MakeFtpUrl(tooSmall, "/long/path/name", "host", "bob", "pw"), -7);
    EXPECT_FALSE(GetURLCredentials("ftp", "host", user, password));
    ClearURLCredentials();
}

} // namespace

}  // namespace URLFileTestFile
