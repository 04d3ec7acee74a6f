// The record's file on POSIX systems: XDG's state folder, record locks
// (which hold over NFS too), fsync, and a file-size limit met as EFBIG
// rather than the signal that would end the program mid-write.
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string_view>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/record_file.h"

namespace {

constexpr std::string_view RECORD_IN_STATE = "/drill/record.csv";
constexpr std::string_view STATE_IN_HOME = "/.local/state";

bool is_absolute(const char* path)
{
    return path != nullptr && path[0] == '/';
}

// Joins the pieces into path; false if they do not fit.
bool join(record_path& path, std::string_view a, std::string_view b,
          std::string_view c = {})
{
    if (a.size() + b.size() + c.size() >= path.size())
        return false;
    char* at = path.data();
    for (const std::string_view piece : {a, b, c}) {
        if (piece.empty())
            continue;  // its data may be null
        std::memcpy(at, piece.data(), piece.size());
        at += piece.size();
    }
    *at = '\0';
    return true;
}

int status_of(int result)
{
    return result == 0 ? 0 : errno;
}

// The folder that holds path: "." for a name alone, "/" for one in the
// root.
std::string_view folder_of(std::string_view path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string_view::npos)
        return ".";
    return {path.data(), slash == 0 ? 1 : slash};
}

// Flushes a folder's entries (not its files' data).
int sync_folder(std::string_view folder)
{
    record_path name{};
    if (folder.size() >= name.size())
        return ENAMETOOLONG;
    std::memcpy(name.data(), folder.data(), folder.size());
    const int fd = open(name.data(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    const int error = status_of(fsync(fd));
    close(fd);
    // Some file systems cannot flush a folder; the entry is then as safe
    // as they make it.
    return error == EINVAL || error == EBADF ? 0 : error;
}

// Some systems say EACCES or EROFS, not EEXIST, for a folder that is
// already there in a place the user may not write to.
bool is_folder(const char* path)
{
    const int error = errno;
    struct stat st {};
    const bool folder = stat(path, &st) == 0 && S_ISDIR(st.st_mode);
    errno = error;
    return folder;
}

bool stat_regular(const struct stat& st)
{
    return S_ISREG(st.st_mode);
}

// A write that meets the file-size limit fails with EFBIG, once SIGXFSZ
// is ignored; the disposition is given back after the write.
struct file_size_signal_ignored {
    struct sigaction saved {};
    file_size_signal_ignored()
    {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        sigaction(SIGXFSZ, &ignore, &saved);
    }
    ~file_size_signal_ignored() { sigaction(SIGXFSZ, &saved, nullptr); }
    file_size_signal_ignored(const file_size_signal_ignored&) = delete;
    file_size_signal_ignored& operator=(const file_size_signal_ignored&) = delete;
};

// Opened without blocking (a FIFO put there since it was looked at must
// not hang the drill), and never as standard input, output or error: with
// one of those closed, the record would take its place, and the drill's
// own text would go into it.
int open_descriptor(const char* path, int creating)
{
    const int fd = open(path, O_RDWR | O_APPEND | O_NONBLOCK | O_NOCTTY |
                                  O_CLOEXEC | creating,
                        0600);
    if (fd < 0 || fd > STDERR_FILENO)
        return fd;
    const int moved = fcntl(fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    const int error = errno;
    close(fd);
    errno = error;
    return moved;
}

// A regular file, from now on read and written as one blocks on (a lease
// another program holds is then waited for).
int checked_regular(int fd, struct stat& st)
{
    if (fstat(fd, &st) != 0)
        return errno;
    if (!stat_regular(st))
        return S_ISDIR(st.st_mode) ? EISDIR : RECORD_NOT_REGULAR;
    const int flags = fcntl(fd, F_GETFL);
    if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0)
        return errno;
    return 0;
}

int descriptor(const record_file& file)
{
    return static_cast<int>(file.handle);
}

}  // namespace

int default_record_path(record_path& path)
{
    const char* state = std::getenv("XDG_STATE_HOME");
    if (is_absolute(state))
        return join(path, state, RECORD_IN_STATE) ? 0 : ENAMETOOLONG;
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] == '\0')
        return ENOENT;
    return join(path, home, STATE_IN_HOME, RECORD_IN_STATE) ? 0 : ENAMETOOLONG;
}

int make_record_folders(const char* path)
{
    const std::string_view whole = path;
    const std::size_t folder_end = folder_of(whole).size();
    // Each folder on the way, from the first below the root.
    for (std::size_t end = whole.find('/', 1);
         end != std::string_view::npos && end <= folder_end;
         end = whole.find('/', end + 1)) {
        record_path folder{};
        std::memcpy(folder.data(), path, end);
        if (mkdir(folder.data(), 0700) == 0) {
            if (const int error = sync_folder(folder_of({path, end})))
                return error;
        } else if (errno != EEXIST && !is_folder(folder.data())) {
            return errno;
        }
    }
    return 0;
}

int open_record_file(const char* path, record_file& file)
{
    // Whatever the path names is looked at before it is opened: opening a
    // device may itself do something.
    struct stat st {};
    if (stat(path, &st) == 0 && !stat_regular(st))
        return S_ISDIR(st.st_mode) ? EISDIR : RECORD_NOT_REGULAR;
    bool created = false;
    int fd = open_descriptor(path, 0);
    if (fd < 0 && errno == ENOENT) {
        fd = open_descriptor(path, O_CREAT | O_EXCL);
        created = fd >= 0;
        // Another drill created it first: open that one.
        if (fd < 0 && errno == EEXIST)
            fd = open_descriptor(path, 0);
    }
    if (fd < 0)
        return errno;
    if (const int error = checked_regular(fd, st)) {
        close(fd);
        return error;
    }
    file = {fd, st.st_size};
    if (created) {
        if (const int error = sync_folder(folder_of(path))) {
            close(fd);
            file = {};
            return error;
        }
    }
    return 0;
}

namespace {

// A shared lock, so that the rows a drill is appending are read whole or
// not at all. A file system that keeps no locks is read without one.
int lock_to_read(int fd, bool wait)
{
    struct flock whole {};
    whole.l_type = F_RDLCK;
    whole.l_whence = SEEK_SET;
    while (fcntl(fd, wait ? F_SETLKW : F_SETLK, &whole) != 0) {
        if (!wait && (errno == EAGAIN || errno == EACCES))
            return RECORD_LOCKED;
        if (errno != EINTR)
            return errno == ENOLCK || errno == EINVAL || errno == EOPNOTSUPP ? 0 : errno;
    }
    return 0;
}

}  // namespace

std::FILE* open_record_to_read(const char* path, bool wait, int& error)
{
    struct stat st {};
    if (stat(path, &st) == 0 && !stat_regular(st)) {
        error = S_ISDIR(st.st_mode) ? EISDIR : RECORD_NOT_REGULAR;
        return nullptr;
    }
    const int opened = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    int fd = opened;
    if (fd >= 0 && fd <= STDERR_FILENO) {
        fd = fcntl(opened, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
        close(opened);
    }
    if (fd < 0) {
        error = errno;
        return nullptr;
    }
    error = checked_regular(fd, st);
    if (error == 0)
        error = lock_to_read(fd, wait);
    std::FILE* in = error == 0 ? fdopen(fd, "rb") : nullptr;
    if (in == nullptr) {
        if (error == 0)
            error = errno;
        close(fd);
    }
    return in;
}

void close_record_stream(std::FILE* in)
{
    std::fclose(in);
}

int close_record_file(record_file& file)
{
    if (file.handle == -1)
        return 0;
    const int error = status_of(close(descriptor(file)));
    file = {};
    // The descriptor is gone either way; EINTR says nothing of the data.
    return error == EINTR ? 0 : error;
}

int lock_record_file(record_file& file, bool wait)
{
    struct flock whole {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    while (fcntl(descriptor(file), wait ? F_SETLKW : F_SETLK, &whole) != 0) {
        if (!wait && (errno == EAGAIN || errno == EACCES))
            return RECORD_LOCKED;
        if (errno != EINTR)
            return errno;
    }
    struct stat st {};
    if (fstat(descriptor(file), &st) != 0)
        return errno;
    file.size = st.st_size;
    return 0;
}

bool record_file_named(const char* path, const record_file& file)
{
    struct stat named {};
    struct stat open_one {};
    return stat(path, &named) == 0 && fstat(descriptor(file), &open_one) == 0 &&
           named.st_dev == open_one.st_dev && named.st_ino == open_one.st_ino;
}

long long read_record_file(const record_file& file, long long offset,
                           char* bytes, std::size_t size)
{
    for (;;) {
        const ssize_t got = pread(descriptor(file), bytes, size, offset);
        if (got >= 0 || errno != EINTR)
            return got;
    }
}

int append_record_file(const record_file& file, const char* bytes,
                       std::size_t size)
{
    const file_size_signal_ignored ignored;
    while (size > 0) {
        const ssize_t put = write(descriptor(file), bytes, size);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return put < 0 ? errno : EIO;
        bytes += put;
        size -= static_cast<std::size_t>(put);
    }
    return 0;
}

int sync_record_file(const record_file& file)
{
    return status_of(fsync(descriptor(file)));
}

int cut_record_file(const record_file& file, long long size)
{
    if (ftruncate(descriptor(file), size) != 0)
        return errno;
    return sync_record_file(file);
}

void with_signals_held(void (*work)(void* context), void* context)
{
    sigset_t all;
    sigset_t saved;
    sigfillset(&all);
    // A fault is not held: it would only come back. Nor is the file-size
    // signal, which the append ignores: held, it would be kept pending
    // and end the program once the append is over.
    for (const int fault : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGXFSZ})
        sigdelset(&all, fault);
    sigprocmask(SIG_BLOCK, &all, &saved);
    work(context);
    sigprocmask(SIG_SETMASK, &saved, nullptr);
}

void local_time_now(local_time_text& text)
{
    const std::time_t now = std::time(nullptr);
    struct tm local {};
    localtime_r(&now, &local);
    // %z would write +0800; the record writes +08:00, as ISO 8601's
    // extended form does.
    const std::size_t size =
        std::strftime(text.data(), text.size(), "%Y-%m-%dT%H:%M:%S", &local);
    const long offset = local.tm_gmtoff;
    const long minutes = (offset < 0 ? -offset : offset) / 60 % 6000;  // 99:59 at most
    const std::array<char, 7> zone = {
        offset < 0 ? '-' : '+',
        static_cast<char>('0' + minutes / 600),
        static_cast<char>('0' + minutes / 60 % 10),
        ':',
        static_cast<char>('0' + minutes % 60 / 10),
        static_cast<char>('0' + minutes % 10),
        '\0'};
    std::memcpy(text.data() + size, zone.data(), zone.size());
}

long long monotonic_ms()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}
