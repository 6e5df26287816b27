/*
 * Keeps settings in an SQLite table while answering reads from an in-memory map.
 * openSqliteSettings has tryOpen check the file, moves a damaged one aside and tries once more,
 * then hands the open handle to the store or falls back to a store in memory. The store's
 * constructor fills the cache from the table; after that the setters change the cache first and
 * the table second, through one prepared statement. Transactions nest by a depth counter, and the
 * outermost one holds a copy of the cache so that a failed commit can take memory back along with
 * the disk.
 */
#include "backends/sqlite/SqliteSettingsStore.h"

#include <sqlite3.h>

#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <map>
#include <variant>

namespace backends {

namespace {

// Values live in one table; reads come from a cache loaded at open, every
// write goes through to disk before it returns (WAL, synchronous=FULL).
class SqliteSettingsStore final : public engine::SettingsStore {
  public:
    // Takes over db: the destructor closes it, so the caller must not. The settings table has to
    // exist already, which tryOpen sees to before it returns Ok.
    SqliteSettingsStore(sqlite3* db, engine::Log& log) : db_(db), log_(log) {
        sqlite3_prepare_v2(db_,
                           "INSERT INTO settings(key, ival, sval) VALUES(?1, ?2, ?3) "
                           "ON CONFLICT(key) DO UPDATE SET ival = excluded.ival, sval = excluded.sval",
                           -1, &upsert_, nullptr);
        sqlite3_stmt* q = nullptr;
        sqlite3_prepare_v2(db_, "SELECT key, ival, sval FROM settings", -1, &q, nullptr);
        while (q && sqlite3_step(q) == SQLITE_ROW) {
            // Keys and texts are read with their byte counts: a NUL inside must not cut them short.
            const auto* k = reinterpret_cast<const char*>(sqlite3_column_text(q, 0));
            if (!k) continue;
            std::string key(k, size_t(sqlite3_column_bytes(q, 0)));
            // The sval column decides the type: any non-NULL value there, even an empty text,
            // loads as a string, and ival is looked at only when sval is NULL. This mirrors
            // write(), which fills one of the two columns and sets the other to NULL.
            if (sqlite3_column_type(q, 2) != SQLITE_NULL) {
                const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(q, 2));
                cache_[key] = t ? std::string(t, size_t(sqlite3_column_bytes(q, 2))) : std::string();
            } else
                cache_[key] = int(sqlite3_column_int64(q, 1));
        }
        sqlite3_finalize(q);
    }
    ~SqliteSettingsStore() override {
        // The statement goes before the connection, because sqlite3_close refuses to close a
        // handle that still has unfinalized statements.
        sqlite3_finalize(upsert_);
        sqlite3_close(db_);
    }

    int getInt(const std::string& key, int fallback) const override {
        auto it = cache_.find(key);
        if (it == cache_.end()) return fallback;
        // A key that holds a string counts as absent here: the caller gets the fallback, with no
        // conversion. getString treats a stored int the same way.
        if (auto* i = std::get_if<int>(&it->second)) return *i;
        return fallback;
    }
    std::string getString(const std::string& key, const std::string& fallback) const override {
        auto it = cache_.find(key);
        if (it == cache_.end()) return fallback;
        if (auto* s = std::get_if<std::string>(&it->second)) return *s;
        return fallback;
    }
    void setInt(const std::string& key, int value) override {
        // The cache changes before the disk does, so a failed write outside a transaction still
        // leaves the new value readable for the rest of the run.
        cache_[key] = value;
        write(key, &value, nullptr);
    }
    void setString(const std::string& key, const std::string& value) override {
        cache_[key] = value;
        write(key, nullptr, &value);
    }
    bool hasKey(const std::string& key) const override { return cache_.count(key) != 0; }
    std::vector<std::string> keys() const override {
        std::vector<std::string> out;
        for (auto& [k, v] : cache_) out.push_back(k);
        return out;
    }
    std::string describe(const std::string& key) const override {
        auto it = cache_.find(key);
        if (it == cache_.end()) return {};
        if (auto* i = std::get_if<int>(&it->second)) return std::to_string(*i);
        return std::get<std::string>(it->second);
    }
    bool durable() const override { return true; }

    // Calls nest, and only the one that finds depth_ at 0 copies the cache and talks to the
    // database. The copy has to be taken before any setter runs, since it is what a failed commit
    // restores.
    void beginTransaction() override {
        if (depth_++ > 0) return;
        backup_ = cache_;
        std::string err;
        // IMMEDIATE takes the write lock now, so the commit cannot fail on a busy reader.
        if (!run("BEGIN IMMEDIATE", err)) {
            log_.error("Settings: cannot start a transaction: " + err);
            // depth_ stays raised even though BEGIN failed, so the caller still pairs this with
            // commitTransaction, which then returns false.
            inTransaction_ = false;
        } else {
            inTransaction_ = true;
        }
    }
    bool commitTransaction() override {
        if (depth_ == 0) return true;
        // An inner commit only lowers the counter. With begin, begin, commit, commit, depth_ goes
        // 1, 2, 1, 0: the first commit returns true with nothing settled yet, and the last one
        // decides for both.
        if (--depth_ > 0) return true;
        if (!inTransaction_) return false;  // BEGIN failed: the writes went out one by one
        inTransaction_ = false;
        std::string err;
        // After a failed write the && skips COMMIT altogether, so a partly written set of settings
        // never reaches the disk as if it were whole.
        bool ok = !failedInTransaction_ && run("COMMIT", err);
        if (!ok) {
            // The reason is copied out first because the ROLLBACK below may overwrite err with a
            // message of its own.
            std::string why = failedInTransaction_ ? "a write failed" : err;
            run("ROLLBACK", err);
            cache_ = backup_;  // reads go back to what the disk holds
            log_.error("Settings: writes undone (" + why + ")");
        }
        failedInTransaction_ = false;
        backup_.clear();
        return ok;
    }

  private:
    bool run(const char* sql, std::string& err) {
        char* msg = nullptr;
        if (sqlite3_exec(db_, sql, nullptr, nullptr, &msg) != SQLITE_OK) {
            // err is touched only on failure. The message from sqlite3_exec is allocated by
            // SQLite, so it is copied into the string and then released with sqlite3_free, which
            // accepts null.
            err = msg ? msg : sqlite3_errmsg(db_);
            sqlite3_free(msg);
            return false;
        }
        return true;
    }

    // Exactly one of ival and sval is expected to be non-null. Both columns are bound on each call
    // because a reset keeps the old bindings: after setInt("a", 5), setString("a", "x") must clear
    // the 5, or the row would hold two values.
    void write(const std::string& key, const int* ival, const std::string* sval) {
        // A statement that has been stepped must be reset before it takes new bindings. Doing it
        // at the start also clears the state left by an earlier failed step.
        sqlite3_reset(upsert_);
        // SQLITE_TRANSIENT makes SQLite copy the text. The bindings stay on the statement after
        // this call returns, when the caller's string may be gone.
        sqlite3_bind_text(upsert_, 1, key.c_str(), int(key.size()), SQLITE_TRANSIENT);
        if (ival)
            sqlite3_bind_int64(upsert_, 2, *ival);
        else
            sqlite3_bind_null(upsert_, 2);
        if (sval)
            sqlite3_bind_text(upsert_, 3, sval->c_str(), int(sval->size()), SQLITE_TRANSIENT);
        else
            sqlite3_bind_null(upsert_, 3);
        int rc = sqlite3_step(upsert_);
        // Noted apart from the logging below, which happens once per store: a later failure stays
        // silent in the log but still makes the commit undo the transaction.
        if (rc != SQLITE_DONE && inTransaction_) failedInTransaction_ = true;
        if (rc != SQLITE_DONE && !reportedWriteError_) {
            // Keep playing on the cached value; say so once rather than every frame.
            reportedWriteError_ = true;
            log_.error(std::string("Settings: write of \"") + key + "\" failed: " + sqlite3_errmsg(db_));
        }
    }

    sqlite3* db_;
    engine::Log& log_;
    sqlite3_stmt* upsert_ = nullptr;
    std::map<std::string, std::variant<int, std::string>> cache_;
    std::map<std::string, std::variant<int, std::string>> backup_;  // cache at the start of a transaction
    bool reportedWriteError_ = false;
    int depth_ = 0;
    bool inTransaction_ = false;
    bool failedInTransaction_ = false;
};

bool exec(sqlite3* db, const char* sql, std::string& err) {
    char* msg = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &msg) != SQLITE_OK) {
        err = msg ? msg : sqlite3_errmsg(db);
        sqlite3_free(msg);
        return false;
    }
    return true;
}

// Damaged is the one result that lets openSqliteSettings rename the file; Unusable leaves it where
// it is and leads to the store in memory.
enum class OpenResult { Ok, Damaged, Unusable };

// Opens path as our settings database. Damaged: the file is not a sound database.
// Unusable: anything else that stops us (cannot create, read-only, another shape).
OpenResult tryOpen(const std::string& path, sqlite3*& out, std::string& why) {
    out = nullptr;
    // Asked before the open, because SQLITE_OPEN_CREATE may make the file and a new one needs no
    // check.
    bool existed = std::filesystem::exists(path);
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        // SQLite normally hands back a handle even when opening fails, and it carries the message
        // and must still be closed. It is null only when there was no memory for it.
        why = db ? sqlite3_errmsg(db) : "out of memory";
        sqlite3_close(db);
        return OpenResult::Unusable;
    }
    sqlite3_busy_timeout(db, 2000);
    std::string err;
    // Check the file before anything writes to it: a damaged store must not be "repaired" by us.
    if (existed) {
        sqlite3_stmt* q = nullptr;
        std::string verdict;
        if (sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &q, nullptr) != SQLITE_OK) {
            verdict = sqlite3_errmsg(db);
        } else {
            while (sqlite3_step(q) == SQLITE_ROW) {
                const char* t = reinterpret_cast<const char*>(sqlite3_column_text(q, 0));
                // A sound file gives the single row "ok". Any other row describes a problem, and
                // with several of them the last one is kept as the reason.
                if (t && std::string(t) != "ok") verdict = t;
            }
            if (sqlite3_errcode(db) != SQLITE_OK && sqlite3_errcode(db) != SQLITE_DONE && verdict.empty())
                verdict = sqlite3_errmsg(db);
        }
        sqlite3_finalize(q);
        if (!verdict.empty()) {
            sqlite3_close(db);
            why = verdict;
            return OpenResult::Damaged;
        }
    }
    // Opening with READWRITE can succeed on a write-protected file by quietly falling back to
    // read-only, so the open result alone does not settle this.
    if (sqlite3_db_readonly(db, "main") == 1) {
        sqlite3_close(db);
        why = "the file is read-only";
        return OpenResult::Unusable;
    }
    // A table of another shape (someone else's database) is not ours to touch:
    // look before anything is written, the journal mode included.
    bool haveTable = false;
    {
        sqlite3_stmt* q = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'settings'",
                               -1, &q, nullptr) != SQLITE_OK) {
            why = sqlite3_errmsg(db);
            sqlite3_finalize(q);
            sqlite3_close(db);
            return OpenResult::Damaged;
        }
        haveTable = sqlite3_step(q) == SQLITE_ROW;
        sqlite3_finalize(q);
    }
    if (haveTable) {
        sqlite3_stmt* q = nullptr;
        // Preparing is enough: SQLite resolves the column names while compiling, so a missing
        // column fails here without reading a row.
        if (sqlite3_prepare_v2(db, "SELECT key, ival, sval FROM settings LIMIT 1", -1, &q, nullptr) !=
            SQLITE_OK) {
            why = std::string("not a settings table: ") + sqlite3_errmsg(db);
            sqlite3_finalize(q);
            sqlite3_close(db);
            return OpenResult::Unusable;
        }
        sqlite3_finalize(q);
    }
    // Runs in order and stops at the first failure. The synchronous setting belongs to the
    // connection and is needed on each open, while CREATE TABLE IF NOT EXISTS leaves a present
    // table alone.
    if (!exec(db, "PRAGMA journal_mode=WAL", err) || !exec(db, "PRAGMA synchronous=FULL", err) ||
        !exec(db,
              "CREATE TABLE IF NOT EXISTS settings(key TEXT PRIMARY KEY NOT NULL, ival INTEGER, sval TEXT)",
              err)) {
        sqlite3_close(db);
        why = err;
        return OpenResult::Unusable;
    }
    out = db;
    return OpenResult::Ok;
}

}  // namespace

std::unique_ptr<engine::SettingsStore> openSqliteSettings(const std::string& path, engine::Log& log,
                                                          int64_t nowUnix) {
    auto fallback = [&](const std::string& why) -> std::unique_ptr<engine::SettingsStore> {
        log.error("Settings: cannot use \"" + path + "\" (" + why +
                  "); playing with defaults in memory, this run's progress will not be kept");
        return std::make_unique<engine::MemorySettingsStore>();
    };
    namespace fs = std::filesystem;
    std::error_code ec;
    auto dir = fs::path(path).parent_path();
    if (!dir.empty()) {
        fs::create_directories(dir, ec);
        // An existing folder is no error for create_directories, so write permission has to be
        // asked for separately.
        if (ec || ::access(dir.c_str(), W_OK) != 0)
            return fallback("the folder \"" + dir.string() + "\" cannot be written" +
                            (ec ? ": " + ec.message() : std::string()));
    }

    sqlite3* db = nullptr;
    std::string why;
    OpenResult r = tryOpen(path, db, why);
    if (r == OpenResult::Damaged) {
        // Keep the player's bytes for whoever wants to rescue them, and start afresh.
        if (nowUnix == 0) nowUnix = int64_t(std::time(nullptr));
        std::string aside = path + ".damaged-" + std::to_string(nowUnix);
        // Never overwrites an earlier rescue. For "s.db" at time 100 the names tried are
        // "s.db.damaged-100", then "s.db.damaged-100-1", "s.db.damaged-100-2" and so on.
        for (int n = 1; fs::exists(aside); ++n)
            aside = path + ".damaged-" + std::to_string(nowUnix) + "-" + std::to_string(n);
        fs::rename(path, aside, ec);
        if (ec) return fallback("damaged: " + why + "; it could not be moved aside: " + ec.message());
        // Journal files belong with the database they were written for.
        for (const char* side : {"-wal", "-shm"}) {
            std::error_code sideEc;
            if (fs::exists(path + side)) fs::rename(path + side, aside + side, sideEc);
        }
        log.error("Settings: \"" + path + "\" was damaged (" + why + "); kept as \"" + aside +
                  "\" and a fresh store was made");
        // Tried once more and no further: anything but Ok now, a second Damaged included, ends in
        // the fallback below.
        r = tryOpen(path, db, why);
    }
    if (r != OpenResult::Ok) return fallback(why);
    return std::make_unique<SqliteSettingsStore>(db, log);
}

}  // namespace backends
