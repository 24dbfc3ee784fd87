/*
 * Holds the game's settings as text in a fixed list of known keys, fills them from INI files and
 * writes single changes back to the user's file. Values start at their built-in defaults; LoadText
 * then lays each file over them, so a later file wins key by key. A value passes IsValid before it
 * is stored, except an optional one left empty, and the typed getters convert the text when asked.
 * Saving goes through ReadUserFile, an edit of the lines in memory and ReplaceFile, so the old
 * file stays in place until its replacement is complete.
 */
#include "platform/settings/Config.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <system_error>

#include "platform/core/Log.h"
#include "platform/core/NumberText.h"
#include "platform/core/PrintableText.h"
#include "platform/core/Resources.h"
#include "platform/input/KeyNames.h"

namespace engine {

namespace {

// Not owned: whoever calls SetInstance keeps the object alive, and its destructor clears this
// pointer.
Config* installed = nullptr;
// Made on the first Instance() call with nothing installed, then kept, so changes made to it are
// still there if the installed configuration goes away.
std::unique_ptr<Config> fallback;

// Narrows [b, e) from both ends. The second loop stops at b, so a line of blanks gives "" and does
// not run below the start.
std::string Trim(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t')) --e;
    return s.substr(b, e - b);
}

bool IsNameChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
           c == '.';
}

// Section and key names both pass through here. A newline is not a name character, which lets
// LoadText join section and name with "\n" without two different pairs ever giving the same id.
bool IsName(const std::string& s) {
    if (s.empty()) return false;
    for (char c : s)
        if (!IsNameChar(c)) return false;
    return true;
}

// Changes ASCII letters only, independent of the locale; other bytes pass through as they are.
std::string Lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// On failure `out` keeps what the caller put there; GetBool relies on that to read an empty or
// unreadable value as false.
bool ParseBool(const std::string& s, bool& out) {
    std::string l = Lower(s);
    if (l == "true" || l == "yes" || l == "on" || l == "1") return out = true, true;
    if (l == "false" || l == "no" || l == "off" || l == "0") return out = false, true;
    return false;
}

std::string Where(const std::string& source, int line) { return source + ":" + std::to_string(line) + ": "; }

// Names and values come from the file: quoted cut short and printable, whatever bytes they hold.
std::string KeyName(const std::string& section, const std::string& name) {
    // Gives "[ads] banner", or just the name when there is no section to show.
    return section.empty() ? Printable(name, 40) : "[" + Printable(section, 40) + "] " + Printable(name, 40);
}

std::string Shown(const std::string& value) { return "\"" + Printable(value, 60) + "\""; }

// The user's file as it stands: its text and permissions, or "" and none when there is no file.
// False (with why) when a file is there, or may be, but cannot be read: it is then left alone.
bool ReadUserFile(const std::string& path, std::string& text, std::optional<unsigned>& mode, std::string& why) {
    text.clear();
    mode.reset();
    struct stat st {};
    // Only ENOENT counts as "no file". With another error, such as a folder that may not be
    // searched, a file may well exist, and treating it as absent would lead to writing a new one
    // over it.
    if (stat(path.c_str(), &st) != 0) {
        if (errno == ENOENT) return true;
        why = std::strerror(errno);
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        why = "not a regular file";
        return false;
    }
    auto read = Resources::ReadFile(path, Config::kMaxBytes, &why);
    if (!read) return false;
    text = std::move(*read);
    // Keeps the permission bits without the file type, for ReplaceFile to put on the new file. A
    // mode that stays unset tells it that there was no file.
    mode = static_cast<unsigned>(st.st_mode & 07777);
    return true;
}

// Writes `text` to a file of a new name beside `path`, created here (so never a link or a file
// someone else put there) and synced, then renames it to `path`. Without `mode` the file was not
// there: it is put in place only if it still is not, so a file that only seemed absent survives.
bool ReplaceFile(const std::string& path, const std::string& text, std::optional<unsigned> mode, std::string& why) {
    // Counts across calls, so one process does not try the same temporary name twice; the process
    // id keeps two running games apart.
    static unsigned made = 0;
    std::string tmp;
    int fd = -1;
    // Tries another name only when the last one was taken (EEXIST). A different error, such as a
    // read-only folder, would come back for each name, so it ends the loop at once.
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        tmp = path + ".new-" + std::to_string(getpid()) + "-" + std::to_string(++made);
        fd = open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        why = "cannot create " + tmp + " (" + std::strerror(errno) + ")";
        return false;
    }
    int error = 0;
    // The mode given to open() is cut down by the umask, so the old file's permissions are set
    // explicitly here.
    if (mode && fchmod(fd, static_cast<mode_t>(*mode)) != 0) error = errno;
    // write() may take only part of the text, so `done` moves on by what was accepted: 100 bytes
    // with 60 taken leaves 40 for the next round. An interrupted call is repeated, and a result of
    // 0 counts as a full disk, since it would otherwise loop forever.
    for (size_t done = 0; !error && done < text.size();) {
        ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) error = n < 0 ? errno : ENOSPC;
        else done += static_cast<size_t>(n);
    }
    // Synced before the rename; otherwise a crash could leave the final name on a file whose
    // contents never reached the disk.
    if (!error && fsync(fd) != 0) error = errno;
    // close() can report a late write error, so it counts too, but it must not hide an earlier
    // one.
    if (close(fd) != 0 && !error) error = errno;
    if (error) {
        why = "cannot write " + tmp + " (" + std::strerror(error) + ")";
        unlink(tmp.c_str());
        return false;
    }
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
    if (!mode) {
        // Fails with EEXIST if a file has appeared at `path` since it was read, and that file is
        // then kept.
        if (renameat2(AT_FDCWD, tmp.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0) return true;
        if (errno != EINVAL && errno != ENOSYS) {  // EINVAL: a file system without it, renamed below
            why = "cannot create " + path + " (" + std::strerror(errno) + ")";
            unlink(tmp.c_str());
            return false;
        }
    }
#endif
    if (std::rename(tmp.c_str(), path.c_str()) != 0) {
        // The message is built before unlink(), which may change errno.
        why = "cannot replace " + path + " (" + std::strerror(errno) + ")";
        unlink(tmp.c_str());
        return false;
    }
    return true;
}

}  // namespace

// No other method adds or removes entries, so a pointer from Find stays good while a file is being
// applied.
Config::Config(std::vector<ConfigKey> keys) {
    for (auto& k : keys) entries_.push_back({k, k.defaultValue});
}

// The columns are section, name, type, required and default. This table is also what the parser
// accepts: LoadText reports a key or section that is not listed here, so a new setting needs its
// row first.
Config Config::ForGame() {
    // The house-ad units of the local ads service; an empty identifier switches that kind off.
    return Config({
        {"ads", "banner", ConfigType::Text, false, "castlerun-house-banner"},
        {"ads", "interstitial", ConfigType::Text, false, "castlerun-house-interstitial"},
        {"ads", "rewarded", ConfigType::Text, false, ""},
        {"privacy", "opt_out_url", ConfigType::Url, true, "https://castlerun.example/privacy-opt-out"},
        {"display", "fullscreen", ConfigType::Bool, false, "false"},
        {"touch", "large", ConfigType::Bool, false, "false"},
        {"touch", "left_handed", ConfigType::Bool, false, "false"},
        {"keys", "jump", ConfigType::Keys, false, ""},
        {"keys", "run", ConfigType::Keys, false, ""},
        {"keys", "fire", ConfigType::Keys, false, ""},
        {"keys", "down", ConfigType::Keys, false, ""},
        {"keys", "pause", ConfigType::Keys, false, ""},
    });
}

Config Config::LoadForGame(const std::string& assetsDir, const std::string& dataDir) {
    Config config = ForGame();
    config.LoadFile((std::filesystem::path(assetsDir) / "config" / kFileName).string(), true);
    if (!dataDir.empty()) {
        // Set even when the file does not exist yet, so that SetUserValue knows where to create
        // it.
        config.userFile_ = (std::filesystem::path(dataDir) / kFileName).string();
        config.LoadFile(config.userFile_, false);
    }
    return config;
}

Config::~Config() {
    // The comparison matters because configurations are copied: destroying a copy must not
    // uninstall the original.
    if (installed == this) installed = nullptr;
}

Config& Config::Instance() {
    if (installed) return *installed;
    if (!fallback) fallback = std::make_unique<Config>(ForGame());
    return *fallback;
}

Config* Config::SetInstance(Config* config) {
    Config* old = installed;
    installed = config;
    return old;
}

// Names must match exactly, including case: "Banner" does not find "banner".
Config::Entry* Config::Find(const std::string& section, const std::string& name) {
    for (auto& e : entries_)
        if (e.key.section == section && e.key.name == name) return &e;
    return nullptr;
}

const Config::Entry* Config::Find(const std::string& section, const std::string& name) const {
    // The cast only lets both versions share one search, which changes nothing.
    return const_cast<Config*>(this)->Find(section, name);
}

// Sections have no list of their own: one exists as soon as some key names it.
bool Config::HasSection(const std::string& section) const {
    for (auto& e : entries_)
        if (e.key.section == section) return true;
    return false;
}

void Config::Report(const std::string& message) {
    messages_.push_back(message);
    Log::Warning("config: " + message);
}

// Sets `why` only when it returns false. LoadText does not ask about empty values, but
// SetUserValue does, so an empty Bool is accepted from a file and refused there.
bool Config::IsValid(ConfigType type, const std::string& value, std::string& why) {
    // Read as unsigned char so that UTF-8 bytes from 0x80 up do not turn negative and count as
    // control characters. Refusing newlines for each type also keeps a value written by
    // SetUserValue on a single line.
    for (unsigned char c : value)
        if (c < 0x20 || c == 0x7f) {
            why = "control character in the value";
            return false;
        }
    switch (type) {
        case ConfigType::Text: return true;
        case ConfigType::Int: {
            int32_t v;
            if (ParseInt32(value, v)) return true;
            why = Shown(value) + " is not a 32-bit integer";
            return false;
        }
        case ConfigType::Bool: {
            bool b;
            if (ParseBool(value, b)) return true;
            why = Shown(value) + " is not true/false";
            return false;
        }
        case ConfigType::Keys:
            for (const std::string& key : SplitKeyList(value))
                if (!IsKeyName(key)) {
                    why = Shown(key) + " is not a key name (as SDL names keys: Space, Left Shift, Z, F1, ...)";
                    return false;
                }
            return true;
        case ConfigType::Url: {
            if (value.size() > kMaxUrlBytes) {
                why = Shown(value) + " is " + std::to_string(value.size()) + " characters long (an address may have " +
                      std::to_string(kMaxUrlBytes) + " at most)";
                return false;
            }
            std::string l = Lower(value);
            // rfind with position 0 tests only the start of the text. `rest` becomes the length of
            // the scheme, 8 or 7, or 0 when neither matches; the lowered copy makes the scheme's
            // case irrelevant.
            size_t rest = l.rfind("https://", 0) == 0 ? 8 : l.rfind("http://", 0) == 0 ? 7 : 0;
            if (rest == 0) {
                why = Shown(value) + " is not an http:// or https:// address";
                return false;
            }
            for (char c : value)
                if (c == ' ') {
                    why = Shown(value) + " contains a space";
                    return false;
                }
            // The host runs from `rest` to the first '/', '?' or '#', or to the end. Nine host
            // characters after an 8-character scheme put hostEnd at 17; a slash directly after the
            // scheme gives an empty host, which is refused below.
            size_t hostEnd = value.find_first_of("/?#", rest);
            std::string host = value.substr(rest, hostEnd == std::string::npos ? std::string::npos : hostEnd - rest);
            if (host.empty() || host[0] == ':' || host[0] == '@') {
                why = Shown(value) + " has no host";
                return false;
            }
            return true;
        }
    }
    // Reached only with a type outside the enumeration, since each case above returns.
    return true;
}

int Config::LoadText(const std::string& text, const std::string& source) {
    FirstProblems problems;
    auto report = [&](const std::string& message) {
        if (problems.Add(message)) Report(message);
    };
    std::map<std::string, std::string> previous;  // section\nname -> value before this file
    std::map<std::string, int> seenAt;            // section\nname -> first line in this file
    std::string section;
    // Starts true with an empty section, so a key above the first header is looked up and reported
    // as unknown instead of being skipped silently.
    bool sectionKnown = true;
    int lineNo = 0;
    size_t pos = 0;
    // Left in place, the mark would be part of the first line, and a '[' there would no longer be
    // its first character.
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) pos = 3;  // UTF-8 byte order mark
    while (pos <= text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        std::string raw = text.substr(pos, end - pos);
        pos = end + 1;
        ++lineNo;
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        std::string line = Trim(raw);
        if (line.empty() || line[0] == '#' || line[0] == ';') {
            if (end == text.size()) break;
            continue;
        }
        std::string where = Where(source, lineNo);
        if (line[0] == '[') {
            // "[ ads ]" gives "ads". The length test keeps a lone "[" away from the subtraction,
            // and "[]" gives an empty name, which IsName refuses.
            std::string name = line.size() >= 2 && line.back() == ']' ? Trim(line.substr(1, line.size() - 2)) : "";
            if (line.back() != ']' || !IsName(name)) {
                report(where + "malformed section line " + Shown(line) + "; keys up to the next section are ignored");
                section = "\n";  // matches no key
                sectionKnown = false;
            } else if (!HasSection(name)) {
                report(where + "unknown section [" + Printable(name, 40) + "]; its keys are ignored");
                section = name;
                sectionKnown = false;
            } else {
                section = name;
                sectionKnown = true;
            }
        } else {
            size_t eq = line.find('=');
            if (eq == std::string::npos) {
                // Only the first word is quoted, as the likely key name. This check also runs in
                // an ignored section, but the section is then left out of the message.
                std::string word = line.substr(0, line.find_first_of(" \t"));
                report(where + KeyName(sectionKnown ? section : "", word) + ": missing '=' (expected key = value)");
            } else if (sectionKnown) {
                // Splits at the first '=', so a value may contain further ones, as a web address
                // with a query does.
                std::string name = Trim(line.substr(0, eq));
                std::string value = Trim(line.substr(eq + 1));
                std::string id = section + "\n" + name;
                Entry* e = Find(section, name);
                std::string why;
                if (!IsName(name)) {
                    report(where + KeyName(section, name) + ": malformed key name");
                } else if (!e) {
                    report(where + KeyName(section, name) + ": unknown key");
                } else if (seenAt.count(id)) {
                    e->value = previous[id];  // ambiguous: neither line wins
                    report(where + KeyName(section, name) + ": duplicate key (first on line " +
                           std::to_string(seenAt[id]) + "); keeping the value from before this file");
                } else {
                    // Noted before the value is checked, so a first line with a bad value still
                    // makes a second one a duplicate.
                    seenAt[id] = lineNo;
                    previous[id] = e->value;
                    if (value.empty() && e->key.required) {
                        report(where + KeyName(section, name) + ": empty value; keeping " + Shown(e->value));
                    } else if (!value.empty() && !IsValid(e->key.type, value, why)) {
                        report(where + KeyName(section, name) + ": " + why + "; keeping " + Shown(e->value));
                    } else {
                        // An empty optional value lands here unchecked: "fullscreen =" stores "",
                        // which GetBool reads as false.
                        e->value = value;
                    }
                }
            }
        }
        if (end == text.size()) break;
    }
    if (std::string more = problems.Rest(source); !more.empty()) Report(more);
    sources_.push_back(source);
    return static_cast<int>(problems.count());
}

bool Config::LoadFile(const std::string& path, bool mustExist) {
    std::error_code ec;
    auto st = std::filesystem::status(path, ec);
    // Asked before `ec`, because a missing file may set the error code as well, and a missing
    // optional file is no problem to report.
    if (st.type() == std::filesystem::file_type::not_found) {
        if (mustExist) Report(path + ": file not found; using built-in defaults");
        return false;
    }
    if (ec) {
        Report(path + ": cannot be read (" + ec.message() + "); ignored");
        return false;
    }
    if (!std::filesystem::is_regular_file(st)) {
        Report(path + ": not a regular file; ignored");
        return false;
    }
    std::string why;
    auto text = Resources::ReadFile(path, kMaxBytes, &why);
    if (!text) {
        Report(path + ": cannot be read (" + why + "); ignored");
        return false;
    }
    // Problems inside the text do not change the result: true means that the file was read and
    // applied.
    LoadText(*text, path);
    return true;
}

// The reference points into the entry, so it shows later changes to the key and must not outlive
// this configuration. The static string gives an unknown key something lasting to refer to.
const std::string& Config::GetString(const std::string& section, const std::string& name) const {
    static const std::string empty;
    if (const Entry* e = Find(section, name)) return e->value;
    Log::Error("config: no key " + KeyName(section, name));
    return empty;
}

int Config::GetInt(const std::string& section, const std::string& name) const {
    int32_t v = 0;
    ParseInt32(GetString(section, name), v);
    return v;
}

bool Config::GetBool(const std::string& section, const std::string& name) const {
    bool b = false;
    ParseBool(GetString(section, name), b);
    return b;
}

// Rewrites the user's file line by line: the key's line in its section is replaced, or the key is
// added at the end of its section (a new section at the end of the file). The file is read again
// first, so a change made to it meanwhile is kept, and one that cannot be read is not touched.
bool Config::SetUserValue(const std::string& section, const std::string& name, const std::string& value) {
    Entry* e = Find(section, name);
    std::string why;
    if (!e || !IsValid(e->key.type, value, why)) {
        Log::Warning("config: [" + section + "] " + name + ": " + (e ? why : "unknown key") + "; not changed");
        return false;
    }
    // Changed in memory before the file is touched, so the setting takes effect even if each later
    // step fails.
    e->value = value;
    if (userFile_.empty()) return false;
    auto notSaved = [&](const std::string& problem) {
        Log::Warning("config: " + problem + "; [" + section + "] " + name + " holds for this run only");
        return false;
    };
    std::string text;
    std::optional<unsigned> mode;
    if (!ReadUserFile(userFile_, text, mode, why))
        return notSaved(userFile_ + " cannot be read (" + why + ") and is left as it is");
    std::vector<std::string> lines;
    size_t pos = 0;
    // Text with or without a final newline gives the same lines; writing them back ends each one
    // with a newline.
    while (pos < text.size()) {
        size_t nl = text.find('\n', pos);
        lines.push_back(text.substr(pos, nl == std::string::npos ? std::string::npos : nl - pos));
        pos = nl == std::string::npos ? text.size() : nl + 1;
    }
    std::string current, line = name + " = " + value;
    // Index of the last line in the section that is neither blank nor a comment; -1 while there is
    // none.
    int sectionEnd = -1;
    bool done = false;
    for (size_t i = 0; i < lines.size() && !done; ++i) {
        std::string t = Trim(lines[i]);
        if (t.size() > 1 && t.front() == '[' && t.back() == ']') {
            current = Trim(t.substr(1, t.size() - 2));
            continue;
        }
        if (current != section || t.empty() || t[0] == '#' || t[0] == ';') continue;
        sectionEnd = static_cast<int>(i);
        size_t eq = t.find('=');
        if (eq != std::string::npos && Trim(t.substr(0, eq)) == name) lines[i] = line, done = true;
    }
    // Puts the new key before blank lines and comments that lead to the next section. With
    // "[ads]", "banner = a", "" and "[touch]", sectionEnd is 1 and the line goes in at index 2. A
    // section holding only its header counts as absent and is written again at the end, which
    // LoadText accepts.
    if (!done && sectionEnd >= 0) lines.insert(lines.begin() + sectionEnd + 1, line);
    else if (!done) lines.insert(lines.end(), {"[" + section + "]", line});
    std::string out;
    for (const std::string& l : lines) out += l + "\n";
    if (!ReplaceFile(userFile_, out, mode, why)) return notSaved(why);
    return true;
}

}  // namespace engine
