/*
 * Reads whole files with a size limit, tells whether a path can be written, and finds text
 * resources by name under one root folder. LoadText passes its name through IsSafeName and then
 * tries ReadFile on each candidate path; ReadFile and IsWritableFile take a path as given. Failure
 * comes back as an empty optional or false, with the reason in the caller's string if there is
 * one.
 */
#include "platform/core/Resources.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine {

namespace {

// Uses a larger unit only when the size divides evenly, so the limit in a message is exact: 2048
// gives "2 KiB", 1536 stays "1536 bytes".
std::string SizeText(size_t bytes) {
    if (bytes >= (1u << 20) && bytes % (1u << 20) == 0) return std::to_string(bytes >> 20) + " MiB";
    if (bytes >= 1024 && bytes % 1024 == 0) return std::to_string(bytes >> 10) + " KiB";
    return std::to_string(bytes) + " bytes";
}

const char* KindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "is a folder, not a file";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "is a device, not a file";
    if (S_ISSOCK(mode)) return "is a socket, not a file";
    return "is not a regular file";
}

// Closes the descriptor on every way out.
struct Fd {
    int fd;
    ~Fd() {
        if (fd >= 0) close(fd);
    }
};

}  // namespace

Resources::Resources(std::string assetsDir) : root_(std::move(assetsDir)) {}

// Two dots in a row are refused anywhere, so "a..b" fails as well, while a single dot inside a
// name passes.
bool Resources::IsSafeName(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    for (char c : name)
        if (c == '/' || c == '\\' || c == '\0') return false;
    return name.find("..") == std::string::npos;
}

std::optional<std::string> Resources::ReadFile(const std::string& path, size_t maxBytes, std::string* problem) {
    auto fail = [&](const std::string& why) -> std::optional<std::string> {
        if (problem) *problem = why;
        return std::nullopt;
    };
    // c_str() would end at the NUL, so a shorter path than the one asked for would be opened.
    if (path.find('\0') != std::string::npos) return fail("the name holds a NUL byte");
    // Not blocking: opening a FIFO nobody writes to would otherwise wait forever.
    Fd f{open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)};
    if (f.fd < 0) return fail(errno == ENOENT ? "no such file" : std::strerror(errno));
    struct stat st {};
    // Asking the open descriptor rather than the path means the file checked here is the one read
    // below.
    if (fstat(f.fd, &st) != 0) return fail(std::strerror(errno));
    bool pipe = S_ISFIFO(st.st_mode);
    if (!S_ISREG(st.st_mode) && !pipe) return fail(KindOf(st.st_mode));
    // Refuses a large file before reading any of it. The loop counts again, because a pipe has no
    // size to check and a file can grow meanwhile.
    if (!pipe && static_cast<unsigned long long>(st.st_size) > maxBytes)
        return fail("is larger than " + SizeText(maxBytes));
    // A pipe with a writer is read to its end; one without a writer ends at once.
    int flags = fcntl(f.fd, F_GETFL);
    // With the flag cleared, read waits for a slow writer; otherwise its EAGAIN would end the loop
    // with only part of the data.
    if (flags >= 0) fcntl(f.fd, F_SETFL, flags & ~O_NONBLOCK);
    std::string out;
    char buf[65536];
    for (;;) {
        ssize_t n = read(f.fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            if (errno == EAGAIN) break;
            return fail(std::strerror(errno));
        }
        if (n == 0) break;
        // Tested before appending, so the result never exceeds maxBytes; exactly maxBytes is
        // accepted.
        if (out.size() + static_cast<size_t>(n) > maxBytes) return fail("is larger than " + SizeText(maxBytes));
        out.append(buf, static_cast<size_t>(n));
    }
    return out;
}

bool Resources::IsWritableFile(const std::string& path, std::string* problem) {
    auto fail = [&](const std::string& why) {
        if (problem) *problem = why;
        return false;
    };
    if (path.find('\0') != std::string::npos) return fail("the name holds a NUL byte");
    struct stat st {};
    // An absent file returns true and leaves the problem text untouched.
    if (stat(path.c_str(), &st) != 0) return errno == ENOENT || fail(std::strerror(errno));
    if (S_ISREG(st.st_mode) || S_ISCHR(st.st_mode)) return true;
    if (S_ISFIFO(st.st_mode)) return fail("is a pipe (FIFO), not a file");
    return fail(KindOf(st.st_mode));
}

std::optional<std::string> Resources::LoadText(const std::string& name) const {
    if (!IsSafeName(name)) return std::nullopt;
    // The first readable candidate wins, so NAME.tmx hides NAME.txt. One that fails for whatever
    // reason is passed over without a message.
    for (const char* ext : {".tmx", ".txt", ".xml", ""})
        if (auto text = ReadFile(root_ + "/Resources/" + name + ext)) return text;
    return std::nullopt;
}

std::string Resources::Path(const std::string& relative) const { return root_ + "/" + relative; }

}  // namespace engine
