#include "platform/durable_file.hpp"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <mutex>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/statics.hpp"

namespace platform::durable_file {

namespace {

namespace fs = std::filesystem;

std::atomic<int> failedWrites{0};
std::atomic<int> writes{0};
std::atomic<int> flushes{0};

std::mutex scratchMutex;
std::string scratchFolder;
// The last folder asked about and the answer: a run saves into one folder over and over, and
// asking the file system each time costs two lookups a save.
std::string lastAsked;
bool lastInScratch = false;
StaticReset scratchReset(Lifetime::Host, [] { SetScratchFolder(""); });

bool InScratchFolder(std::string_view folder) {
    std::lock_guard lock(scratchMutex);
    if (scratchFolder.empty()) return false;
    if (folder == lastAsked) return lastInScratch;
    std::error_code ec;
    lastInScratch = fs::equivalent(fs::path(folder), scratchFolder, ec);
    // A folder that does not exist yet may be made as the scratch folder's own later.
    if (ec) return false;
    lastAsked = folder;
    return lastInScratch;
}

bool WriteAll(int fd, const std::string& data) {
    std::size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

std::string Why(const std::string& what, const std::string& path, int error) {
    return what + " " + path + ": " + std::strerror(error);
}

// A folder's entries reach the disk only when the folder itself is flushed.
void SyncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

std::optional<std::string> Failed(std::string why) {
    failedWrites.fetch_add(1, std::memory_order_relaxed);
    return why;
}

// A scratch folder's file is written over in place: nothing reads the folder after the run, so
// neither a torn file nor a lost one matters, and a rename over a file (or a truncation to
// nothing) makes the file system start writing the new one out at once, a quarter of a
// millisecond a save. The file is cut only when the old text was longer: a truncation, even to
// the size the file already has, costs the file system more than the write.
std::optional<std::string> Overwrite(const std::string& path, const std::string& text) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return Failed(Why("cannot create", path, errno));
    const auto cut = [&] {
        struct stat st {};
        if (::fstat(fd, &st) != 0) return false;
        return st.st_size <= static_cast<off_t>(text.size()) || ::ftruncate(fd, static_cast<off_t>(text.size())) == 0;
    };
    const bool written = WriteAll(fd, text) && cut();
    const int writeError = errno;
    if (::close(fd) != 0 || !written) return Failed(Why("cannot write", path, written ? errno : writeError));
    writes.fetch_add(1, std::memory_order_relaxed);
    return std::nullopt;
}

}  // namespace

// Read off the text: a save asks it each time, and making a path for it would take memory every
// save.
std::string_view FolderOf(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string_view::npos) return ".";
    std::size_t end = slash;
    while (end > 0 && path[end - 1] == '/') --end;
    return end == 0 ? path.substr(0, 1) : path.substr(0, end);
}

std::optional<std::string> Replace(const std::string& path, const std::string& text) {
    const std::string_view folderPart = FolderOf(path);
    if (InScratchFolder(folderPart)) return Overwrite(path, text);
    // Kept per thread from save to save, so a save takes no memory once the names fit.
    thread_local std::string temp, folder;
    temp.assign(path).append(".tmp");
    folder.assign(folderPart);
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return Failed(Why("cannot create", temp, errno));
    const bool written = WriteAll(fd, text) && ::fsync(fd) == 0;
    const int writeError = errno;
    if (::close(fd) != 0 || !written) {
        const int error = written ? errno : writeError;
        ::unlink(temp.c_str());
        return Failed(Why("cannot write", temp, error));
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        const int error = errno;
        ::unlink(temp.c_str());
        return Failed(Why("cannot replace the file with", temp, error));
    }
    SyncFolder(folder);
    flushes.fetch_add(1, std::memory_order_relaxed);
    writes.fetch_add(1, std::memory_order_relaxed);
    return std::nullopt;
}

int FailedWrites() { return failedWrites.load(std::memory_order_relaxed); }
int Writes() { return writes.load(std::memory_order_relaxed); }
int Flushes() { return flushes.load(std::memory_order_relaxed); }

void SetScratchFolder(const std::string& folder) {
    std::lock_guard lock(scratchMutex);
    scratchFolder = folder;
    lastAsked.clear();
}

std::optional<std::string> CheckWritableFolder(const std::string& folder) {
    std::error_code ec;
    if (fs::exists(folder, ec) && !fs::is_directory(folder, ec)) return folder + " is not a folder";
    fs::create_directories(folder, ec);
    if (ec) return "cannot create " + folder + ": " + ec.message();
    const std::string probe = (fs::path(folder) / ".critter-run-probe").string();
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return Why("cannot write in", folder, errno);
    const bool written = WriteAll(fd, "probe\n") && ::fsync(fd) == 0;
    const int writeError = errno;
    ::close(fd);
    if (::unlink(probe.c_str()) != 0) return Why("cannot remove a file from", folder, errno);
    if (!written) return Why("cannot write in", folder, writeError);
    return std::nullopt;
}

}  // namespace platform::durable_file
