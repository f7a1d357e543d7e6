#include "foundation/TFileStream.h"

#include "foundation/Threads.h"
#include "foundation/tests/support/ExpectFailure.h"

#include "foundation/tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace TFileStreamTestFile {

namespace {

std::string FileContent(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void PutFile(const std::string& path, const std::string& content) {
    std::ofstream(path, std::ios::binary) << content;
}

constexpr uint32_t kReadWrite = kStreamReadable | kStreamWritable;

// Random seeks, writes, reads and unreads against a string that models the file; every buffer
// size (0 = unbuffered) must give the model's bytes, positions, counts and end flags.
TEST(TFileStream, RandomAccessMatchesAModelForEveryBufferSize) {
    for (int32_t bufferSize : {0, 1, 3, 7, 64, 4096}) {
        SCOPED_TRACE(std::string("buffer size ") + std::to_string(bufferSize));
        TempFolder folder("tfilestream");
        const std::string path = folder.File("model");
        std::string model = "initial content of the file";
        PutFile(path, model);
        std::mt19937 random(1234 + static_cast<unsigned>(bufferSize));
        {
            TFileStream stream(path.c_str(), kReadWrite, bufferSize);
            int32_t position = 0;
            for (int step = 0; step < 600; ++step) {
                const int op = static_cast<int>(random() % 4);
                if (op == 0) { // seek, sometimes past the end
                    position = static_cast<int32_t>(random() % (model.size() + 6));
                    stream.Seek(position, SeekMode::FromStart);
                    ASSERT_EQ(stream.IsAtEnd(),
                              position > static_cast<int32_t>(model.size()) ||
                                  (bufferSize == 0 && position == static_cast<int32_t>(model.size())));
                } else if (op == 1) { // write
                    std::string bytes(1 + random() % 20, '\0');
                    for (char& c : bytes) c = static_cast<char>('a' + random() % 26);
                    stream.Write(bytes.data(), static_cast<int32_t>(bytes.size()));
                    if (model.size() < position + bytes.size()) model.resize(position + bytes.size(), '\0');
                    model.replace(static_cast<size_t>(position), bytes.size(), bytes);
                    position += static_cast<int32_t>(bytes.size());
                } else { // read, and sometimes push the last byte back
                    const int32_t asked = static_cast<int32_t>(1 + random() % 20);
                    char got[32];
                    const int32_t count = stream.Read(got, asked);
                    const int32_t left = std::max<int32_t>(0, static_cast<int32_t>(model.size()) - position);
                    ASSERT_EQ(count, std::min(asked, left)) << "step " << step;
                    ASSERT_EQ(std::string(got, static_cast<size_t>(count)),
                              model.substr(std::min(static_cast<size_t>(position), model.size()),
                                           static_cast<size_t>(count)));
                    ASSERT_EQ(stream.IsAtEnd(), asked > left);
                    position += count;
                    if (op == 3 && count > 0) {
                        stream.Unread(got[count - 1]);
                        --position;
                    }
                }
                ASSERT_EQ(stream.GetPosition(), position) << "step " << step;
                ASSERT_EQ(stream.GetFileLength(), static_cast<int32_t>(model.size()));
            }
        }
        EXPECT_EQ(FileContent(path), model);
    }
}

TEST(TFileStream, ModeGuardsReadingAndWriting) {
    TempFolder folder("tfilestream");
    const std::string path = folder.File("f");
    PutFile(path, "abc");
    char c;
    TFileStream reader(path.c_str(), kStreamReadable, 16);
    EXPECT_FAILURE(reader.Write("x", 1), kStreamNotAllowed);
    TFileStream writer(path.c_str(), kStreamWritable, 16);
    EXPECT_FAILURE(writer.Read(&c, 1), kStreamNotAllowed);
    EXPECT_FAILURE(writer.Unread('x'), kStreamNotAllowed);
}

TEST(TFileStream, ReadWriteOpenKeepsTheContent) {
    TempFolder folder("tfilestream");
    const std::string path = folder.File("f");
    PutFile(path, "abcdef");
    {
        TFileStream stream(path.c_str(), kReadWrite, 4);
        EXPECT_EQ(stream.GetFileLength(), 6);
        stream.Seek(0, SeekMode::FromEnd);
        stream.WriteCString("gh");
    }
    EXPECT_EQ(FileContent(path), "abcdefgh");
}

TEST(TFileStream, WhatCannotBeOpenedRaisesMinus43) {
    TempFolder folder("tfilestream");
    EXPECT_FAILURE(TFileStream(folder.Path().c_str(), kStreamReadable, 16), -43);
    const std::string longPath = folder.Path() + "/" + std::string(300, 'n');
    EXPECT_FAILURE(TFileStream(longPath.c_str(), kReadWrite, 16), -43);
    EXPECT_FALSE(std::filesystem::exists(longPath.substr(0, 255)));
    int32_t ref = 0, length = 0;
    EXPECT_EQ(OpenFileRef(folder.Path().c_str(), 1, ref, length), -43);
    EXPECT_EQ(OpenFileRef("", 1, ref, length), -43);
}

TEST(TFileStream, LocatorReopensAtThePosition) {
    TempFolder folder("tfilestream");
    const std::string path = folder.File("scene");
    PutFile(path, "header body");
    TFileStream stream(path.c_str(), kStreamReadable, 4);
    stream.Seek(7, SeekMode::FromStart);
    std::unique_ptr<TStreamLocator> locator = stream.NewLocator();
    ASSERT_NE(locator, nullptr);
    EXPECT_EQ(locator->GetPosition(), 7);
    EXPECT_EQ(locator->GetBufferSize(), 4);
    std::unique_ptr<TFileStream> again = locator->OpenStream();
    char text[8] = {};
    again->Read(text, 4);
    EXPECT_STREQ(text, "body");
}

TEST(TFileStream, LocatorFollowsARenameOfItsOwnFileOnly) {
    TStreamLocator locator("/data/scene", kStreamReadable, 16, 0);
    locator.Update("/data/scene2", reinterpret_cast<intptr_t>("/data/other"), LocatorUpdate::Renamed);
    EXPECT_STREQ(locator.GetPath(), "/data/scene");
    locator.Update("/data/sc", reinterpret_cast<intptr_t>("/data/other"), LocatorUpdate::Renamed);
    EXPECT_STREQ(locator.GetPath(), "/data/scene");
    locator.Update("/data/scene", reinterpret_cast<intptr_t>("/data/renamed"), LocatorUpdate::Renamed);
    EXPECT_STREQ(locator.GetPath(), "/data/renamed");
    locator.Update("/data/renamed", kReadWrite, LocatorUpdate::ModeChanged);
    EXPECT_EQ(locator.GetMode(), kStreamReadable);
    locator.Update(nullptr, kReadWrite, LocatorUpdate::ModeChanged);
    EXPECT_EQ(locator.GetMode(), kReadWrite);
}

TEST(TFileStream, LocatorLeavesOutUserNameAndPassword) {
    TStreamLocator locator("ftp://ann:secret@example.org/a/scene", kStreamReadable, 0, 3);
    EXPECT_STREQ(locator.GetPath(), "ftp://example.org/a/scene");
}

TEST(TFileStream, DirectAccessThroughTheHandleThenRefresh) {
    TempFolder folder("tfilestream");
    const std::string path = folder.File("image");
    TFileStream stream(path.c_str(), kReadWrite, 64, nullptr);
    stream.WriteCString("head");
    stream.WriteBuffer();
    EXPECT_EQ(FileContent(path), "head");

    const int fd = stream.GetOSHandle();
    ASSERT_GE(fd, 0);
    ASSERT_EQ(lseek(fd, 0, SEEK_END), 4);
    ASSERT_EQ(write(fd, "+body", 5), 5);
    stream.Refresh();
    EXPECT_EQ(stream.GetFileLength(), 9);
    EXPECT_EQ(stream.GetPosition(), 9);
    stream.WriteCString("!");
    stream.Seek(0, SeekMode::FromStart);
    char text[16] = {};
    EXPECT_EQ(stream.Read(text, 15), 10);
    EXPECT_STREQ(text, "head+body!");
    EXPECT_EQ(stream.SetFileInfo(1, 2), 0);
}

TEST(TFileStream, ExtendedLengthReadsAsZeros) {
    TempFolder folder("tfilestream");
    const std::string path = folder.File("scratch");
    PutFile(path, "ab");
    TFileStream stream(path.c_str(), kReadWrite, 4);
    stream.ExtendLength(6);
    EXPECT_EQ(stream.GetFileLength(), 8);
    char bytes[8];
    std::memset(bytes, '#', sizeof bytes);
    EXPECT_EQ(stream.Read(bytes, 8), 8);
    EXPECT_EQ(std::string(bytes, 8), std::string("ab\0\0\0\0\0\0", 8));
}

TEST(TFileStream, CloseWritesBackAndLaterOperationsFail) {
    TempFolder folder("tfilestream");
    const std::string path = folder.File("f");
    TFileStream stream(path.c_str(), kReadWrite, 32);
    stream.WriteCString("kept");
    EXPECT_NO_FAILURE(stream.Close());
    EXPECT_EQ(FileContent(path), "kept");
    EXPECT_EQ(stream.GetOSHandle(), -1);
    EXPECT_FAILURE(stream.Write("x", 1), -36);
    EXPECT_NO_FAILURE(stream.Close());
}

TEST(TFileStream, UnopenedStreamOpensLater) {
    std::unique_ptr<TFileStream> stream = TFileStream::InitUnopened();
    char c;
    EXPECT_FAILURE(stream->Read(&c, 1), kStreamNotAllowed);
    EXPECT_EQ(stream->GetOSHandle(), -1);
    TempFolder folder("tfilestream");
    const std::string path = folder.File("late");
    PutFile(path, "z");
    stream->Open(path.c_str(), kStreamReadable, 8, nullptr);
    EXPECT_EQ(stream->Read(&c, 1), 1);
    EXPECT_EQ(c, 'z');
}

TEST(TFileStream, FileReferencesReuseTheFirstFreeEntry) {
    TempFolder folder("tfilestream");
    const std::string a = folder.File("a"), b = folder.File("b");
    PutFile(a, "12345");
    PutFile(b, "");
    int32_t refA = 0, refB = 0, refC = 0, length = -1;
    ASSERT_EQ(OpenFileRef(a.c_str(), 1, refA, length), 0);
    EXPECT_EQ(length, 5);
    ASSERT_EQ(OpenFileRef(b.c_str(), 3, refB, length), 0);
    EXPECT_NE(refA, refB);
    EXPECT_FALSE(IsURLFile(refA));
    EXPECT_EQ(CloseFileRef(refA), 0);
    EXPECT_EQ(GetFileHandle(refA), -1);
    EXPECT_EQ(CloseFileRef(refA), -36);
    ASSERT_EQ(OpenFileRef(a.c_str(), 1, refC, length), 0);
    EXPECT_EQ(refC, refA);

    char bytes[8];
    int32_t count = 8;
    EXPECT_EQ(ReadFileRef(refC, count, bytes), 0);
    EXPECT_EQ(count, 5);
    count = 8;
    EXPECT_EQ(ReadFileRef(refC, count, bytes), -39);
    EXPECT_EQ(count, 0);
    int32_t size = 0;
    EXPECT_EQ(GetFileRefSize(refC, size), 0);
    EXPECT_EQ(size, 5);
    EXPECT_EQ(TruncateFileRef(refC), -36); // opened for reading only
    EXPECT_EQ(TruncateFileRef(refB), 0);
    EXPECT_EQ(CloseFileRef(refB), 0);
    EXPECT_EQ(CloseFileRef(refC), 0);
}

TEST(TFileStream, CreateEmptyFileLeavesAnExistingFileAlone) {
    TempFolder folder("tfilestream");
    const std::string path = folder.File("made");
    EXPECT_EQ(CreateEmptyFile(path.c_str()), 0);
    EXPECT_TRUE(std::filesystem::exists(path));
    PutFile(path, "data");
    EXPECT_EQ(CreateEmptyFile(path.c_str()), 0);
    EXPECT_EQ(FileContent(path), "data");
    EXPECT_EQ(CreateEmptyFile((folder.Path() + "/missing/x").c_str()), -43);
}

TEST(TFileStream, ACreatedFileHasTheUsualPermissions) {
    TempFolder folder("tfilestream");
    const std::string path = folder.File("made");
    ASSERT_EQ(CreateEmptyFile(path.c_str()), 0);
    const mode_t mask = umask(022);
    umask(mask);
    struct stat info {};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0666 & ~mask) << std::oct << (info.st_mode & 07777);
}

TEST(TFileStream, ThreadsShareTheOpenFileTable) {
    // Threading on, as on a machine with four processors: the table is guarded.
    const char* old = std::getenv("NUMBER_OF_PROCESSORS");
    const std::string saved = old ? old : "";
    setenv("NUMBER_OF_PROCESSORS", "4", 1);
    InitThreading(OSThreadsAllowed::Yes);
    ASSERT_TRUE(IsOSThreadingOn());

    TempFolder folder("tfilestream");
    constexpr int kThreads = 4, kRounds = 200;
    std::vector<std::string> paths;
    for (int t = 0; t < kThreads; ++t) {
        paths.push_back(folder.File((std::string("t") + std::to_string(t)).c_str()));
        PutFile(paths.back(), std::string(static_cast<size_t>(t + 1), static_cast<char>('a' + t)));
    }
    std::vector<int> mismatches(kThreads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < kRounds; ++round) {
                int32_t ref = 0, length = 0;
                if (OpenFileRef(paths[t].c_str(), 1, ref, length) != 0) {
                    ++mismatches[t];
                    continue;
                }
                char bytes[8] = {};
                int32_t count = 8;
                ReadFileRef(ref, count, bytes);
                if (count != t + 1 || bytes[0] != 'a' + t) ++mismatches[t];
                if (CloseFileRef(ref) != 0) ++mismatches[t];
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    DisposeThreading();
    if (old)
        setenv("NUMBER_OF_PROCESSORS", saved.c_str(), 1);
    else
        unsetenv("NUMBER_OF_PROCESSORS");
    EXPECT_EQ(mismatches, std::vector<int>(kThreads, 0));
}

} // namespace

}  // namespace TFileStreamTestFile
