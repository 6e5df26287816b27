// Stored settings: the same contract in memory and on SQLite; on disk the values
// survive reopening and a crash, and a file we cannot use is reported and left
// exactly as it was while the game goes on with defaults.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>

#include "backends/sqlite/SqliteSettingsStore.h"
#include "engine/core/Log.h"
#include "engine/settings/Settings.h"

using engine::SettingsStore;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace fs = std::filesystem;

namespace {

// A new folder for each instance, removed with its contents on destruction, so a test starts
// without files from an earlier run.
class TempDir {
  public:
    TempDir() {
        std::string tmpl = (fs::temp_directory_path() / "brim-settings-XXXXXX").string();
        // mkdtemp replaces the trailing X characters in place and needs a terminated, writable
        // buffer, hence the copy and the added zero.
        std::vector<char> buf(tmpl.begin(), tmpl.end());
        buf.push_back(0);
        path_ = mkdtemp(buf.data());
    }
    ~TempDir() {
        // Takes the error code overload so that a failed removal does not throw out of the
        // destructor.
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    std::string file(const std::string& name) const { return (path_ / name).string(); }
    // Everything in the folder, to show nothing was added beside the player's file.
    std::vector<std::string> listing() const {
        std::vector<std::string> out;
        for (auto& e : fs::directory_iterator(path_)) out.push_back(e.path().filename().string());
        // A directory iterator gives no fixed order, and the tests compare the whole list.
        std::sort(out.begin(), out.end());
        return out;
    }

  private:
    fs::path path_;
};

// Binary mode keeps each byte as stored. A file that cannot be opened reads as an empty string.
std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}
void writeBytes(const std::string& path, const std::string& bytes) {
    // The temporary stream closes at the end of this statement, so the bytes are written out
    // before a store opens the file. Existing content is replaced.
    std::ofstream(path, std::ios::binary) << bytes;
}
std::string randomBytes(size_t n, unsigned seed) {
    // A fixed seed gives the same noise on each run, so a failure can be repeated.
    std::mt19937 gen(seed);
    std::string s(n, '\0');
    for (auto& c : s) c = char(gen() & 0xff);
    return s;
}

// --- the contract both stores keep ---

struct StoreMaker {
    // Also becomes the suffix of the test name, so it may hold only letters, digits and
    // underscores.
    const char* name;
    std::function<std::unique_ptr<SettingsStore>(const TempDir&, engine::Log&)> make;
};
// GoogleTest finds this by argument lookup and prints the name in failure messages instead of the
// raw bytes of the struct.
void PrintTo(const StoreMaker& c, std::ostream* os) {
    *os << c.name;
}

// The store is a local of the test body, so it closes before dir removes the folder under it.
class SettingsContract : public ::testing::TestWithParam<StoreMaker> {
  protected:
    TempDir dir;
    engine::Log log;
};

TEST_P(SettingsContract, ReadsWithDefaultWritesAndHasKey) {
    auto s = GetParam().make(dir, log);
    EXPECT_EQ(s->getInt("coins", 5), 5);
    EXPECT_EQ(s->getString("name", "none"), "none");
    EXPECT_FALSE(s->hasKey("coins"));
    s->setInt("coins", 120);
    s->setInt("coins", 130);
    s->setString("name", "Ann");
    EXPECT_EQ(s->getInt("coins"), 130);
    EXPECT_EQ(s->getString("name"), "Ann");
    EXPECT_TRUE(s->hasKey("coins"));
    // A key holds one type: the other type's read gives its default.
    EXPECT_EQ(s->getString("coins", "d"), "d");
    EXPECT_EQ(s->getInt("name", -1), -1);
    // Writing the other type replaces the value and its type, so the number is gone and not kept
    // beside the text.
    s->setString("coins", "many");
    EXPECT_EQ(s->getInt("coins", -1), -1);
    EXPECT_EQ(s->getString("coins"), "many");
    s->setInt("a", 1);
    // Keys come back sorted: "a" was written last and is listed first.
    EXPECT_THAT(s->keys(), ElementsAre("a", "coins", "name"));
    EXPECT_EQ(s->describe("a"), "1");
    EXPECT_EQ(s->describe("name"), "Ann");
    EXPECT_EQ(s->describe("nope"), "");
    // Reading a missing key or the wrong type is ordinary use and must not be logged.
    EXPECT_TRUE(log.lines().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Stores, SettingsContract,
    ::testing::Values(StoreMaker{"Memory",
                                 [](const TempDir&, engine::Log&) {
                                     return std::make_unique<engine::MemorySettingsStore>();
                                 }},
                      StoreMaker{"Sqlite",
                                 [](const TempDir& d, engine::Log& log) {
                                     return backends::openSqliteSettings(d.file("settings.db"), log);
                                 }}),
    [](const auto& info) { return std::string(info.param.name); });

// --- on disk ---

class SqliteSettings : public ::testing::Test {
  protected:
    // Each store opened here reports into the fixture's log, where errors() picks the messages up.
    std::unique_ptr<SettingsStore> open(const std::string& path) {
        return backends::openSqliteSettings(path, log);
    }
    std::string errors() const {
        std::string all;
        for (auto& l : log.lines())
            if (l.level == engine::LogLevel::Error) all += l.text + "\n";
        return all;
    }
    TempDir dir;
    engine::Log log;
};

TEST_F(SqliteSettings, ValuesSurviveReopening) {
    // Neither folder exists yet, so opening the store has to create them.
    const std::string path = dir.file("nested/folder/settings.db");
    // The quote would end an SQL string if the key were pasted into a statement. It must be
    // treated as data and come back unchanged.
    const std::string hostileKey = "x'); DROP TABLE settings; --";
    // Longer than SQLite's default page of 4096 bytes, so the value cannot fit in a single one.
    const std::string longText(20000, 'z');
    {
        auto s = open(path);
        EXPECT_TRUE(s->durable());
        s->setInt("coins", 250);
        s->setInt("min", INT_MIN);
        s->setInt("max", INT_MAX);
        s->setString("empty", "");
        s->setString("unicode", "Zombi\u00e9 \u2603 \"quoted\"");
        s->setString("long", longText);
        s->setString(hostileKey, "kept literally");
        s->setInt("switch", 1);
        s->setString("switch", "now text");
        s->setInt("overwritten", 1);
        s->setInt("overwritten", 2);
        // The lengths are given because a plain literal would stop at the zero byte, leaving "nul"
        // and "a".
        s->setString(std::string("nul\0key", 7), std::string("a\0b", 3));  // found by the settings fuzzer
    }
    auto s = open(path);
    EXPECT_EQ(s->getInt("coins"), 250);
    EXPECT_EQ(s->getInt("min"), INT_MIN);
    EXPECT_EQ(s->getInt("max"), INT_MAX);
    EXPECT_TRUE(s->hasKey("empty"));
    // An empty string that was stored differs from a missing key: the default must not replace it.
    EXPECT_EQ(s->getString("empty", "default"), "");
    EXPECT_EQ(s->getString("unicode"), "Zombi\u00e9 \u2603 \"quoted\"");
    EXPECT_EQ(s->getString("long"), longText);
    EXPECT_EQ(s->getString(hostileKey), "kept literally");
    EXPECT_EQ(s->getString("switch"), "now text");
    EXPECT_EQ(s->getInt("switch", -7), -7);
    EXPECT_EQ(s->getInt("overwritten"), 2);
    EXPECT_EQ(s->getString(std::string("nul\0key", 7)), std::string("a\0b", 3));
    // Twelve writes, but "switch" and "overwritten" are each written twice, which leaves ten keys.
    EXPECT_EQ(s->keys().size(), 10u);
    EXPECT_EQ(errors(), "");
}

TEST_F(SqliteSettings, EveryWriteIsOnDiskBeforeItReturns) {
    const std::string path = dir.file("settings.db");
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // The child writes and dies at once: no destructor, no close, no flush of ours.
        engine::Log childLog;
        auto s = backends::openSqliteSettings(path, childLog);
        s->setInt("level_3_stars", 2);
        s->setString("last_gun", "Sniper");
        _exit(0);
    }
    int status = 0;
    // Waits for the child to be gone before the file is opened again, so the parent reads only
    // what was on disk when the child died.
    waitpid(pid, &status, 0);
    // Tells a normal exit from death by a signal, so a child that crashed early is not mistaken
    // for lost writes.
    ASSERT_TRUE(WIFEXITED(status));
    auto s = open(path);
    EXPECT_EQ(s->getInt("level_3_stars"), 2);
    EXPECT_EQ(s->getString("last_gun"), "Sniper");
}

struct Damage {
    const char* what;
    std::function<std::string(const std::string& goodDb)> bytes;  // from the bytes of a good database
};
void PrintTo(const Damage& c, std::ostream* os) {
    *os << c.what;
}

// The base fixture is already a Test, so the parameter comes from WithParamInterface.
// TestWithParam would bring in a second Test base.
class DamagedFile : public SqliteSettings, public ::testing::WithParamInterface<Damage> {};

TEST_P(DamagedFile, IsMovedAsideWithEveryByteAndAFreshStoreKeepsProgress) {
    // A good database with a few pages, to damage in different ways.
    const std::string good = dir.file("good.db");
    {
        auto s = open(good);
        // 400 values of 100 characters make at least 40,000 bytes, so cutting the file in half or
        // overwriting its second page hits real content.
        for (int i = 0; i < 400; ++i)
            s->setString("key" + std::to_string(i), std::string(100, char('a' + i % 26)));
    }
    // Read only after the store above has closed. SQLite may keep recent writes in the -wal file
    // while a connection is open, and the main file alone would then be incomplete.
    std::string goodBytes = readBytes(good);
    fs::remove(good);
    fs::remove(good + "-wal");
    fs::remove(good + "-shm");
    // The message count further down must cover only the opening of the damaged file.
    log.clear();

    const std::string path = dir.file("settings.db");
    const std::string damaged = GetParam().bytes(goodBytes);
    writeBytes(path, damaged);
    {
        // The last argument ends up in the name of the copy set aside. Passing a fixed number lets
        // the test work out that name.
        auto s = backends::openSqliteSettings(path, log, 1767225600);
        ASSERT_NE(s, nullptr);
        EXPECT_TRUE(s->durable()) << errors();
        EXPECT_EQ(s->getInt("coins", 10), 10);
        // This key was in the good database, so its absence shows that the store started empty and
        // did not salvage rows.
        EXPECT_FALSE(s->hasKey("key1"));
        s->setInt("coins", 99);
    }
    const std::string aside = path + ".damaged-1767225600";
    EXPECT_EQ(readBytes(aside), damaged) << "the player's file keeps every byte";
    EXPECT_EQ(log.count("Settings: \"" + path + "\" was damaged"), 1) << errors();
    EXPECT_THAT(errors(), HasSubstr("kept as \"" + aside + "\""));
    // The path now holds the fresh database, which must open as a normal one and not be set aside
    // in its turn.
    auto again = open(path);
    EXPECT_TRUE(again->durable());
    EXPECT_EQ(again->getInt("coins"), 99) << "progress after the damage is kept";
}

TEST_F(SqliteSettings, ASecondDamageOnTheSameSecondKeepsBothCopies) {
    const std::string path = dir.file("settings.db");
    for (int round = 0; round < 2; ++round) {
        // Round 1 overwrites the fresh database that round 0 left at this path. The side files are
        // removed as well, since they would belong to the database just replaced.
        writeBytes(path, "garbage " + std::to_string(round));
        fs::remove(path + "-wal");
        fs::remove(path + "-shm");
        auto s = backends::openSqliteSettings(path, log, 42);
        EXPECT_TRUE(s->durable());
    }
    EXPECT_EQ(readBytes(path + ".damaged-42"), "garbage 0");
    // The same number gives the same name twice, so the second copy gets "-1" added and the first
    // is not overwritten.
    EXPECT_EQ(readBytes(path + ".damaged-42-1"), "garbage 1");
}

TEST_F(SqliteSettings, ATransactionKeepsAllOrNothingAcrossACrash) {
    const std::string path = dir.file("settings.db");
    {
        auto s = open(path);
        s->setInt("coins", 100);
    }
    // The child spends and dies before the grant is committed: neither write may stay.
    for (bool commit : {false, true}) {
        // No store is open in the parent at this point: each one ends with its block or loop pass.
        // A SQLite connection must not be carried across a fork.
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            engine::Log childLog;
            auto s = backends::openSqliteSettings(path, childLog);
            // Leaving the scope would commit, as the nested pair further down shows. The child
            // therefore has to die by _exit to leave the transaction open.
            engine::SettingsTransaction tx(*s);
            s->setInt("coins", 40);
            s->setInt("Gun3", 1);
            if (commit) tx.commit();
            _exit(0);  // no destructors: a crash
        }
        int status = 0;
        waitpid(pid, &status, 0);
        auto s = open(path);
        // The pass without commit runs first and must leave the 100 in place. The second pass then
        // commits, and 40 remains.
        EXPECT_EQ(s->getInt("coins"), commit ? 40 : 100) << commit;
        EXPECT_EQ(s->getInt("Gun3", 0), commit ? 1 : 0) << commit;
    }
    // Nested pairs join the outer one; reads inside see the new values.
    auto s = open(path);
    {
        engine::SettingsTransaction outer(*s);
        {
            engine::SettingsTransaction inner(*s);
            s->setInt("coins", 7);
        }
        // The inner transaction has ended but the outer is still open, so this read comes from
        // inside it.
        EXPECT_EQ(s->getInt("coins"), 7);
    }
    // A second store on the same file sees 7 although commit() was not called: the end of the
    // outer scope wrote it.
    EXPECT_EQ(open(path)->getInt("coins"), 7);
    EXPECT_EQ(errors(), "");
}

// The cases run from files that are no database at all to ones that still look like one.
// "HeaderThenNoise" keeps SQLite's 100-byte file header, and "PagesScrambled" leaves the whole
// first page intact, so a look at the start of the file is not enough to find the damage.
INSTANTIATE_TEST_SUITE_P(
    Kinds, DamagedFile,
    ::testing::Values(
        Damage{"RandomBytes", [](const std::string&) { return randomBytes(8192, 1); }},
        Damage{"TextFile", [](const std::string&) { return std::string("coins=100\nmusic=1\n"); }},
        Damage{
            "HeaderThenNoise",
            [](const std::string& good) { return good.substr(0, 100) + randomBytes(good.size() - 100, 2); }},
        Damage{"Truncated", [](const std::string& good) { return good.substr(0, good.size() / 2); }},
        Damage{"PagesScrambled",
               [](const std::string& good) {
                   std::string b = good;
                   auto noise = randomBytes(4096, 3);
                   b.replace(4096, 4096, noise);  // the second page, where the table starts
                   return b;
               }}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(SqliteSettings, AnUnopenablePathIsReportedAndNothingIsCreated) {
    // A folder where the file should be, and a path under a plain file.
    const std::string folder = dir.file("settings.db");
    fs::create_directory(folder);
    const std::string plain = dir.file("plain");
    writeBytes(plain, "not a folder");
    for (const std::string& path : {folder, plain + "/settings.db"}) {
        // Each path must produce its own message; a line left from the first pass must not count
        // for the second.
        log.clear();
        auto s = open(path);
        // Even when the file is unusable the caller gets a working store. It is not durable and
        // keeps values only while it lives.
        ASSERT_NE(s, nullptr) << path;
        EXPECT_FALSE(s->durable()) << path;
        EXPECT_EQ(s->getString("name", "default"), "default");
        s->setString("name", "x");
        EXPECT_EQ(s->getString("name"), "x");
        EXPECT_THAT(errors(), HasSubstr("Settings: cannot use \"" + path + "\"")) << path;
    }
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_TRUE(fs::is_empty(folder));
    EXPECT_EQ(readBytes(plain), "not a folder");
    // The names are sorted, and an exact match also rules out side files and copies set aside.
    EXPECT_THAT(dir.listing(), ElementsAre("plain", "settings.db"));
}

TEST_F(SqliteSettings, SomeoneElsesDatabaseIsNotTouched) {
    // A sound database whose "settings" table has another shape, made with the sqlite3 tool.
    const std::string path = dir.file("settings.db");
    const std::string script = dir.file("make.sql");
    writeBytes(script,
               "CREATE TABLE settings(name TEXT, value BLOB); INSERT INTO settings VALUES('a', x'00');");
    std::string cmd = "sqlite3 '" + path + "' < '" + script + "' 2>/dev/null";
    // The shell also returns nonzero when the tool is missing, and the test is then skipped, not
    // failed.
    if (std::system(cmd.c_str()) != 0) GTEST_SKIP() << "the sqlite3 tool is not installed";
    // Removed so that the listing at the end can expect the database alone.
    fs::remove(script);
    // Taken before the store opens the file and compared after it has closed, so a write made on
    // closing would show as well.
    std::string bytes = readBytes(path);
    {
        auto s = open(path);
        EXPECT_FALSE(s->durable());
        s->setInt("coins", 5);
        EXPECT_EQ(s->getInt("coins"), 5);
    }
    EXPECT_THAT(errors(), HasSubstr("Settings: cannot use \"" + path + "\""));
    EXPECT_EQ(readBytes(path), bytes);
    // The file is sound, only of another shape, so it stays under its own name and no ".damaged-"
    // copy appears.
    EXPECT_THAT(dir.listing(), ElementsAre("settings.db"));
}

}  // namespace
