// Files: positional I/O, open-file-description locks, share modes, memory and fault files.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/fault_file.h"
#include "platform/file.h"

namespace lodgera::platform {
namespace {

// Checks the default file system on real files in a temporary folder made anew for each test, then
// the memory file and the fault-injecting file system. Many tests open several handles on the same
// path_ and check what one of them sees, or is refused, because of another. Where a second process
// matters, a forked child does the work and answers by its exit code or by the signal that ended
// it. The folder is removed after the test body, when the handles in its local variables are
// closed.
class FileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the unique name into this array, so it must be writable and is copied to
        // dir_ only after the call.
        char pattern[] = "/tmp/lodgera-file-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        path_ = dir_ + "/T.DBF";
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::unique_ptr<IFile> OpenShared() {
        // The last argument lets the open create a missing file. SetUp makes only the folder, so
        // the first open through here brings T.DBF into being.
        return DefaultFileSystem().Open(path_, TFileAccess::ReadWrite, TFileShare::DenyNone, true);
    }
    std::unique_ptr<IFile> OpenExclusive() {
        return DefaultFileSystem().Open(path_, TFileAccess::ReadWrite, TFileShare::DenyWrite, true);
    }
    std::unique_ptr<IFile> OpenReadOnly() {
        // With false a missing file stays an error, which MissingFileIsAnOpenError relies on.
        return DefaultFileSystem().Open(path_, TFileAccess::ReadOnly, TFileShare::DenyNone, false);
    }

    std::string dir_;
    std::string path_;
};

// Runs body in a forked child and answers its exit code.
int InChild(const std::function<int()>& body) {
    const pid_t pid = fork();
    // _exit ends the child at once, so it neither goes on with the parent's remaining tests nor
    // removes the shared folder in TearDown.
    if (pid == 0) _exit(body());
    int status = 0;
    waitpid(pid, &status, 0);
    // A child ended by a signal gives -1, which cannot be mistaken for an exit code of 0 to 255.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(FileTest, ReadsAndWritesAtOffsetsAndSetsTheSize) {
    auto f = OpenShared();
    EXPECT_EQ(f->Size(), 0);
    // Bytes 0 to 3 are never written and read back as zeros; the size becomes 4 + 3 = 7.
    EXPECT_EQ(f->WriteAt(4, "abc", 3), 3);
    EXPECT_EQ(f->Size(), 7);
    char buf[8] = {};
    EXPECT_EQ(f->ReadAt(0, buf, 8), 7);  // short at the end
    EXPECT_EQ(std::string(buf, 7), std::string("\0\0\0\0abc", 7));
    EXPECT_EQ(f->ReadAt(100, buf, 8), 0);
    EXPECT_TRUE(f->Truncate(5));
    EXPECT_EQ(f->Size(), 5);
    // Truncate also grows a file, filling with zeros: the b and c once at offsets 5 and 6 must not
    // come back after the cut to 5.
    EXPECT_TRUE(f->Truncate(10));
    EXPECT_EQ(f->ReadAt(5, buf, 5), 5);
    EXPECT_EQ(std::string(buf, 5), std::string(5, '\0'));
}

TEST_F(FileTest, TwoHandlesOfOneProcessExcludeEachOther) {
    auto a = OpenShared();
    auto b = OpenShared();
    // The value is 0xEFFFFFF9. Nothing has been written to the file, so a lock needs no bytes
    // beneath it.
    const std::uint64_t far = 0xEFFFFFFEull - 5;  // beyond 32 bits of offset arithmetic
    EXPECT_EQ(a->Lock(far, 1, false), TLockResult::Granted);
    EXPECT_EQ(a->Lock(far, 1, false), TLockResult::Granted);  // its own lock again
    EXPECT_EQ(b->Lock(far, 1, false), TLockResult::Conflict);
    EXPECT_EQ(b->Lock(far - 1, 1, false), TLockResult::Granted);  // the neighbouring byte
    // One Unlock is enough although a locked the byte twice: repeated locks of one handle are not
    // counted.
    a->Unlock(far, 1);
    EXPECT_EQ(b->Lock(far, 1, false), TLockResult::Granted);
}

TEST_F(FileTest, ClosingAHandleReleasesItsLocks) {
    auto a = OpenShared();
    auto b = OpenShared();
    ASSERT_EQ(a->Lock(100, 10, false), TLockResult::Granted);
    // The lock of a covers bytes 100 to 109, so one byte inside that range is refused.
    EXPECT_EQ(b->Lock(105, 1, false), TLockResult::Conflict);
    a.reset();
    EXPECT_EQ(b->Lock(105, 1, false), TLockResult::Granted);
}

TEST_F(FileTest, AWaitingLockIsGrantedWhenTheHolderReleases) {
    auto a = OpenShared();
    auto b = OpenShared();
    ASSERT_EQ(a->Lock(7, 1, false), TLockResult::Granted);
    std::atomic<bool> released{false};
    std::thread holder([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        // The flag must be set before the release: in the other order b could be granted the lock
        // and still read false.
        released = true;
        a->Unlock(7, 1);
    });
    // With true the call waits for the holder; with false it would answer Conflict at once.
    EXPECT_EQ(b->Lock(7, 1, true), TLockResult::Granted);
    EXPECT_TRUE(released);
    holder.join();
}

TEST_F(FileTest, LocksOfAnotherProcessConflict) {
    auto a = OpenShared();
    ASSERT_EQ(a->Lock(0xEFFFFFFEull, 1, false), TLockResult::Granted);
    EXPECT_EQ(InChild([&] {
                  // The child opens its own handle because the inherited one shares the parent's
                  // open file description, and a lock asked through it would not conflict.
                  auto own = OpenShared();
                  const bool held = own->Lock(0xEFFFFFFEull, 1, false) == TLockResult::Conflict;
                  const bool other = own->Lock(0xEFFFFFFDull, 1, false) == TLockResult::Granted;
                  return held && other ? 0 : 1;
              }),
              0);
}

TEST_F(FileTest, ExclusiveOpenDeniesWritersAndAdmitsReaders) {
    auto exclusive = OpenExclusive();
    EXPECT_THROW(OpenShared(), EFOpenError);
    EXPECT_THROW(OpenExclusive(), EFOpenError);
    EXPECT_NO_THROW(OpenReadOnly());
    // Another process is refused as well.
    EXPECT_EQ(InChild([&] {
                  try {
                      OpenShared();
                      return 1;
                  } catch (const EFOpenError&) {
                      return 0;
                  }
              }),
              0);
    exclusive.reset();
    EXPECT_NO_THROW(OpenShared());
}

TEST_F(FileTest, AnyWriterDeniesExclusiveOpen) {
    auto shared = OpenShared();
    auto second = OpenShared();  // writers share
    try {
        OpenExclusive();
        FAIL() << "exclusive open admitted beside a writer";
    } catch (const EFOpenError& e) {
        // Only the start of the message with the path is compared, so further text may follow it.
        EXPECT_NE(std::string(e.what()).find("Cannot open file \"" + path_ + "\"."), std::string::npos);
    }
    // Both writers have to close, since either one alone would still deny the exclusive open.
    shared.reset();
    second.reset();
    auto reader = OpenReadOnly();  // readers do not count
    EXPECT_NO_THROW(OpenExclusive());
}

TEST_F(FileTest, MissingFileIsAnOpenError) {
    EXPECT_THROW(OpenReadOnly(), EFOpenError);
    EXPECT_FALSE(DefaultFileSystem().Exists(path_));
}

TEST_F(FileTest, CreateNewRefusesATakenNameAndNeverFollowsALink) {
    IFileSystem& fs = DefaultFileSystem();
    const std::string target = dir_ + "/elsewhere";
    const std::string link = dir_ + "/LINK.DBF";
    ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);  // points nowhere yet
    // Exists follows the link to its absent target, while NameTaken looks at the directory entry
    // itself. The two therefore differ for a dangling link.
    EXPECT_FALSE(fs.Exists(link));
    EXPECT_TRUE(fs.NameTaken(link));
    EXPECT_THROW(fs.CreateNew(link, TFileAccess::ReadWrite, TFileShare::DenyNone), EFOpenError);
    // Had CreateNew followed the link, the target would exist now.
    EXPECT_FALSE(std::filesystem::exists(target));

    OpenShared()->WriteAt(0, "old", 3);
    EXPECT_THROW(fs.CreateNew(path_, TFileAccess::ReadWrite, TFileShare::DenyNone), EFOpenError);
    // The refused call must leave the three old bytes alone, not empty the file before failing.
    EXPECT_EQ(std::filesystem::file_size(path_), 3u);

    const std::string fresh = dir_ + "/NEW.DBF";
    EXPECT_FALSE(fs.NameTaken(fresh));
    auto file = fs.CreateNew(fresh, TFileAccess::ReadWrite, TFileShare::DenyWrite);
    EXPECT_EQ(file->Size(), 0);
    // The share mode given to CreateNew holds from creation on, so a second writer is refused.
    EXPECT_THROW(fs.Open(fresh, TFileAccess::ReadWrite, TFileShare::DenyNone, false), EFOpenError);
}

TEST(MemoryFile, GrowsOnWriteAndGrantsEveryLock) {
    auto f = NewMemoryFile();
    EXPECT_EQ(f->WriteAt(3, "xy", 2), 2);
    EXPECT_EQ(f->Size(), 5);
    char buf[5];
    EXPECT_EQ(f->ReadAt(0, buf, 10), 5);
    EXPECT_EQ(f->Lock(0, 1, false), TLockResult::Granted);
    EXPECT_TRUE(f->Truncate(1));
    EXPECT_EQ(f->Size(), 1);
}

TEST_F(FileTest, FaultFileSystemFailsChosenWritesAndLogsLocks) {
    TFaultFileSystem faults;
    auto f = faults.Open(path_, TFileAccess::ReadWrite, TFileShare::DenyNone, true);
    // The condition is set after the open and still reaches f, because handle and file system
    // share one state.
    faults.State().FailWrite = [](std::uint64_t offset, std::size_t) { return offset >= 10; };
    EXPECT_EQ(f->WriteAt(0, "abc", 3), 3);
    EXPECT_EQ(f->WriteAt(10, "abc", 3), -1);
    EXPECT_EQ(f->Size(), 3);
    // The count includes the refused write, though that one left the size at 3.
    EXPECT_EQ(faults.State().Writes, 2);
    f->Lock(42, 1, false);
    f->Unlock(42, 1);
    ASSERT_EQ(faults.State().Locks.size(), 2u);
    EXPECT_TRUE(faults.State().Locks[0].Lock);
    EXPECT_EQ(faults.State().Locks[0].Offset, 42u);
    EXPECT_FALSE(faults.State().Locks[1].Lock);
}

// Scattered reads come from a mapping of the file: they see other handles' writes, a file
// grown meanwhile, and a file cut meanwhile by another process as a read does, without
// the reader dying of the pages that are gone.
TEST_F(FileTest, ScatteredReadsFollowTheFileAsItIsCutAndGrown) {
    auto f = OpenShared();
    std::string pages(3 * 4096, '\0');
    // The pattern repeats every 26 bytes and 4096 is no multiple of 26, so data taken from the
    // wrong page would differ.
    for (std::size_t i = 0; i < pages.size(); ++i) pages[i] = static_cast<char>('a' + i % 26);
    ASSERT_EQ(f->WriteAt(0, pages.data(), pages.size()), static_cast<std::int64_t>(pages.size()));
    char buf[32];
    ASSERT_EQ(f->ReadScattered(9000, buf, 20), 20);
    EXPECT_EQ(std::string(buf, 20), pages.substr(9000, 20));

    auto other = OpenShared();
    ASSERT_EQ(other->WriteAt(9000, "XYZ", 3), 3);
    ASSERT_EQ(f->ReadScattered(9000, buf, 3), 3);
    EXPECT_EQ(std::string(buf, 3), "XYZ");
    EXPECT_EQ(f->ReadScattered(pages.size() - 4, buf, 8), 4);  // short at the end, as ReadAt

    // The cut is made in another process, so no handle of this one is told of it. Offset 9000 lay
    // in the third page, and only bytes 0 to 99 remain.
    ASSERT_EQ(InChild([&] { return OpenShared()->Truncate(100) ? 0 : 1; }), 0);
    EXPECT_EQ(f->ReadScattered(9000, buf, 20), 0);  // its page is gone
    ASSERT_EQ(f->ReadScattered(90, buf, 20), 10);
    EXPECT_EQ(std::string(buf, 10), pages.substr(90, 10));

    // This grows the file to 20005 bytes, past the 12288 it had at the first scattered read, so a
    // mapping of the old length would not reach the text.
    ASSERT_EQ(other->WriteAt(20000, "grown", 5), 5);
    ASSERT_EQ(f->ReadScattered(20000, buf, 5), 5);
    EXPECT_EQ(std::string(buf, 5), "grown");
    ASSERT_EQ(f->ReadScattered(50, buf, 5), 5);
    EXPECT_EQ(std::string(buf, 5), pages.substr(50, 5));
}

// The guard takes only the faults of its own copies: any other SIGBUS still goes to the
// handler that was there before, and the process ends (by the signal, or by the abort of
// a sanitizer that reports it).
TEST_F(FileTest, ABusErrorOutsideAScatteredReadStillEndsTheProcess) {
    auto f = OpenShared();
    const std::string page(8192, 'p');
    ASSERT_EQ(f->WriteAt(0, page.data(), page.size()), 8192);
    const pid_t pid = fork();
    if (pid == 0) {
        char buf[4];
        if (f->ReadScattered(0, buf, 4) != 4) _exit(1);  // the guard is installed
        const int fd = ::open(path_.c_str(), O_RDWR);
        void* p = ::mmap(nullptr, 8192, PROT_READ, MAP_SHARED, fd, 0);
        // The mapping is made while the file has 8192 bytes and loses its pages here, so the read
        // at 4096 raises SIGBUS. Volatile keeps that read from being dropped.
        if (p == MAP_FAILED || ::ftruncate(fd, 0) != 0) _exit(2);
        const volatile char c = static_cast<const volatile char*>(p)[4096];
        _exit(c == 'p' ? 3 : 4);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // A normal exit shows by its code how far the child came: 1 the scattered read, 2 the mapping
    // or the cut, 3 or 4 a read that raised nothing.
    ASSERT_TRUE(WIFSIGNALED(status)) << "exit " << WEXITSTATUS(status);
    EXPECT_TRUE(WTERMSIG(status) == SIGBUS || WTERMSIG(status) == SIGABRT) << "signal " << WTERMSIG(status);
}

}  // namespace
}  // namespace lodgera::platform
