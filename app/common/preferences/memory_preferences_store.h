#pragma once

#include "common/preferences/preferences_store.h"
#include "common/preferences/preferences_values.h"

namespace quenzit {

// The preferences store kept in memory: nothing survives the process. Tests read what was
// written through values() and make the storage refuse writes to see how callers cope.
class MemoryPreferencesStore final : public PreferencesStore {
public:
    MemoryPreferencesStore() = default;
    explicit MemoryPreferencesStore(const Json& initial)
        : values_(PreferencesValues::fromJson(initial))
    { }

    std::optional<std::string> getString(std::string_view key) const override
    {
        return values_.getString(key);
    }
    std::optional<std::int64_t> getInt(std::string_view key) const override { return values_.getInt(key); }
    bool setString(std::string_view key, std::string_view value) override;
    bool setInt(std::string_view key, std::int64_t value) override;
    bool remove(std::string_view key) override;
    bool clear() override;

    const Json& values() const { return values_.json(); }
    // Number of calls that changed, or tried to change, the store.
    int writeCount() const { return writeCount_; }
    void setRefuseWrites(bool refuse) { refuseWrites_ = refuse; }

private:
    bool allowWrite();

    PreferencesValues values_;
    int writeCount_ = 0;
    bool refuseWrites_ = false;
};

} // namespace quenzit
