#pragma once
// The game's settings file: INI text with [sections] and `key = value` lines.
//
//   # comment            ; comment too (only as the first thing on a line)
//   [ads]
//   banner = castlerun-house-banner
//
// Values are taken literally (no quotes, no escapes, no comments after a value); spaces around
// the key and the value are dropped. The shipped file assets/config/castlerun.ini is read first,
// then an optional castlerun.ini in the data folder overrides single keys.
//
// The parser is strict: an unknown section or key, a line without '=', a duplicate key, a malformed
// section line, an empty value where one is required or a value of the wrong kind is reported as
// "FILE:LINE: [section] key: problem", and that key keeps the value it had before the file.
#include <string>
#include <vector>

namespace engine {

enum class ConfigType {
    Text,  // printable text without control characters
    Url,   // http:// or https:// address with a host
    Int,   // decimal integer (32-bit)
    Bool,  // true/false, yes/no, on/off, 1/0
    Keys,  // keys by name, comma-separated ("Space, Left Shift, Z"); empty: the game's own
};

struct ConfigKey {
    std::string section;
    std::string name;
    ConfigType type = ConfigType::Text;
    bool required = false;  // an empty value is an error
    std::string defaultValue;
};

class Config {
public:
    static constexpr const char* kFileName = "castlerun.ini";
    static constexpr size_t kMaxBytes = 4u << 20;  // a larger file is not read
    // A longer address is refused: browsers and the system's opener do not take it whole.
    static constexpr size_t kMaxUrlBytes = 2048;

    explicit Config(std::vector<ConfigKey> keys);
    Config(const Config&) = default;
    Config(Config&&) = default;
    Config& operator=(const Config&) = default;
    Config& operator=(Config&&) = default;
    ~Config();  // an installed configuration uninstalls itself, as the settings store does
    // The keys the game knows, with built-in defaults (used when the shipped file is missing).
    static Config ForGame();
    // ForGame(), then assetsDir/config/castlerun.ini, then dataDir/castlerun.ini if it exists.
    static Config LoadForGame(const std::string& assetsDir, const std::string& dataDir);

    // The configuration the game uses; without one set, ForGame() on first use.
    static Config& Instance();
    static Config* SetInstance(Config* config);  // not owning; returns the previous one

    // Applies INI text; `source` names it in messages (the first few problems, then one line with
    // the count of the rest). Returns the number of problems found.
    int LoadText(const std::string& text, const std::string& source);
    // Applies a file. A missing file is a problem only when it must exist. Returns false if the
    // file was missing or could not be read.
    bool LoadFile(const std::string& path, bool mustExist);

    // Typed reads by section and key name; an unknown key logs an error and gives "" / 0 / false.
    const std::string& GetString(const std::string& section, const std::string& name) const;
    int GetInt(const std::string& section, const std::string& name) const;
    bool GetBool(const std::string& section, const std::string& name) const;

    // Sets a key and writes it into the user's file (the data folder's castlerun.ini, where
    // LoadForGame looked), keeping the file's other lines. A bad value changes nothing. Without a
    // data folder, or when the file is there but cannot be read right now (an I/O error, larger
    // than kMaxBytes, not a regular file), the value holds for this run only and the file is left
    // as it is. Returns false (and logs why) if not saved.
    bool SetUserValue(const std::string& section, const std::string& name, const std::string& value);
    const std::string& userFile() const { return userFile_; }

    // The game's settings.
    const std::string& bannerAdUnitId() const { return GetString("ads", "banner"); }
    const std::string& interstitialAdUnitId() const { return GetString("ads", "interstitial"); }
    const std::string& rewardedAdUnitId() const { return GetString("ads", "rewarded"); }
    const std::string& optOutPageUrl() const { return GetString("privacy", "opt_out_url"); }

    // Every problem reported so far, in order (they are logged as warnings too).
    const std::vector<std::string>& messages() const { return messages_; }
    // The files that were applied, in order.
    const std::vector<std::string>& sources() const { return sources_; }

    static bool IsValid(ConfigType type, const std::string& value, std::string& why);

private:
    struct Entry {
        ConfigKey key;
        std::string value;
    };
    Entry* Find(const std::string& section, const std::string& name);
    const Entry* Find(const std::string& section, const std::string& name) const;
    bool HasSection(const std::string& section) const;
    void Report(const std::string& message);

    std::vector<Entry> entries_;
    std::vector<std::string> messages_;
    std::vector<std::string> sources_;
    std::string userFile_;
};

}  // namespace engine
