#pragma once
#include <map>
#include <string>
#include <vector>

namespace engine {

// The stored settings: a key-value store of ints and strings, written through
// at every write. Reads of an absent key give the caller's default.
class SettingsStore {
  public:
    virtual ~SettingsStore() = default;
    virtual int getInt(const std::string& key, int fallback = 0) const = 0;
    virtual void setInt(const std::string& key, int value) = 0;
    virtual std::string getString(const std::string& key, const std::string& fallback = {}) const = 0;
    virtual void setString(const std::string& key, const std::string& value) = 0;
    virtual bool hasKey(const std::string& key) const = 0;
    // Every stored key, sorted.
    virtual std::vector<std::string> keys() const = 0;
    // The stored value as text (ints in decimal), for listings.
    virtual std::string describe(const std::string& key) const = 0;
    // False when the store fell back to memory (the player's file could not be used).
    virtual bool durable() const { return false; }

    // Writes between begin and commit reach the disk together or not at all: a crash
    // in between leaves the store as it was before begin. Nested pairs join the
    // outermost one. Prefer the SettingsTransaction guard below.
    virtual void beginTransaction() {}
    // False when the writes could not be kept (they are then undone, on disk and in reads).
    virtual bool commitTransaction() { return true; }
};

// Spends and grants in one step: coins off and the gun on, or neither.
//
//     engine::SettingsTransaction tx(world().settings());
//     GameController::subCoin(price);
//     settings.setInt("Gun" + n, 1);
//     tx.commit();   // or let the guard commit when it goes out of scope
class SettingsTransaction {
  public:
    explicit SettingsTransaction(SettingsStore& store) : store_(store) { store_.beginTransaction(); }
    ~SettingsTransaction() { commit(); }
    SettingsTransaction(const SettingsTransaction&) = delete;
    SettingsTransaction& operator=(const SettingsTransaction&) = delete;
    bool commit() {
        if (done_) return ok_;
        done_ = true;
        ok_ = store_.commitTransaction();
        return ok_;
    }

  private:
    SettingsStore& store_;
    bool done_ = false;
    bool ok_ = true;
};

// Settings kept in memory only: tests, and the fallback when the file cannot be used.
class MemorySettingsStore final : public SettingsStore {
  public:
    int getInt(const std::string& key, int fallback = 0) const override;
    void setInt(const std::string& key, int value) override;
    std::string getString(const std::string& key, const std::string& fallback = {}) const override;
    void setString(const std::string& key, const std::string& value) override;
    bool hasKey(const std::string& key) const override;
    std::vector<std::string> keys() const override;
    std::string describe(const std::string& key) const override;

  private:
    std::map<std::string, int> ints_;
    std::map<std::string, std::string> strings_;
};

}  // namespace engine
