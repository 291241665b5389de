// Installing material libraries from zip archives: what lands in the library's
// folder, and that hostile archives change nothing outside it.
#include "FileReplacement.h"
#include "FullDisk.h"
#include "KillLoop.h"
#include "LibraryArchive.h"
#include "TemporaryFolder.h"
#include "FreshHome.h"
#include "LogRecorder.h"
#include "ZipFixtures.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <wx/log.h>

#include <cerrno>
#include <filesystem>
#include <iostream>
#include <map>
#include <optional>

namespace fs = std::filesystem;
using namespace zip_fixtures;

namespace {

// Small files as they are, large ones by size and hash, so a failure prints briefly.
std::string Summary(const std::string& bytes) {
    // Files of up to 64 bytes print in full, while a 4096-byte Pattern file prints as its size and
    // std::hash, so unequal maps stay readable in a failure message.
    if (bytes.size() <= 64) return "file " + bytes;
    return "file of " + std::to_string(bytes.size()) + " bytes, hash " +
           std::to_string(std::hash<std::string>{}(bytes));
}

// Every file, folder and link below the root with its bytes or target,
// leaving out one folder.
std::map<std::string, std::string> Snapshot(const fs::path& root, const fs::path& skip = {}) {
    std::map<std::string, std::string> found;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        const fs::path& path = it->path();
        // A path is skipped when it is the skipped folder or lies below it; the trailing "/" keeps
        // a sibling such as "Lib2" from matching a skipped "Lib".
        if (!skip.empty() && (path == skip || path.string().starts_with(skip.string() + "/"))) {
            // Stops the iterator from descending into the skipped folder, so nothing below it is
            // visited at all.
            if (it->is_directory() && !it->is_symlink()) it.disable_recursion_pending();
            continue;
        }
        const std::string key = path.lexically_relative(root).string(); // a link is named, never followed
        // The link test comes first because is_directory follows links, so a link to a folder
        // would otherwise read as "folder" and hide where it points.
        if (it->is_symlink())
            found[key] = "link " + fs::read_symlink(path).string();
        else if (it->is_directory())
            found[key] = "folder";
        else
            found[key] = Summary(ReadBytes(path));
    }
    return found;
}

// Lists one folder level only, keyed by file name. A regular file is recorded by its full bytes, a
// link as "link" (tested first, so its target is never read) and anything else as "folder".
std::map<std::string, std::string> FilesIn(const fs::path& folder) {
    std::map<std::string, std::string> found;
    for (const auto& item : fs::directory_iterator(folder))
        found[item.path().filename().string()] = item.is_symlink()        ? "link"
                                                 : item.is_regular_file() ? ReadBytes(item.path())
                                                                          : "folder";
    return found;
}

wxString Install(const fs::path& archive, const fs::path& target) {
    // Silences wx logging for the call, so a refused install prints nothing; the empty result
    // still reports the refusal.
    wxLogNull quiet;
    return ExtractLibraryArchive(wxString(archive.string()), wxString(target.string()));
}

// Declared here because the tests above HostileArchives use it.
std::string Pattern(std::size_t size);

class LibraryArchiveTest : public testing::Test {
protected:
    // Each test gets its own root. Target is only a path here, and the first Install creates it.
    orvelle::testkit::TemporaryFolder root{"ov_library_archive"};
    fs::path target = root / "Materials";
};

// "Woods.v2.final.zip" becomes the folder "Woods", the text before the first dot. Entries at any
// depth land side by side, so "Woods/sub/deep/Woods.names" becomes Woods/Woods.names, and the
// folder entry adds nothing.
TEST_F(LibraryArchiveTest, FilesLandFlatInAFolderNamedByTheArchiveUpToItsFirstDot) {
    const fs::path archive = root / "Woods.v2.final.zip";
    Write(archive, {Folder("Woods/"), File("Woods/Woods.xml", "<Library/>"),
                    File("Woods/sub/deep/Woods.names", "Oak\n"), File("README", "plain"), File("notes.", "dot")});
    const wxString folder = Install(archive, target);
    EXPECT_EQ(folder, wxString((target / "Woods").string()));
    EXPECT_EQ(FilesIn(target), (std::map<std::string, std::string>{{"Woods", "folder"}}));
    EXPECT_EQ(FilesIn(target / "Woods"),
              (std::map<std::string, std::string>{
                  {"Woods.xml", "<Library/>"}, {"Woods.names", "Oak\n"}, {"README", "plain"}, {"notes.", "dot"}}))
        << "an entry without an extension keeps its name, without a dot added";
}

// A reinstall replaces the archive's files and keeps every other file of the
// library: the user's own (files, a folder, a link, never followed) and old
// files the new archive lacks.
TEST_F(LibraryArchiveTest, InstallingAgainReplacesTheArchivesFilesAndKeepsEveryOther) {
    const fs::path archive = root / "Stones.zip";
    Write(archive, {File("Stones.xml", "first"), File("Stones.names", "Slate\n")});
    ASSERT_FALSE(Install(archive, target).empty());
    const fs::path library = target / "Stones";
    WriteBytes(library / "mine.png", "the user's picture");
    WriteBytes(library / "notes" / "deeper" / "todo.txt", "the user's notes");
    WriteBytes(root / "elsewhere.txt", "outside");
    // The link points outside the library. Snapshot records only its target, and the file it
    // points at is then checked to be unchanged.
    fs::create_symlink(root / "elsewhere.txt", library / "link.txt");
    // The new archive drops Stones.names and brings a mine.png, so one old file must survive and
    // one user file must be replaced.
    Write(archive, {File("Stones.xml", "second"), File("mine.png", "the archive's picture")});
    ASSERT_FALSE(Install(archive, target).empty());
    EXPECT_EQ(Snapshot(library), (std::map<std::string, std::string>{
                                     {"Stones.xml", "file second"},
                                     {"Stones.names", "file Slate\n"},
                                     {"mine.png", "file the archive's picture"},
                                     {"notes", "folder"},
                                     {"notes/deeper", "folder"},
                                     {"notes/deeper/todo.txt", "file the user's notes"},
                                     {"link.txt", "link " + (root / "elsewhere.txt").string()},
                                 }));
    EXPECT_EQ(ReadBytes(root / "elsewhere.txt"), "outside");
    EXPECT_EQ(FilesIn(target), (std::map<std::string, std::string>{{"Stones", "folder"}})) << "no staging folder left";
}

// A folder the user made in the library under the name of a file the new
// archive brings is the user's: the install is refused, saying which folder is
// in the way, and the library stays as it was.
TEST_F(LibraryArchiveTest, AReinstallKeepsTheUsersFolderNamedAsOneOfTheArchivesFiles) {
    const fs::path archive = root / "Cloth.zip";
    Write(archive, {File("Cloth.xml", "first")});
    ASSERT_FALSE(Install(archive, target).empty());
    const fs::path library = target / "Cloth";
    WriteBytes(library / "c.mat" / "inside.txt", "the user's");
    // The snapshot covers the whole of target, so a staging folder left beside the library would
    // also fail the check.
    const auto before = Snapshot(target);
    Write(archive, {File("Cloth.xml", "second"), File("c.mat", "the archive's")});
    wxString problem;
    wxString folder;
    {
        wxLogNull quiet;
        // The fourth argument receives the reason for a refusal; the braces pass the default
        // limits.
        folder = ExtractLibraryArchive(wxString(archive.string()), wxString(target.string()), {}, &problem);
    }
    EXPECT_TRUE(folder.empty());
    EXPECT_TRUE(problem.Contains(wxString((library / "c.mat").string()))) << problem;
    EXPECT_EQ(Snapshot(target), before);
}

// The library folder and the folders a reinstall carries into the new
// library keep their permissions, a folder closed to writing included, and
// nothing of the install is left beside the library.
TEST_F(LibraryArchiveTest, FoldersCarriedIntoTheNewLibraryKeepTheirPermissions) {
    const fs::path archive = root / "Tiles.zip";
    Write(archive, {File("Tiles.xml", "first")});
    ASSERT_FALSE(Install(archive, target).empty());
    const fs::path library = target / "Tiles";
    // Keys sort as ".", "closed", "private", "private/shared", so the reverse loop sets the
    // library folder "." last. Every mode keeps owner read and exec, and "closed" loses owner
    // write.
    const std::map<std::string, fs::perms> modes = {
        {".", fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec},
        {"private", fs::perms::owner_all},
        {"private/shared", fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec},
        {"closed", fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read | fs::perms::others_exec},
    };
    // Files are written before the modes are set, since "closed" will no longer take one.
    WriteBytes(library / "private" / "shared" / "a.txt", "a");
    WriteBytes(library / "closed" / "b.txt", "b");
    for (auto it = modes.rbegin(); it != modes.rend(); ++it) fs::permissions(library / it->first, it->second);
    Write(archive, {File("Tiles.xml", "second")});
    ASSERT_FALSE(Install(archive, target).empty());
    for (const auto& [name, mode] : modes) EXPECT_EQ(fs::status(library / name).permissions(), mode) << name;
    EXPECT_EQ(ReadBytes(library / "closed" / "b.txt"), "b");
    EXPECT_EQ(ReadBytes(library / "Tiles.xml"), "second");
    EXPECT_EQ(FilesIn(target), (std::map<std::string, std::string>{{"Tiles", "folder"}})) << "no staging folder left";
    // Gives owner write back to "closed" so that it, and b.txt in it, can be removed when the test
    // ends.
    fs::permissions(library / "closed", fs::perms::owner_all);
}

// A reinstall run as root keeps the owner and group of the library folder and
// of every folder in it: they were given to root, and a group the folder was
// opened to could no longer open it.
TEST_F(LibraryArchiveTest, FoldersCarriedIntoTheNewLibraryKeepTheirOwners) {
    // Giving a folder to another user with chown needs root, hence the skip.
    if (::geteuid() != 0) GTEST_SKIP() << "only root can give a folder to another user";
    const fs::path archive = root / "Metals.zip";
    Write(archive, {File("Metals.xml", "first")});
    ASSERT_FALSE(Install(archive, target).empty());
    const fs::path library = target / "Metals";
    struct Owner {
        uid_t user;
        gid_t group;
        bool operator==(const Owner&) const = default;
    };
    const std::map<std::string, Owner> owners = {
        {".", {1000, 1000}},
        {"mine", {1000, 1000}},
        {"mine/shared", {1000, 1001}},
        {"other", {1002, 1003}},
    };
    WriteBytes(library / "mine" / "shared" / "a.txt", "a");
    fs::create_directories(library / "other");
    // Each folder, the library folder "." included, is given its owner before the reinstall, and
    // the assertion stops the test if chown fails.
    for (const auto& [name, owner] : owners) ASSERT_EQ(::chown((library / name).c_str(), owner.user, owner.group), 0);
    fs::permissions(library, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
    const auto ownerOf = [&](const std::string& name) {
        // lstat reads the entry's own owner without following a link at that path.
        struct stat status {};
        EXPECT_EQ(::lstat((library / name).c_str(), &status), 0) << name;
        return Owner{status.st_uid, status.st_gid};
    };
    Write(archive, {File("Metals.xml", "second")});
    ASSERT_FALSE(Install(archive, target).empty());
    for (const auto& [name, owner] : owners) {
        const Owner now = ownerOf(name);
        EXPECT_EQ(now, owner) << name << " is now " << now.user << ":" << now.group;
    }
    EXPECT_EQ(fs::status(library).permissions(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
    EXPECT_EQ(ReadBytes(library / "Metals.xml"), "second");
    EXPECT_EQ(ReadBytes(library / "mine" / "shared" / "a.txt"), "a");
}

TEST_F(LibraryArchiveTest, ADamagedArchiveLeavesTheInstalledLibraryAsItWas) {
    const fs::path archive = root / "Stones.zip";
    Write(archive, {File("Stones.xml", "second")});
    ASSERT_FALSE(Install(archive, target).empty());
    WriteBytes(target / "Stones" / "mine.png", "the user's picture");
    const auto before = Snapshot(target);
    // Stored keeps the 64 'A' bytes uncompressed, so Damage can find them in the archive and
    // change them, leaving data that no longer matches the entry's recorded checksum.
    Write(archive, {Stored("Stones.xml", std::string(64, 'A')), File("Stones.names", "Marble\n")});
    Damage(archive, std::string(64, 'A'), 'B');
    EXPECT_TRUE(Install(archive, target).empty());
    EXPECT_EQ(Snapshot(target), before) << "no staging folder left, nothing changed";
}

// An install over an earlier library on a full disk: the earlier library
// stays file for file, nothing of the new one is left, and the reason names
// the file that could not be written and why.
TEST_F(LibraryArchiveTest, AnInstallTheDiskRefusesKeepsTheEarlierLibraryAndSaysWhy) {
    const fs::path archive = root / "Woods.zip";
    Write(archive, {File("Woods.xml", "first"), File("Woods.names", "Oak\n")});
    ASSERT_FALSE(Install(archive, target).empty());
    const auto before = Snapshot(target);
    // Woods.desc is 8192 bytes, well past the 1024 given to FullDisk, and the expected reason
    // quotes the system message for EFBIG together with that file's name.
    Write(archive, {File("Woods.xml", "second"), File("Woods.desc", Pattern(8192))});
    wxString problem;
    wxString folder;
    {
        wxLogNull quiet;
        // FullDisk lives only inside this block, so the snapshot after it runs without it.
        orvelle::testkit::FullDisk full(1024);
        folder = ExtractLibraryArchive(wxString(archive.string()), wxString(target.string()), {}, &problem);
    }
    EXPECT_TRUE(folder.empty());
    EXPECT_EQ(problem, "Woods.desc could not be written (" + wxSysErrorMsgStr(EFBIG) + ")");
    EXPECT_EQ(Snapshot(target), before);
}

// kill -9 at random moments of an install over an earlier library holding a
// file of the user's: the library is wholly the earlier or wholly the new one
// every time, the user's file in it, and the next start leaves nothing else in
// the folder.
TEST_F(LibraryArchiveTest, AKilledInstallLeavesAWholeLibrary) {
    // Two archives with the same file name in different folders install into the same Lib folder;
    // forty tiles of sizes 4096+i against 4000+i make every file differ between them.
    const fs::path archives[2] = {root / "a" / "Lib.zip", root / "b" / "Lib.zip"};
    std::vector<Entry> entries[2];
    for (int i = 0; i < 40; ++i) {
        entries[0].push_back(File("tile" + std::to_string(i) + ".png", Pattern(4096 + i)));
        entries[1].push_back(File("tile" + std::to_string(i) + ".png", Pattern(4000 + i)));
    }
    for (int n : {0, 1}) {
        fs::create_directories(archives[n].parent_path());
        Write(archives[n], entries[n]);
    }
    // n % 2 maps any integer passed in to one of the two archives.
    auto install = [&](int n) {
        wxLogNull quiet;
        return !ExtractLibraryArchive(wxString(archives[n % 2].string()), wxString(target.string())).empty();
    };
    std::map<std::string, std::string> contents[2];
    // Installs archive 1 and adds the user's file, then installs 1 and 0 in turn to record what
    // each whole library looks like with that file kept; the loop ends with archive 0 installed.
    ASSERT_TRUE(install(1));
    WriteBytes(target / "Lib" / "mine.txt", "the user's");
    for (int n : {1, 0}) {
        ASSERT_TRUE(install(n));
        contents[n] = FilesIn(target / "Lib");
        ASSERT_EQ(contents[n].at("mine.txt"), "the user's");
    }
    // If the two listings matched, the check could not tell a whole earlier library from a whole
    // new one.
    ASSERT_NE(contents[0], contents[1]);
    const orvelle::testkit::KillTally tally = orvelle::testkit::KillLoop(20, 37, install, [&](int round) {
        // RemoveLeftovers runs as the next start would, clearing whatever an interrupted install
        // left in target before the checks.
        FileReplacement::RemoveLeftovers(wxString(target.string()));
        const auto now = FilesIn(target / "Lib");
        // Whole means the folder's listing, file bytes included, equals one reference exactly, the
        // user's file among them; a mix of tiles from both archives matches neither.
        const bool whole = now == contents[0] || now == contents[1];
        EXPECT_TRUE(whole) << "round " << round << ": " << now.size() << " files";
        EXPECT_EQ(FilesIn(target), (std::map<std::string, std::string>{{"Lib", "folder"}})) << "round " << round;
        return whole;
    });
    // All twenty kills must be counted and no check may fail; midWrite, printed below, counts the
    // kills that landed during an install.
    EXPECT_EQ(tally.kills, 20);
    EXPECT_EQ(tally.failed, 0);
    std::cout << "library install: " << tally.kills << " kills (" << tally.midWrite
              << " during an install), library whole every time, the user's file kept\n";
}

// One hostile archive: how it is made, whether it installs, and the library
// folder it installs into (or leaves alone).
struct Hostile {
    // label names the case in SCOPED_TRACE; archive is the name the archive is written under, and
    // its text before the first dot names the library folder.
    std::string label;
    std::string archive; // file name
    std::function<void(const fs::path& archive, const fs::path& root)> make;
    // A value lists the files expected in the library folder after a successful install; nullopt
    // means the install must return an empty path.
    std::optional<std::map<std::string, std::string>> installs; // the library folder's files, or a refusal
};

std::string Pattern(std::size_t size) {
    std::string bytes(size, '\0');
    // Bytes follow from the index alone, so two Patterns of the same size are equal, and the
    // 4000+i and 4096+i sizes give different files.
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7919) >> 3);
    return bytes;
}

std::vector<Hostile> HostileArchives() {
    // 1 << 20 is 1048576 bytes. The claims below are 300 times that for one entry, and five
    // entries of 250 times that, 1250 together, against tiny real data.
    const std::uint64_t mb = 1 << 20;
    using Files = std::map<std::string, std::string>;
    return {
        {"absolute path", "Lib.zip",
         [](auto& a, auto& r) { Write(a, {File((r / "outside" / "victim.txt").string(), "PWNED")}); },
         Files{{"victim.txt", "PWNED"}}},
        {"parent path", "Lib.zip", [](auto& a, auto&) { Write(a, {File("../../outside/victim.txt", "PWNED")}); },
         Files{{"victim.txt", "PWNED"}}},
        {"parent path with backslashes", "Lib.zip",
         [](auto& a, auto&) { Write(a, {File("..\\..\\outside\\victim.txt", "PWNED")}); },
         Files{{"victim.txt", "PWNED"}}},
        {"dot names", "Lib.zip",
         [](auto& a, auto&) {
             // "..", "." and "a/.." leave no name to write and are dropped, leaving only Lib.xml.
             Write(a, {File("..", "x"), File(".", "x"), File("a/..", "x"), File("Lib.xml", "ok")});
         },
         Files{{"Lib.xml", "ok"}}},
        {"names of only dots and blanks", "Lib.zip",
         [](auto& a, auto&) {
             // Names made only of dots and blanks, also as the last part of a path, are dropped
             // too.
             Write(a, {File("...", "x"), File(" ", "x"), File(". .", "x"), File("a/ . ", "x"), File("Lib.xml", "ok")});
         },
         Files{{"Lib.xml", "ok"}}},
        {"link entry", "Lib.zip",
         [](auto& a, auto& r) {
             // The link entry is not installed, and no Lib.names appears, so the link's target
             // outside stays untouched.
             Write(a, {Link("Lib.names", (r / "outside" / "victim.txt").string()), File("Lib.xml", "ok")});
         },
         Files{{"Lib.xml", "ok"}}},
        {"link, then a file of its name", "Lib.zip",
         [](auto& a, auto&) {
             // The file entry named like the earlier link lands as a plain file holding its own
             // bytes, not written through the link.
             Write(a, {Link("x.txt", "../../outside/victim.txt"), File("x.txt", "PWNED")});
         },
         Files{{"x.txt", "PWNED"}}},
        {"a link planted in the library folder", "Planted.zip",
         [](auto& a, auto&) { Write(a, {File("Planted.xml", "new")}); }, Files{{"Planted.xml", "new"}}},
        {"the library folder is a link", "Evil.zip", [](auto& a, auto&) { Write(a, {File("Evil.xml", "PWNED")}); },
         std::nullopt},
        {"duplicate names", "Lib.zip",
         [](auto& a, auto&) {
             // Both entries flatten to x.txt, and the later one's bytes win.
             Write(a, {File("a/x.txt", "one"), File("b/x.txt", "two")});
         },
         Files{{"x.txt", "two"}}},
        {"an entry claiming more than the cap", "Lib.zip",
         [=](auto& a, auto&) { Write(a, {Claiming("big.bin", "tiny", 300 * mb)}); }, std::nullopt},
        {"entries claiming more than the total cap together", "Lib.zip",
         [=](auto& a, auto&) {
             std::vector<Entry> entries;
             // Each entry claims 250 MiB in its header while holding one byte.
             for (int i = 0; i < 5; ++i) entries.push_back(Claiming(std::to_string(i) + ".bin", "z", 250 * mb));
             Write(a, entries);
         },
         std::nullopt},
        {"data inflating past its claimed size", "Lib.zip",
         [](auto& a, auto&) { Write(a, {Claiming("Lib.xml", std::string(8 << 20, '\0'), 1024)}); }, std::nullopt},
        {"truncated archive", "Lib.zip",
         [](auto& a, auto&) {
             Write(a, {File("Lib.xml", Pattern(4096)), File("Lib.names", Pattern(4096))});
             const std::string bytes = ReadBytes(a);
             // Keeps only the first half of the archive, which cuts off its central directory and
             // part of the data.
             WriteBytes(a, bytes.substr(0, bytes.size() / 2));
         },
         std::nullopt},
        {"check sum mismatch", "Other.zip",
         [](auto& a, auto&) {
             // The archive is named Other.zip, so the folder at stake is the already installed
             // Other library, and a refusal must leave its file as it was.
             Write(a, {Stored("Other.xml", std::string(64, 'A'))});
             Damage(a, std::string(64, 'A'), 'B');
         },
         std::nullopt},
        {"corrupt deflate data", "Lib.zip",
         [](auto& a, auto&) {
             Write(a, {File("Lib.xml", Pattern(8192))});
             std::string bytes = ReadBytes(a);
             // The entry's data starts after the 30-byte local header and its name.
             for (std::size_t i = 37; i < 45; ++i) bytes[i] = '\xff';
             // Eight bytes from offset 37 are set to 0xff: 30 header bytes plus the 7 of "Lib.xml"
             // put them at the start of the compressed data.
             WriteBytes(a, bytes);
         },
         std::nullopt},
        {"not a zip", "Lib.zip", [](auto& a, auto&) { WriteBytes(a, "PK but not really"); }, std::nullopt},
        {"no name before the first dot", ".zip", [](auto& a, auto&) { Write(a, {File("x.xml", "x")}); }, std::nullopt},
        {"only blanks before the first dot", " .zip", [](auto& a, auto&) { Write(a, {File("x.xml", "x")}); },
         std::nullopt},
        {"only blanks, then dots", "  ...zip", [](auto& a, auto&) { Write(a, {File("x.xml", "x")}); }, std::nullopt},
    };
}

// Each case gets a fresh sandbox holding a file outside Materials, an installed Other library,
// Evil as a folder link to outside, and a Planted library whose Planted.xml links to the outside
// file. This lets any write through either link or an outside path show up in the snapshot.
TEST_F(LibraryArchiveTest, HostileArchivesChangeNothingOutsideTheLibraryFolder) {
    for (const Hostile& hostile : HostileArchives()) {
        SCOPED_TRACE(hostile.label);
        orvelle::testkit::TemporaryFolder sandbox("ov_hostile");
        const fs::path r = sandbox.Path();
        WriteBytes(r / "outside" / "victim.txt", "precious");
        WriteBytes(r / "Materials" / "Other" / "Other.xml", "installed before");
        fs::create_directory_symlink("../outside", r / "Materials" / "Evil");
        fs::create_directories(r / "Materials" / "Planted");
        fs::create_symlink("../../outside/victim.txt", r / "Materials" / "Planted" / "Planted.xml");
        const fs::path archive = r / "archives" / hostile.archive;
        fs::create_directories(archive.parent_path());
        hostile.make(archive, r);

        // The library is named by the archive up to its first dot. For ".zip" that name is empty,
        // but that case expects a refusal, so the path is never used.
        const fs::path library = r / "Materials" / hostile.archive.substr(0, hostile.archive.find('.'));
        // Only an install expected to succeed may change its library folder. For a refusal nothing
        // is left out of the snapshot, so the library folder must stay as it was too.
        const fs::path kept = hostile.installs ? library : fs::path();
        const auto before = Snapshot(r, kept);
        const wxString folder = Install(archive, r / "Materials");
        EXPECT_EQ(Snapshot(r, kept), before);
        if (hostile.installs) {
            EXPECT_EQ(folder, wxString(library.string()));
            // For Planted, FilesIn must show Planted.xml holding "new", which it reports only for
            // a regular file, never for a link.
            EXPECT_EQ(FilesIn(library), *hostile.installs);
        } else {
            EXPECT_TRUE(folder.empty());
        }
    }
}

TEST_F(LibraryArchiveTest, SizesPastTheLimitsAreRefusedFromTheDirectoryBeforeAnythingIsUnpacked) {
    // The limits are low so small archives reach them: one entry of 1048577 bytes passes the 1 MiB
    // entry limit, three full megabytes plus one byte pass the 3 MiB total, and five entries pass
    // the limit of four.
    LibraryArchiveLimits limits;
    limits.entryBytes = 1 << 20;
    limits.totalBytes = 3 << 20;
    limits.entries = 4;
    const std::string megabyte(1 << 20, '\0');
    struct Case {
        std::string label;
        std::vector<Entry> entries;
        std::string reason;
    };
    const std::vector<Case> cases = {
        {"one entry past the entry limit", {File("big.bin", megabyte + "x")}, "more than the size allowed"},
        {"entries past the total limit together",
         {File("a.bin", megabyte), File("b.bin", megabyte), File("c.bin", megabyte), File("d.bin", "x")},
         "more than the size allowed"},
        {"more entries than allowed",
         {File("a", "1"), File("b", "2"), File("c", "3"), File("d", "4"), File("e", "5")},
         "too many files"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const fs::path archive = root / "Big.zip";
        Write(archive, c.entries);
        // The snapshot covers the whole root, archive included, so a staging folder or any
        // unpacked file would fail the comparison.
        const auto before = Snapshot(root.Path());
        // The call runs without wxLogNull so the refusal reaches the recorder, which is then
        // searched for the expected reason.
        orvelle::testkit::LogRecorder log;
        EXPECT_TRUE(ExtractLibraryArchive(wxString(archive.string()), wxString(target.string()), limits).empty());
        EXPECT_TRUE(log.Contains(c.reason)) << (log.messages.empty() ? wxString() : log.messages.back());
        EXPECT_EQ(Snapshot(root.Path()), before);
    }
    // Exactly at the limits installs.
    Write(root / "Big.zip", {File("a.bin", megabyte), File("b.bin", megabyte), File("c.bin", megabyte)});
    // Three entries of exactly 1 MiB make 3 MiB in three of the four allowed entries, each at but
    // not past its limit, so the install succeeds.
    EXPECT_FALSE(
        ExtractLibraryArchive(wxString((root / "Big.zip").string()), wxString(target.string()), limits).empty());
}

} // namespace
