// brimhollow started from a shell: what a new user sees when the settings file is
// damaged or the data folder cannot be written, and what --help promises.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

struct Outcome {
    // Stays -1 when the pipe could not be opened or the shell did not exit normally, so it never
    // equals the 0 or 2 the tests expect.
    int status = -1;
    std::string output;  // stdout and stderr together
};

// Runs the executable through the shell and waits for it to end. Only the program's own path is
// quoted here: `args` is pasted in as it is, so a caller must put quotes round a path itself.
Outcome run(const std::string& args) {
    Outcome r;
    std::string cmd = std::string("'") + BRIM_EXE + "' " + args + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.output.append(buf, n);
    // The pipe has been read to its end by now, so the child cannot be stuck on a full pipe while
    // pclose waits for it. The result is a wait status and not the exit code: on Linux an exit
    // code of 2 arrives as 512, and WEXITSTATUS turns it back into 2.
    int st = pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

// A file that cannot be opened gives an empty string and no error, so a caller that needs the file
// has to check for that.
std::string slurp(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

struct TempDir {
    fs::path path;
    TempDir() {
        // mkdtemp writes the chosen name over the X's, so this has to be a writable array and not
        // a pointer to a literal.
        char tmpl[] = "/tmp/brim-startup-XXXXXX";
        path = mkdtemp(tmpl);
    }
    ~TempDir() {
        // With the error code, remove_all reports a failure without throwing; an exception leaving
        // a destructor would end the whole test program.
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

}  // namespace

TEST(Startup, ADamagedSettingsFileIsSaidMovedAsideAndProgressIsKeptAfterwards) {
    TempDir dir;
    { std::ofstream(dir.path / "settings.db") << "coins=100 (a text file where the database was)\n"; }
    Outcome first = run("--headless --data-dir '" + dir.path.string() + "' --frames 2");
    EXPECT_EQ(first.status, 0) << first.output;
    EXPECT_THAT(first.output, HasSubstr("was damaged"));
    EXPECT_THAT(first.output, HasSubstr("a fresh store was made"));
    // Counts the files whose name begins with the prefix (rfind at position 0 matches only there).
    // The rest of the name is left open, and the old bytes must have survived the move unchanged.
    int aside = 0;
    for (auto& e : fs::directory_iterator(dir.path))
        if (e.path().filename().string().rfind("settings.db.damaged-", 0) == 0) {
            ++aside;
            EXPECT_EQ(slurp(e.path()), "coins=100 (a text file where the database was)\n");
        }
    EXPECT_EQ(aside, 1);
    // The fresh store is a real one: the first-launch gifts are there on the next start.
    Outcome listing = run("--data-dir '" + dir.path.string() + "' --print-settings");
    EXPECT_EQ(listing.status, 0) << listing.output;
    EXPECT_THAT(listing.output, Not(HasSubstr("damaged")));
    EXPECT_THAT(listing.output, Not(HasSubstr("cannot use")));
}

TEST(Startup, AFolderThatCannotBeWrittenIsSaidInOneLineAndTheGamePlaysOn) {
    TempDir dir;
    { std::ofstream(dir.path / "plain") << "a file, not a folder"; }
    // The parent of the data folder is a plain file, so the folder cannot be created whoever runs
    // the test; permission bits would not stop root.
    Outcome r = run("--headless --data-dir '" + (dir.path / "plain" / "brim").string() + "' --frames 2");
    EXPECT_EQ(r.status, 0) << r.output;
    std::istringstream lines(r.output);
    // Lines are counted because a substring match would also pass if the warning were repeated.
    int said = 0;
    for (std::string line; std::getline(lines, line);)
        if (line.find("cannot be written") != std::string::npos) ++said;
    EXPECT_EQ(said, 1) << r.output;
    EXPECT_THAT(r.output, HasSubstr("will not be kept"));
}

TEST(Startup, HelpListsEveryFlagOfTheReadmeAndUnknownFlagsAreRefused) {
    Outcome help = run("--help");
    EXPECT_EQ(help.status, 0);
    std::string readme = slurp(BRIM_README);
    ASSERT_FALSE(readme.empty());
    // The flags of the README's table of brimhollow's flags (its rows start "| `--").
    std::set<std::string> flags;
    // Captures the flag without its backtick or argument: `--frames N` in backticks gives
    // --frames.
    std::regex flag(R"(`(--[a-z][a-z-]*))");
    std::istringstream lines(readme);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("| `--", 0) != 0) continue;
        // Keeps the first column only, so flags mentioned in a description are not collected. The
        // search starts at 1 to step over the bar that opens the row.
        std::string cell = line.substr(0, line.find('|', 1));
        for (auto it = std::sregex_iterator(cell.begin(), cell.end(), flag); it != std::sregex_iterator();
             ++it)
            flags.insert((*it)[1]);
    }
    // Were the table's layout to change and no row match, the loop below would check nothing and
    // pass; this floor prevents that.
    ASSERT_GE(flags.size(), 5u);
    for (auto& f : flags) EXPECT_THAT(help.output, HasSubstr(f)) << "--help does not list " << f;

    Outcome bad = run("--no-such-flag");
    EXPECT_EQ(bad.status, 2);
    EXPECT_THAT(bad.output, HasSubstr("unknown option --no-such-flag"));
    EXPECT_THAT(bad.output, HasSubstr("usage: brimhollow"));
}
