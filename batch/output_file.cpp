// OutputFile: where an output goes, the new file beside a regular one and its
// rename into place.
#include "batch/output_file.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr char kStandardOutput[] = "-";

// Each of the 62^12 names is about as likely as any other, so that no other
// program can guess the next one; a name already taken is drawn again.
constexpr int kNameLetters = 12;
constexpr int kNameAttempts = 100;

enum class Place {
    kStandardOutput,
    kInPlace, // what exists there and is no regular file: a device, a pipe
    kNewFile, // a new regular file, or one to be replaced
};

// Where path's output goes; false with errno set when path cannot be one.
// status is that of what path leads to when it exists, else its st_mode is 0.
bool FindPlace(const std::string& path, Place& place, struct stat& status) {
    status.st_mode = 0;
    if (path == kStandardOutput) {
        place = Place::kStandardOutput;
        return true;
    }
    if (stat(path.c_str(), &status) != 0) {
        status.st_mode = 0;
        place = Place::kNewFile;
        return errno == ENOENT;
    }
    if (S_ISDIR(status.st_mode)) {
        errno = EISDIR;
        return false;
    }
    place = S_ISREG(status.st_mode) ? Place::kNewFile : Place::kInPlace;
    return true;
}

// The folder part of path, with its last slash ("" for the current folder).
std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// A new file in folder under a name drawn at random: its descriptor, or -1
// with errno set.
int CreateNewFile(const std::string& folder, std::string& name) {
    static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        unsigned char bytes[kNameLetters];
        if (getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes)) return -1;
        name = folder + ".dalvenor-render-";
        for (const unsigned char b : bytes) name += kLetters[b % (sizeof kLetters - 1)];
        // 0666 less the umask, as any new file gets.
        const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

} // namespace

OutputFile::~OutputFile() {
    if (stream_ != nullptr && stream_ != stdout) std::fclose(stream_);
    if (!temporary_.empty()) unlink(temporary_.c_str());
}

std::string OutputFile::Failure(int reason) const {
    return "cannot write " + (path_ == kStandardOutput ? std::string("standard output") : path_) +
           ": " + std::strerror(reason);
}

std::string OutputFile::Open() {
    Place place{};
    struct stat status {};
    if (!FindPlace(path_, place, status)) return Failure(errno);
    if (place == Place::kStandardOutput) {
        stream_ = stdout;
        return {};
    }
    if (place == Place::kInPlace) {
        stream_ = std::fopen(path_.c_str(), "wb");
        return stream_ != nullptr ? std::string() : Failure(errno);
    }
    // The file that a link leads to is replaced, and the link kept.
    const bool replacing = status.st_mode != 0;
    target_ = path_;
    if (replacing) {
        char* resolved = realpath(path_.c_str(), nullptr);
        if (resolved == nullptr) return Failure(errno);
        target_ = resolved;
        std::free(resolved);
    }
    std::string name;
    const int fd = CreateNewFile(FolderOf(target_), name);
    if (fd < 0) return Failure(errno);
    temporary_ = name;
    if ((replacing && fchmod(fd, status.st_mode & 0777) != 0) ||
        (stream_ = fdopen(fd, "wb")) == nullptr) {
        const int reason = errno;
        close(fd);
        return Failure(reason);
    }
    return {};
}

std::string OutputFile::Close() {
    std::FILE* const stream = std::exchange(stream_, nullptr);
    bool written = std::fflush(stream) == 0 && std::ferror(stream) == 0;
    int reason = errno;
    if (stream != stdout && std::fclose(stream) != 0 && written) {
        written = false;
        reason = errno;
    }
    if (written && !temporary_.empty() && std::rename(temporary_.c_str(), target_.c_str()) != 0) {
        written = false;
        reason = errno;
    }
    if (!written) return Failure(reason);
    temporary_.clear();
    return {};
}

std::string CheckOutput(const std::string& path) {
    OutputFile probe(path);
    Place place{};
    struct stat status {};
    if (!FindPlace(path, place, status)) return probe.Failure(errno);
    // Opened, a pipe would see its end when the probe closes it.
    if (place == Place::kInPlace)
        return access(path.c_str(), W_OK) == 0 ? std::string() : probe.Failure(errno);
    return probe.Open();
}
