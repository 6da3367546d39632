// Whole-file reading with its kinds of file and its size limit, and writing
// by renaming a finished file into place.
#include "common/file_io.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "common/child_process.h"
#include "common/mapped_file.h"

namespace lumo {
namespace {

namespace fs = std::filesystem;

struct TempDir {
    // The name is the same for every TempDir of one process, so two must not be alive at once. The
    // destructor clears the folder for the next test, and the process id keeps parallel runs
    // apart.
    fs::path path = fs::temp_directory_path() / ("lumo-file-io-" + std::to_string(::getpid()));
    TempDir() { fs::create_directories(path); }
    ~TempDir() { fs::remove_all(path); }
};

// Folds text and failure into one string, so a single comparison covers both and a mismatch prints
// what was really returned.
std::string message_or_text(const Result<std::string>& read) { return read.ok() ? read.value() : read.error().message; }

TEST(ReadUtf8File, KindsOfFileAndTheSizeLimit) {
    TempDir dir;
    const std::string file = (dir.path / "f").string();
    std::ofstream(file) << std::string(100, 'a');
    // The limit is inclusive: 100 bytes pass at 100 and fail at 99.
    EXPECT_EQ(message_or_text(read_utf8_file(file, 100)), std::string(100, 'a'));
    EXPECT_EQ(message_or_text(read_utf8_file(file, 99)), "file is larger than 99 bytes");
    EXPECT_EQ(message_or_text(read_utf8_file(dir.path.string())), "Is a directory");
    // Reading /dev/zero would never reach an end, so it has to be refused by its kind; /dev/null
    // would otherwise pass for an empty file.
    EXPECT_EQ(message_or_text(read_utf8_file("/dev/zero")), "not a regular file or a FIFO");
    EXPECT_EQ(message_or_text(read_utf8_file("/dev/null")), "not a regular file or a FIFO");
    EXPECT_EQ(message_or_text(read_utf8_file((dir.path / "none").string())), "No such file or directory");
}

TEST(ReadUtf8File, AFifoIsReadToItsEndOrUpToTheLimit) {
    TempDir dir;
    const std::string fifo = (dir.path / "fifo").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const struct {
        std::size_t limit;
        std::string expected;
    } cases[] = {
        {100000, std::string(70000, 'b')},  // more than a pipe holds at once
        {69999, "file is larger than 69999 bytes"},
    };
    for (const auto& c : cases) {
        // Opening a FIFO normally waits for the other end, so the writer is a separate process
        // started before the read. The argument after the script becomes $0, here the path of the
        // FIFO.
        Child writer = start_child({.arguments = {"sh", "-c", "head -c 70000 /dev/zero | tr '\\0' b > \"$0\"", fifo}});
        EXPECT_EQ(message_or_text(read_utf8_file(fifo, c.limit)), c.expected);
        finish_child(writer, std::chrono::steady_clock::now() + std::chrono::seconds(5));
    }
}

// Pages given back come back from the file with the same bytes; a text read
// from a pipe is the program's own memory and is left as it is.
TEST(MappedFile, ReleasedPagesReadTheSameAndAReadTextIsKept) {
    TempDir dir;
    const std::string file = (dir.path / "board").string();
    std::string content;
    // The running number makes the lines differ, so a page coming back from the wrong offset would
    // show in the comparison.
    for (int i = 0; content.size() < 300000; ++i) content += "(segment (net " + std::to_string(i) + "))\n";
    std::ofstream(file) << content;
    const auto mapped = map_utf8_file(file);
    ASSERT_TRUE(mapped.ok());
    EXPECT_TRUE(mapped.value().mapped);
    release_pages(mapped.value());
    EXPECT_EQ(mapped.value().text, content);

    const std::string fifo = (dir.path / "fifo").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    Child writer = start_child({.arguments = {"sh", "-c", "cat \"$1\" > \"$0\"", fifo, file}});
    const auto read = map_utf8_file(fifo);
    finish_child(writer, std::chrono::steady_clock::now() + std::chrono::seconds(5));
    ASSERT_TRUE(read.ok());
    EXPECT_FALSE(read.value().mapped);
    release_pages(read.value());
    EXPECT_EQ(read.value().text, content);
}

TEST(WriteFile, ReplacesTheFileOrTheFileALinkNamesAndKeepsItsMode) {
    TempDir dir;
    const fs::path target = dir.path / "t.svg";
    std::ofstream(target) << "old";
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write);
    fs::create_symlink(target, dir.path / "link.svg");
    // An error comes back only on failure, so false means success. Renaming onto the link's own
    // path would replace the link with a plain file, which the next check rules out.
    EXPECT_FALSE(write_file((dir.path / "link.svg").string(), "new"));
    EXPECT_TRUE(fs::is_symlink(dir.path / "link.svg"));
    EXPECT_EQ(message_or_text(read_utf8_file(target.string())), "new");
    // The rename puts a new file in the old one's place, so the old mode, here 0600, survives only
    // if it is carried over.
    EXPECT_EQ(fs::status(target).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path), fs::directory_iterator()), 2);  // no file left over
}

TEST(WriteFile, AFailedRenameLeavesNothingBehind) {
    TempDir dir;
    fs::create_directory(dir.path / "taken");
    const auto failed = write_file((dir.path / "taken").string(), "text");
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->message, "Is a directory");
    // The one entry is the folder "taken" itself, so the unfinished file is gone.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path), fs::directory_iterator()), 1);
}

// A file written in pieces appears whole at finish; one that is given up on
// before (or whose folder is missing) leaves the old file and nothing else.
TEST(FileWriter, AppearsWholeAtFinishOrNotAtAll) {
    TempDir dir;
    const fs::path target = dir.path / "t.svg";
    std::ofstream(target) << "old";
    {
        // Leaving this block destroys the writer without finish, which counts as giving up. The
        // two entries seen inside it are the old target and the unfinished file beside it.
        FileWriter given_up(target.string());
        given_up.append("<svg>");
        EXPECT_EQ(std::distance(fs::directory_iterator(dir.path), fs::directory_iterator()), 2);
    }
    EXPECT_EQ(message_or_text(read_utf8_file(target.string())), "old");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path), fs::directory_iterator()), 1);

    FileWriter whole(target.string());
    for (const char* piece : {"<svg>", "", "<g/>", "</svg>"}) whole.append(piece);
    EXPECT_EQ(message_or_text(read_utf8_file(target.string())), "old");
    EXPECT_FALSE(whole.finish());
    EXPECT_EQ(message_or_text(read_utf8_file(target.string())), "<svg><g/></svg>");

    // Without a single append, finish still creates the file, with zero bytes.
    FileWriter empty((dir.path / "empty.svg").string());
    EXPECT_FALSE(empty.finish());
    EXPECT_EQ(fs::file_size(dir.path / "empty.svg"), 0u);

    // The missing folder is reported by finish, so callers can append without checking each piece.
    // The last count of 2 is t.svg and empty.svg.
    FileWriter nowhere((dir.path / "missing" / "t.svg").string());
    nowhere.append("<svg/>");
    const auto failed = nowhere.finish();
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->message, "No such file or directory");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path), fs::directory_iterator()), 2);
}

}  // namespace
}  // namespace lumo
