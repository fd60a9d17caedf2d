/*
 * Tests how a String Catalog is written back to disk. A write checks the path, takes a lock named
 * after the real file, reads the file again, writes a temporary file beside it and renames that
 * over the catalog. The tests look at this from outside, through inode numbers, modes, times,
 * leftover files and locks, and also with a killed process and with threads. They rely on POSIX
 * calls and on each test having its own temporary folder.
 */
#include "apptext/CatalogFile.h"
#include "apptext/CatalogFixtures.h"
#include "apptext/CatalogTestFolder.h"
#include "apptext/StringCatalog.h"
#include "base/AppFolders.h"
#include "base/Hashing.h"
#include "base/LumoError.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using lumo::CatalogFile;
using lumo::LumoError;
using lumo::StringCatalog;

namespace {

// Follows the layout with " : " and a blank line inside empty objects. Tests replace "Cancel" and
// the version by searching for them, so those must stay as spelled here.
const std::string catalogText = R"({
  "sourceLanguage" : "en",
  "strings" : {
    "Cancel" : {

    },
    "Save" : {

    }
  },
  "version" : "1.0"
}
)";

// Follows symbolic links. A failed call is recorded as a test failure, and the zeroed status is
// returned.
struct stat statusOf(const std::string& path) {
    struct stat status {};
    EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
    return status;
}

// Tries to add one French translation and gives "written" or the error's text. The key needs to be
// in the catalog for a plain success, hence the default "Save".
std::string writeError(const StringCatalog& catalog, const std::string& key = "Save") {
    try {
        catalog.writeTranslations({{"fr", {{key, "Enregistrer"}}}});
    } catch (const LumoError& error) {
        return error.description();
    }
    return "written";
}

class CatalogWrites : public lumo::testing::CatalogTestFolder {};

} // namespace

// Covers the refusals by path, and then the one kind of link that may be written through.
TEST_F(CatalogWrites, WritesOnlyStringCatalogFilesInsideTheirFolder) {
    std::filesystem::create_directories(temp.path() / "project" / "Folder.xcstrings");
    std::filesystem::create_directories(temp.path() / "outside");
    write("outside/Elsewhere.xcstrings", catalogText);
    write("outside/notes.txt", catalogText);
    write("project/Shared.xcstrings", catalogText);
    std::filesystem::create_symlink(temp.path() / "outside" / "Elsewhere.xcstrings",
                                    temp.path() / "project" / "Escaping.xcstrings");
    // The link has the right extension but its target doesn't, so the name alone would let it
    // pass.
    std::filesystem::create_symlink(temp.path() / "outside" / "notes.txt",
                                    temp.path() / "project" / "Notes.xcstrings");
    // The target is relative, so it resolves in the link's own folder, "project".
    std::filesystem::create_symlink("Shared.xcstrings", temp.path() / "project" / "Linked.xcstrings");
    const std::string json = write("project/Localizable.json", catalogText);
    const std::string project = temp.file("project") + "/";

    struct Case {
        std::string path;
        std::string error;
    };
    // The third case is used again below by its index, so the order matters.
    const Case cases[] = {
        {json, "Unexpected data: " + json +
                   " isn't a String Catalog file (.xcstrings). Lumo only writes .xcstrings files; choose the "
                   "catalog "
                   "file itself."},
        {project + "Folder.xcstrings",
         "Unexpected data: " + project +
             "Folder.xcstrings is a folder, not a String Catalog file. Choose the "
             ".xcstrings file inside it."},
        {project + "Escaping.xcstrings",
         "Unexpected data: " + project + "Escaping.xcstrings is a symbolic link to " +
             temp.file("outside/Elsewhere.xcstrings") +
             ", outside the folder that holds it. Lumo doesn't write through it; "
             "choose the catalog file itself."},
        {project + "Notes.xcstrings",
         "Unexpected data: " + project + "Notes.xcstrings is a symbolic link to " +
             temp.file("outside/notes.txt") +
             ", outside the folder that holds it. Lumo doesn't write through it; "
             "choose the catalog file itself."},
        {project + "Missing.xcstrings", "No String Catalog at " + project + "Missing.xcstrings"},
    };
    for (const auto& c : cases) {
        try {
            CatalogFile::forWriting(c.path);
            ADD_FAILURE() << c.path << " was accepted";
        } catch (const LumoError& error) {
            EXPECT_EQ(error.description(), c.error);
        }
    }
    // The refusal reaches the writer, and nothing is written anywhere.
    const auto escaping = StringCatalog::open(project + "Escaping.xcstrings");
    // Opening through the link worked; it is the write that refuses.
    EXPECT_EQ(writeError(*escaping), cases[2].error);
    EXPECT_EQ(contents(temp.file("outside/Elsewhere.xcstrings")), catalogText);

    // A link to a catalog beside it is written through, and stays a link.
    const auto linked = StringCatalog::open(project + "Linked.xcstrings");
    EXPECT_EQ(writeError(*linked), "written");
    EXPECT_TRUE(std::filesystem::is_symlink(project + "Linked.xcstrings"));
    EXPECT_NE(contents(project + "Shared.xcstrings").find("Enregistrer"), std::string::npos);
}

TEST_F(CatalogWrites, RefusesADamagedCatalogInsteadOfRewritingIt) {
    const std::string path = write("Localizable.xcstrings", catalogText);
    // Opened while the file was still valid, so the handle holds good text. The write must fail
    // because it reads the disk again, not because of what it holds.
    const auto held = StringCatalog::open(path);
    // Two cut-off literals, an unknown escape, a number with two points and a raw tab inside a
    // string: each breaks the JSON grammar near the end, after the strings have been read.
    for (const std::string damage : {"\"version\" : tru", "\"version\" : nul", "\"version\" : \"1\\q\"",
                                     "\"version\" : 1.0.0", "\"version\" : \"1\t0\""}) {
        std::string damaged = catalogText;
        const std::string version = "\"version\" : \"1.0\"";
        damaged.replace(damaged.find(version), version.size(), damage);
        write("Localizable.xcstrings", damaged);
        const auto before = statusOf(path);
        // Looks for the start of the message, since the byte offset differs from case to case.
        EXPECT_NE(writeError(*held).find("String Catalog isn't valid JSON (byte "), std::string::npos)
            << damage;
        EXPECT_EQ(contents(path), damaged);
        // Equal bytes could also come from a rewrite; the same inode shows that the file wasn't
        // replaced.
        EXPECT_EQ(statusOf(path).st_ino, before.st_ino);
    }
}

TEST_F(CatalogWrites, ReplacesTheFileWholeKeepingItsMode) {
    const std::string path = write("Localizable.xcstrings", catalogText);
    // 0640 is unlike the usual modes for a new file, so a replacement that didn't copy the mode
    // would show.
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    const auto before = statusOf(path);
    EXPECT_EQ(writeError(*StringCatalog::open(path)), "written");
    const auto after = statusOf(path);
    EXPECT_NE(after.st_ino, before.st_ino); // a new file renamed over the old one
    EXPECT_EQ(after.st_mode & 07777, 0640);
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(temp.path()))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Localizable.xcstrings", "cache"})); // no temporary file left
}

// The hidden files beside the catalog, by name.
std::vector<std::string> hiddenNames(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().filename().string().starts_with("."))
            names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Runs in three steps: a child process dies in mid-write, a second write starts and clears what
// the child left, and a third write finishes while the second is still open.
TEST_F(CatalogWrites, AWriteRemovesWhatAKilledWriteLeftButNotAWriteInProgress) {
    const std::string path = write("Localizable.xcstrings", catalogText);
    write(".Localizable.xcstrings.lumo-notes", "kept: not a write's name");
    write(".Other.xcstrings.lumo-abc123", "kept: another catalog's");
    // A writer killed between its first bytes and its rename.
    const pid_t writer = ::fork();
    ASSERT_GE(writer, 0);
    // SIGKILL ends the child before any destructor runs, so its temporary file stays behind, and
    // the child never gets back into the test runner.
    if (writer == 0) {
        const CatalogFile file = CatalogFile::forWriting(path);
        const CatalogFile::Lock lock(file);
        CatalogFile::Replacement replacement(file, catalogText);
        replacement.write(std::string(1 << 20, 'x'));
        ::kill(::getpid(), SIGKILL);
    }
    int status = 0;
    // Waiting for the child makes sure its file has been left and its lock released before the
    // folder is listed.
    ASSERT_EQ(::waitpid(writer, &status, 0), writer);
    ASSERT_TRUE(WIFSIGNALED(status));
    const std::vector<std::string> others{".Localizable.xcstrings.lumo-notes",
                                          ".Other.xcstrings.lumo-abc123"};
    // Drops the two decoys, which share part of a temporary file's name and must outlive the
    // cleanup, so that what remains comes from writes.
    const auto newOnes = [&](std::vector<std::string> names) {
        for (const auto& other : others)
            std::erase(names, other);
        return names;
    };
    const auto killed = newOnes(hiddenNames(temp.path()));
    ASSERT_EQ(killed.size(), 1u);
    EXPECT_TRUE(killed[0].starts_with(".Localizable.xcstrings.lumo-")) << killed[0];

    // A write that is still going, as one whose lock another process holds.
    const CatalogFile file = CatalogFile::forWriting(path);
    // Starting a replacement is what removes the dead writer's file. No Lock is taken here,
    // because the complete write below needs it while this one is still open.
    CatalogFile::Replacement inProgress(file, catalogText);
    inProgress.write("{}");
    const auto live = newOnes(hiddenNames(temp.path()));
    ASSERT_EQ(live.size(), 1u);
    EXPECT_NE(live, killed) << "the killed write's file is gone";

    EXPECT_EQ(writeError(*StringCatalog::open(path)), "written");
    EXPECT_EQ(newOnes(hiddenNames(temp.path())), live) << "the write in progress keeps its file";
    for (const auto& other : others)
        EXPECT_TRUE(std::filesystem::exists(temp.path() / other)) << other;
    // The catalog was replaced in the meantime, and commit still puts these bytes in its place:
    // the last rename decides the content.
    EXPECT_TRUE(inProgress.commit());
    EXPECT_EQ(contents(path), "{}");
}

TEST_F(CatalogWrites, LeavesAFileThatWouldNotChangeUntouched) {
    // Each catalog shape is tried in both layouts, with the second flag the reverse of the first,
    // so the writer has to reproduce the layout it finds.
    for (const auto& [name, text] : lumo::testing::catalogShapes()) {
        for (const bool spaced : {true, false}) {
            const std::string file = lumo::testing::catalogLayout(text, spaced, !spaced);
            const std::string path = write("Shape.xcstrings", file);
            // Sets both times to one second past the epoch, so that any later write to the file
            // would show in its modification time.
            ASSERT_EQ(
                ::utimensat(AT_FDCWD, path.c_str(), std::array<timespec, 2>{{{1, 0}, {1, 0}}}.data(), 0), 0);
            const auto before = statusOf(path);
            // An empty set of translations still runs the write, which must notice that its output
            // equals the file.
            StringCatalog::open(path)->writeTranslations({});
            const auto after = statusOf(path);
            EXPECT_EQ(after.st_ino, before.st_ino) << name;
            EXPECT_EQ(after.st_mtim.tv_sec, 1) << name;
        }
    }
    // A file in another layout is rewritten in the catalog's own.
    const std::string path = write("Escaped.xcstrings", "{\"strings\":{\"a\\/b\":{}}}");
    // No translation is added, yet "\/" becomes "/" and the single line is spread out, so the
    // bytes differ and the file is written. It had no final line break and gets none.
    StringCatalog::open(path)->writeTranslations({});
    EXPECT_EQ(contents(path), "{\n  \"strings\": {\n    \"a/b\": {\n\n    }\n  }\n}");
}

// Another program's edit of the same size with its modification time put back (cp -p, tar, touch -r)
// is no unchanged file: the write reads it again instead of writing the bytes it opened.
TEST_F(CatalogWrites, AnEditWithItsTimePutBackIsReadAgainBeforeTheWrite) {
    const std::string path = write("Localizable.xcstrings", catalogText);
    const auto opened = StringCatalog::open(path);
    const struct stat before = statusOf(path);

    std::string edited = catalogText;
    // "Cancal" has the same six letters' length, so the file size can't give the edit away.
    edited.replace(edited.find("Cancel"), 6, "Cancal");
    // Truncates and refills the file in place, which keeps its inode; a rename would change it and
    // reveal the edit.
    const int descriptor = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    ASSERT_GE(descriptor, 0);
    ASSERT_EQ(::write(descriptor, edited.data(), edited.size()), static_cast<ssize_t>(edited.size()));
    ::close(descriptor);
    // Putting the time back marks the change once the clock has moved past the opened change time.
    const timespec times[2] = {before.st_atim, before.st_mtim};
    struct stat after {};
    // The system sets the change time itself and no call can put it back, so it is the one trace
    // in the status. The clock behind it may tick coarsely, so the call is repeated until the
    // value differs.
    do {
        ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
        after = statusOf(path);
    } while (after.st_ctim.tv_sec == before.st_ctim.tv_sec && after.st_ctim.tv_nsec == before.st_ctim.tv_nsec);
    // Confirms that inode, size and modification time all match, so that the change time is left
    // as the sign to go by.
    ASSERT_EQ(after.st_ino, before.st_ino);
    ASSERT_EQ(after.st_size, before.st_size);
    ASSERT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);

    const auto written = opened->writeTranslations({{"fr", {{"Save", "Enregistrer"}}}});
    const std::string text = contents(path);
    EXPECT_NE(text.find("\"Cancal\""), std::string::npos) << text;
    EXPECT_EQ(text.find("\"Cancel\""), std::string::npos) << "the opened bytes were written back";
    // The returned catalog holds the new translation, so a caller needn't open the file again.
    EXPECT_EQ(written->translation("Save", "fr")->value, "Enregistrer");
}

TEST_F(CatalogWrites, LocksTheRealFileForEveryPathThatLeadsToIt) {
    const std::string path = write("Localizable.xcstrings", catalogText);
    std::filesystem::create_symlink("Localizable.xcstrings", temp.path() / "Alias.xcstrings");
    const CatalogFile aliased = CatalogFile::forWriting(temp.file("Alias.xcstrings"));
    // The lock's name is the hash of the resolved path, so the alias and the file itself lead to
    // one lock.
    const std::string lockPath = lumo::AppFolders::caches() + "/locks/" +
                                 lumo::sha256Hex(CatalogFile::forWriting(path).realPath()) + ".lock";
    {
        const CatalogFile::Lock held(aliased);
        // Opened without O_CREAT, so this also shows that taking the lock made the file.
        const int other = ::open(lockPath.c_str(), O_RDWR | O_CLOEXEC);
        ASSERT_GE(other, 0);
        // flock belongs to the open file, not the process, so a second open here conflicts just as
        // another process would. LOCK_NB makes it fail at once instead of waiting.
        EXPECT_EQ(::flock(other, LOCK_EX | LOCK_NB), -1);
        EXPECT_EQ(errno, EWOULDBLOCK);
        ::close(other);
    }
    const int other = ::open(lockPath.c_str(), O_RDWR | O_CLOEXEC);
    // Leaving the block released the lock, while its file stays for the next writer.
    EXPECT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
    ::close(other);
    // The lock folder is open to its owner alone.
    EXPECT_EQ(statusOf(lumo::AppFolders::caches() + "/locks").st_mode & 0777, 0700);
}

// Every writer reads the file under the lock, so none overwrites another's translation.
TEST_F(CatalogWrites, TwoWritersAtOnceLoseNothing) {
    std::string text = "{\n  \"sourceLanguage\" : \"en\",\n  \"strings\" : {\n";
    const int writers = 8;
    // Builds eight empty entries, with no comma after the last, which JSON wouldn't allow.
    for (int index = 0; index < writers; ++index)
        text +=
            "    \"Key " + std::to_string(index) + "\" : {\n\n    }" + (index + 1 < writers ? ",\n" : "\n");
    text += "  }\n}\n";
    const std::string path = write("Localizable.xcstrings", text);
    // All handles are opened before the first write, so each holds the text without translations.
    // A writer that saved what it held would wipe out the others' work.
    std::vector<std::shared_ptr<const StringCatalog>> held;
    for (int index = 0; index < writers; ++index)
        held.push_back(StringCatalog::open(path));
    std::vector<std::thread> threads;
    // The index is captured by value because the loop goes on while threads run; the list of
    // handles is complete by then and is just read.
    for (int index = 0; index < writers; ++index)
        threads.emplace_back([&, index] {
            const std::string key = "Key " + std::to_string(index);
            held[index]->writeTranslations({{"fr", {{key, "Clé " + std::to_string(index)}}}});
        });
    for (auto& thread : threads)
        thread.join();
    const auto after = StringCatalog::open(path);
    // Reads a fresh copy from disk, where all eight translations must be present.
    for (int index = 0; index < writers; ++index)
        EXPECT_EQ(after->translation("Key " + std::to_string(index), "fr"),
                  (lumo::AppStrings::Translation{"Clé " + std::to_string(index), "translated"}));
}
