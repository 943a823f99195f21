// Drives: the complete copy, drive paths and types, and the Linux drive list read from
// copies of the kernel's tables and from a real loop-mounted file system.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include "platform/fake_drives.h"
#include "platform/fault_file.h"
#include "platform/filecopy.h"
#include "platform/linux_drives.h"

namespace lodgera::platform {
namespace {

namespace fs = std::filesystem;

// Each test works in a directory of its own that SetUp makes anew and TearDown deletes, so tests
// may reuse the names src and dst without meeting each other's files.
class DrivesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the six X in place, so the pattern must be a writable array, and dir_
        // may be taken from it only after the call.
        char pattern[] = "/tmp/lodgera-drives-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
    }
    // Deletes whatever the test left, also after a failed ASSERT in its body. A file system
    // mounted below dir_ has to be unmounted first, because a mount point cannot be removed.
    void TearDown() override { fs::remove_all(dir_); }

    std::string Path(const std::string& name) const { return dir_ + "/" + name; }
    // Makes the missing parent folders first, as an ofstream creates files but no folders. An
    // existing file is truncated, so the same call also resets a target. The stream is a temporary
    // and closes at the end of its statement, so the bytes are there for the next call.
    static void Write(const std::string& path, const std::string& bytes) {
        fs::create_directories(fs::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
    }
    // A file that cannot be opened reads as an empty string, so comparing the result with a
    // non-empty text also proves that the file exists.
    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }

    std::string dir_;
};

TEST_F(DrivesTest, CopyReplacesTargetWithCompleteSourceAndLeavesNoTemporaryFile) {
    // The size is 204817 bytes, an odd number, so a copy that works in blocks of a power of two
    // ends with a short block.
    std::string big(200 * 1024 + 17, '\0');
    // As 7 and 256 have no common factor, the low byte of i * 7 takes all 256 values in each run
    // of 256 bytes, zero and line ends among them. A copy that treats the data as text would show.
    for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7);
    Write(Path("src"), big);
    Write(Path("dst"), "old and longer than nothing");
    EXPECT_TRUE(CopyFileComplete(DefaultFileSystem(), Path("src"), Path("dst")));
    EXPECT_EQ(Read(Path("dst")), big);
    // The copy is built beside the target under the target's name plus ".~cp". The failure cases
    // below name the same file.
    EXPECT_FALSE(fs::exists(Path("dst.~cp")));

    Write(Path("empty"), "");
    EXPECT_TRUE(CopyFileComplete(DefaultFileSystem(), Path("empty"), Path("dst")));
    // The target held 204817 bytes a moment ago, so a size of 0 shows that an empty source is a
    // valid one and that no tail of the old contents stays.
    EXPECT_EQ(fs::file_size(Path("dst")), 0u);
}

// Each failure leaves the old target as it was and answers false.
TEST_F(DrivesTest, FailedCopyKeepsOldTarget) {
    Write(Path("src"), "new contents");
    struct Case {
        const char* name;
        // Arms one fault by setting a hook in the state of the file system it is given. The hooks
        // answer true for a call that has to fail.
        std::function<void(TFaultFileSystem::TState&)> fault;
    } cases[] = {
        {"write of the copy fails", [&](auto& s) { s.FailFile = [&](const std::string& p) { return p == Path("dst.~cp"); }; }},
        {"rename fails", [](auto& s) { s.FailRename = [](const std::string&, const std::string&) { return true; }; }},
        {"read of the source fails", [](auto& s) { s.FailRead = [](std::uint64_t, std::size_t) { return true; }; }},
    };
    // Each round has a fresh faulty file system and a target written anew, so neither a fault nor
    // damage to the target carries over into the next case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Write(Path("dst"), "old");
        TFaultFileSystem faulty;
        c.fault(faulty.State());
        EXPECT_FALSE(CopyFileComplete(faulty, Path("src"), Path("dst")));
        EXPECT_EQ(Read(Path("dst")), "old");
        EXPECT_FALSE(fs::exists(Path("dst.~cp")));
    }
    // A missing source needs no injected fault: the ordinary file system is used, and the target
    // still holds "old" from the last round.
    EXPECT_FALSE(CopyFileComplete(DefaultFileSystem(), Path("missing"), Path("dst")));
    EXPECT_EQ(Read(Path("dst")), "old");
}

// A file written from what a producer gives: renamed over the target only when the read
// back matches; a refusal or an error of either step leaves the old target and no
// temporary file.
TEST_F(DrivesTest, WrittenFileReplacesTargetOnlyWhenVerified) {
    const std::string bytes = "made, not copied";
    // The producer reports success only when all 16 bytes were taken. A short write counts as a
    // refusal, just as an error does.
    const auto fill = [&](IFile& f) { return f.WriteAt(0, bytes.data(), bytes.size()) == std::int64_t(bytes.size()); };
    // The size is compared first, so a file that begins with the right bytes but goes on after
    // them is refused. The && also keeps the contents from being compared after a short read.
    const auto same = [&](IFile& f) {
        std::string back(bytes.size(), '\0');
        return f.Size() == std::int64_t(bytes.size()) && f.ReadAt(0, back.data(), back.size()) == std::int64_t(back.size()) &&
               back == bytes;
    };
    Write(Path("dst"), "old");
    // Here the writing succeeds and the check refuses; in the next call the producer refuses and
    // the check would have passed.
    EXPECT_FALSE(WriteFileComplete(DefaultFileSystem(), Path("dst"), fill, [](IFile&) { return false; }));
    EXPECT_FALSE(WriteFileComplete(DefaultFileSystem(), Path("dst"), [](IFile&) { return false; }, same));
    // An exception of the producer reaches the caller and is not turned into false. The lambda
    // needs its "-> bool": with nothing but a throw in it, its return type would be deduced as
    // void.
    EXPECT_THROW(WriteFileComplete(DefaultFileSystem(), Path("dst"), [](IFile&) -> bool { throw std::runtime_error("x"); }, same),
                 std::runtime_error);
    TFaultFileSystem failingSync;
    // Both callbacks would succeed here, so the false can come only from the failing sync.
    failingSync.State().FailSync = [] { return true; };
    EXPECT_FALSE(WriteFileComplete(failingSync, Path("dst"), fill, same));
    // One check covers the four failed calls above: none of them may have touched the target or
    // left its temporary file behind.
    EXPECT_EQ(Read(Path("dst")), "old");
    EXPECT_FALSE(fs::exists(Path("dst.~cp")));
    EXPECT_TRUE(WriteFileComplete(DefaultFileSystem(), Path("dst"), fill, same));
    EXPECT_EQ(Read(Path("dst")), bytes);
    EXPECT_FALSE(fs::exists(Path("dst.~cp")));
}

TEST_F(DrivesTest, CopyDoesNotReplaceFileAnotherWriterHoldsOpen) {
    Write(Path("src"), "new");
    Write(Path("dst"), "in use");
    // The other writer denies nothing to others, and still the copy has to refuse, because
    // replacing the file would leave that writer with contents no longer found under the name.
    auto other = DefaultFileSystem().Open(Path("dst"), TFileAccess::ReadWrite, TFileShare::DenyNone, false);
    EXPECT_FALSE(CopyFileComplete(DefaultFileSystem(), Path("src"), Path("dst")));
    EXPECT_EQ(Read(Path("dst")), "in use");
    // Closes the other handle. The same copy then succeeds, which shows that the open handle alone
    // was the obstacle.
    other.reset();
    EXPECT_TRUE(CopyFileComplete(DefaultFileSystem(), Path("src"), Path("dst")));
}

TEST_F(DrivesTest, DrivePathsAndTypes) {
    TFakeDrives drives;
    drives.Add('a', TDriveType::Removable, Path("floppy"));
    drives.Add('C', TDriveType::Fixed, Path("disk"));
    drives.Add('E', TDriveType::Removable, Path("stick/"), "STICK");
    // Bit 0 stands for A, so A, C and E give 1 + 4 + 16 = 21. The drive added as 'a' counts as A.
    EXPECT_EQ(drives.LogicalDrives(), (1u << 0) | (1u << 2) | (1u << 4));

    // A root is a letter in either case and a colon, with at most one slash of either kind after
    // it. A bare letter, a longer path, an empty string and a drive that was not added answer
    // NoRootDir.
    struct { const char* root; TDriveType type; } types[] = {
        {"A:\\", TDriveType::Removable}, {"e:/", TDriveType::Removable}, {"E:", TDriveType::Removable},
        {"C:\\", TDriveType::Fixed},     {"D:\\", TDriveType::NoRootDir}, {"E", TDriveType::NoRootDir},
        {"E:\\X", TDriveType::NoRootDir}, {"", TDriveType::NoRootDir},
    };
    for (const auto& t : types) EXPECT_EQ(drives.DriveType(t.root), t.type) << t.root;

    // A drive path needs a slash right after its single colon; backslashes become slashes below
    // the drive's folder. The folder of E was given with a trailing slash and that of A without,
    // yet both results have exactly one. An absolute Unix path passes unchanged, and an empty path
    // has no file.
    struct { const char* path; std::optional<std::string> file; } paths[] = {
        {"E:\\HOSTIA.DBF", Path("stick/HOSTIA.DBF")}, {"e:/HOSTIA.DBF", Path("stick/HOSTIA.DBF")},
        {"A:\\SUB\\X.DBF", Path("floppy/SUB/X.DBF")}, {"A::\\HOSTIA.DBF", std::nullopt},
        {"A:HOSTIA.DBF", std::nullopt},                {"D:\\HOSTIA.DBF", std::nullopt},
        {"/tmp/x", std::string("/tmp/x")},            {"", std::nullopt},
    };
    for (const auto& p : paths) EXPECT_EQ(drives.Resolve(p.path), p.file) << p.path;

    Write(Path("stick/HOSTIA.DBF"), "guests");
    EXPECT_TRUE(drives.FileExists("E:\\HOSTIA.DBF"));
    EXPECT_FALSE(drives.FileExists("E:\\IZBY.DBF"));
    EXPECT_FALSE(drives.FileExists("E:\\"));  // a folder is not a file
    // Write made the folder of E on its way. The folder of A has been only a name so far and must
    // exist before a file can be copied into it.
    fs::create_directories(Path("floppy"));
    EXPECT_TRUE(drives.CopyFile("E:\\HOSTIA.DBF", "A:\\HOSTIA.DBF"));
    EXPECT_EQ(Read(Path("floppy/HOSTIA.DBF")), "guests");
    // D was never added, so the target resolves to no file and the copy answers false.
    EXPECT_FALSE(drives.CopyFile("E:\\HOSTIA.DBF", "D:\\HOSTIA.DBF"));
    EXPECT_EQ(drives.Drive('e')->Label, "STICK");
    EXPECT_FALSE(drives.Drive('D'));
}

// A fake /sys/block entry: the disk's device number and removable flag, and partitions.
void AddBlockDevice(const std::string& sysBlock, const std::string& disk, const std::string& dev, bool removable,
                    const std::vector<std::pair<std::string, std::string>>& partitions = {}) {
    // The layout follows the kernel's: the partitions are folders inside the folder of their disk.
    // Only the disk has a "removable" file, so a reader that finds a partition must take the flag
    // from the folder above it.
    const fs::path d = fs::path(sysBlock) / disk;
    fs::create_directories(d);
    std::ofstream(d / "removable") << (removable ? "1\n" : "0\n");
    std::ofstream(d / "dev") << dev << "\n";
    for (const auto& [name, number] : partitions) {
        fs::create_directories(d / name);
        std::ofstream(d / name / "partition") << "1\n";
        std::ofstream(d / name / "dev") << number << "\n";
    }
}

TEST_F(DrivesTest, LinuxDrivesFromKernelTables) {
    const std::string sys = Path("sys/block");
    // Mounts are tied to these entries by device number: 254:1 in the mount table is vda1, and its
    // disk vda is not removable.
    AddBlockDevice(sys, "vda", "254:0", false, {{"vda1", "254:1"}});
    AddBlockDevice(sys, "sdb", "8:16", true, {{"sdb1", "8:17"}});
    AddBlockDevice(sys, "sdc", "8:32", true);
    AddBlockDevice(sys, "fd0", "2:0", true);
    AddBlockDevice(sys, "sr0", "11:0", true);
    AddBlockDevice(sys, "mmcblk0", "179:0", true, {{"mmcblk0p1", "179:1"}});  // not mounted
    const std::string labels = Path("by-label");
    fs::create_directories(labels);
    // Label links write a space as \x20, while the mount table writes it as \040; both have to
    // come out as a plain space. The link leads two levels up from by-label, to a sdb1 that the
    // test does not create, so the device has to be read from the link's text.
    fs::create_symlink("../../sdb1", labels + "/MY\\x20STICK");
    fs::create_symlink("../../vda1", labels + "/root");
    // The fields before the lone "-" vary in number: none, one or two optional ones such as
    // "shared:9 master:2". File system type and device must therefore be counted from the dash.
    // Device 8:17 occurs three times: /backups is only a part of it, /media/u/MY STICK gives the
    // drive, and /mnt/again adds nothing. In the same way /home brings no second drive for 254:1.
    Write(Path("mountinfo"),
          "20 1 254:1 / / rw,relatime shared:1 - ext4 /dev/vda1 rw\n"
          "21 20 0:20 / /proc rw - proc proc rw\n"
          "30 20 8:17 /backups /srv/bind rw - vfat /dev/sdb1 rw\n"  // a subfolder: skipped
          "31 20 8:17 / /media/u/MY\\040STICK rw,nosuid shared:7 - vfat /dev/sdb1 rw\n"
          "32 20 8:17 / /mnt/again rw - vfat /dev/sdb1 rw\n"  // the same device again
          "33 20 8:32 / /run/media/u/CARD rw shared:9 master:2 - exfat /dev/sdc rw\n"
          "34 20 2:0 / /mnt/floppy rw - vfat /dev/fd0 rw\n"
          "35 20 11:0 / /media/cdrom ro - iso9660 /dev/sr0 ro\n"
          "36 20 254:1 / /home rw - ext4 /dev/vda1 rw\n");
    TLinuxDrives drives({Path("mountinfo"), sys, labels});

    // Each drive becomes one string of letter, type number, folder and label, so a failed
    // comparison prints the whole list. A drive without a label ends in a space.
    std::vector<std::string> seen;
    for (const TDriveInfo& d : drives.Drives()) {
        seen.push_back(std::string(1, d.Letter) + " " + std::to_string(static_cast<int>(d.Type)) + " " + d.Folder +
                       " " + d.Label);
    }
    // The letters do not follow the order of the mount table: /media/cdrom is its last line but
    // one and still gets D, before the stick and the card. C has no label here, although a label
    // link "root" leads to vda1.
    const std::vector<std::string> expected{
        "A 2 /mnt/floppy/ ",
        "C 3 / ",
        "D 5 /media/cdrom/ ",
        "E 2 /media/u/MY STICK/ MY STICK",
        "F 2 /run/media/u/CARD/ ",
    };
    EXPECT_EQ(seen, expected);
    // Bits 0, 2, 3, 4 and 5 are set for A, C, D, E and F. Bit 1 stays clear, as nothing gets B.
    EXPECT_EQ(drives.LogicalDrives(), 0b111101u);

    // Missing tables: only the root file system.
    TLinuxDrives none({Path("nothing"), Path("nothing"), Path("nothing")});
    ASSERT_EQ(none.Drives().size(), 1u);
    EXPECT_EQ(none.DriveType("C:\\"), TDriveType::Fixed);
}

// A real file system on a loop device, mounted in a mount namespace of this process. A
// loop device is not removable, so the real tables list it under no letter; with a copy
// of /sys/block that marks it removable it becomes a drive that the copies reach.
TEST_F(DrivesTest, LinuxDrivesFindLoopMountedFileSystem) {
    // The order matters: without root the namespace is left alone, and mounts are made private
    // only after unshare. Otherwise the mount below could spread to the rest of the system.
    if (geteuid() != 0 || unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        GTEST_SKIP() << "no loop mount here: needs root and a private mount namespace";
    const std::string image = Path("medium.img");
    const std::string folder = Path("medium");
    fs::create_directories(folder);
    // Makes an image of 1024 * 2048 bytes, 2 MiB. The -F lets mkfs.ext2 work on a plain file. The
    // shell is a child of this process and shares its mount namespace, so what it mounts is
    // visible here.
    const std::string make = "dd if=/dev/zero of='" + image + "' bs=1024 count=2048 status=none && mkfs.ext2 -q -F '" +
                             image + "' >/dev/null 2>&1 && mount -o loop '" + image + "' '" + folder + "' 2>/dev/null";
    if (std::system(make.c_str()) != 0) GTEST_SKIP() << "no loop mount here: mount -o loop failed";
    struct stat st {};
    ASSERT_EQ(stat(folder.c_str(), &st), 0);
    // The number is read after mounting. Before that, stat would give the device that holds the
    // temporary directory.
    const std::string number = std::to_string(major(st.st_dev)) + ":" + std::to_string(minor(st.st_dev));

    TLinuxDrives real;
    for (const TDriveInfo& d : real.Drives()) EXPECT_NE(d.Folder, folder + "/") << d.Letter;

    // The name loop9 is made up; it is the real device number that ties this entry to the line in
    // /proc/self/mountinfo.
    AddBlockDevice(Path("sys"), "loop9", number, true);
    TLinuxDrives drives({"/proc/self/mountinfo", Path("sys"), Path("no-labels")});
    std::optional<TDriveInfo> medium;
    for (const TDriveInfo& d : drives.Drives())
        if (d.Folder == folder + "/") medium = d;
    ASSERT_TRUE(medium) << "the loop mount at " << folder << " (" << number << ") is not listed";
    // The mount table is the machine's own, so the test asks for a letter from D on and uses
    // whichever was given.
    EXPECT_GE(medium->Letter, 'D');
    EXPECT_EQ(medium->Type, TDriveType::Removable);
    const std::string root = std::string(1, medium->Letter) + ":\\";
    EXPECT_EQ(drives.DriveType(root), TDriveType::Removable);
    Write(Path("HOSTIA.DBF"), "guest book");
    EXPECT_TRUE(drives.CopyFile(Path("HOSTIA.DBF"), root + "HOSTIA.DBF"));
    EXPECT_TRUE(drives.FileExists(root + "HOSTIA.DBF"));
    // Reads through the mounted folder and not through the drive letter, which shows that the file
    // reached the medium itself.
    EXPECT_EQ(Read(folder + "/HOSTIA.DBF"), "guest book");
    // Must come before TearDown, which cannot remove a folder while something is mounted on it.
    EXPECT_EQ(umount(folder.c_str()), 0);
}

}  // namespace
}  // namespace lodgera::platform
