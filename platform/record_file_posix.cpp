// The record's file on POSIX systems: XDG's state folder, record locks
// (which hold over NFS too), fsync, and a file-size limit met as EFBIG
// rather than the signal that would end the program mid-write.
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/finish_stream.h"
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

// Joins the pieces into path and returns 0; or, where they do not fit,
// as much of them as does and "...", to name it by, and ENAMETOOLONG.
int join_or_name(record_path& path, std::string_view a, std::string_view b,
                 std::string_view c = {})
{
    if (join(path, a, b, c))
        return 0;
    constexpr std::string_view MORE = "...";
    std::size_t kept = std::min(a.size(), path.size() - MORE.size() - 1);
    // Not inside a UTF-8 character.
    while (kept > 0 && kept < a.size() &&
           (static_cast<unsigned char>(a[kept]) & 0xc0U) == 0x80U)
        --kept;
    join(path, a.substr(0, kept), MORE);
    return ENAMETOOLONG;
}

// A home of "/" (a service's, or a system account's) or a folder given
// with a slash at its end takes no second slash before what is joined to
// it: a path that starts "//" may name a network host on some systems, and
// reads as a mistake in a message.
std::string_view without_end_slashes(const char* folder)
{
    std::string_view name = folder;
    while (!name.empty() && name.back() == '/')
        name.remove_suffix(1);
    return name;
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

// Why a file of this kind is no record: a folder says so itself.
int irregular_error(const struct stat& st)
{
    return S_ISDIR(st.st_mode) ? EISDIR : RECORD_NOT_REGULAR;
}

// Whatever the path names is looked at before it is opened: opening a
// device may itself do something. 0 for a regular file or nothing.
int refuse_irregular(const char* path)
{
    struct stat st {};
    if (stat(path, &st) == 0 && !S_ISREG(st.st_mode))
        return irregular_error(st);
    return 0;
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
// own text would go into it. mode is a new file's, before the umask. A
// descriptor, or -1 with errno set.
int open_above_stderr(const char* path, int flags, mode_t mode)
{
    const int fd = open(path, flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, mode);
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
    if (!S_ISREG(st.st_mode))
        return irregular_error(st);
    const int flags = fcntl(fd, F_GETFL);
    if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0)
        return errno;
    return 0;
}

// A lock of the given type (F_RDLCK, F_WRLCK) on the whole file, waited
// for if wait is set. Returns 0, RECORD_LOCKED or errno.
int lock_whole(int fd, short type, bool wait)
{
    struct flock whole {};
    whole.l_type = type;
    whole.l_whence = SEEK_SET;
    while (fcntl(fd, wait ? F_SETLKW : F_SETLK, &whole) != 0) {
        if (!wait && (errno == EAGAIN || errno == EACCES))
            return RECORD_LOCKED;
        if (errno != EINTR)
            return errno;
    }
    return 0;
}

// A file system that keeps no locks (some network mounts) says so with
// one of these.
bool keeps_no_locks(int error)
{
    return error == ENOLCK || error == EINVAL || error == EOPNOTSUPP;
}

int descriptor(const record_file& file)
{
    return static_cast<int>(file.handle);
}

long long written_of(const struct stat& st)
{
    return (static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL) + st.st_mtim.tv_nsec;
}

}  // namespace

int default_record_path(record_path& path)
{
    const char* state = std::getenv("XDG_STATE_HOME");
    if (is_absolute(state))
        return join_or_name(path, without_end_slashes(state), RECORD_IN_STATE);
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] == '\0')
        return ENOENT;
    if (const int error =
            join_or_name(path, without_end_slashes(home), STATE_IN_HOME, RECORD_IN_STATE))
        return error;
    // The state folders are made in a home; a home that is not there is
    // none, and is not made.
    return is_folder(home) ? 0 : ENOENT;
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
            // A folder whose entry could not be flushed goes again, as a
            // new record does, so that the next try is refused the same
            // way rather than finding it there.
            if (const int error = sync_folder(folder_of({path, end}))) {
                rmdir(folder.data());
                return error;
            }
        } else if (errno != EEXIST && !is_folder(folder.data())) {
            return errno;
        }
    }
    return 0;
}

namespace {

// Opens path with flags, above standard error, as a regular file: 0 with
// fd and st set, or the error with nothing left open.
int open_regular(const char* path, int flags, int& fd, struct stat& st,
                 mode_t mode = 0)
{
    fd = open_above_stderr(path, flags, mode);
    if (fd < 0)
        return errno;
    if (const int error = checked_regular(fd, st)) {
        close(fd);
        fd = -1;
        return error;
    }
    return 0;
}

}  // namespace

int open_record_file(const char* path, record_file& file, record_open how)
{
    if (const int error = refuse_irregular(path))
        return error;
    constexpr int APPENDING = O_RDWR | O_APPEND;
    struct stat st {};
    int fd = -1;
    bool created = false;
    int error = open_regular(path, APPENDING, fd, st);
    if (error == ENOENT && how != record_open::existing) {
        error = open_regular(path, APPENDING | O_CREAT | O_EXCL, fd, st,
                             how == record_open::create_shared ? 0666 : 0600);
        created = error == 0;
        // Another drill created it first: open that one.
        if (error == EEXIST)
            error = open_regular(path, APPENDING, fd, st);
    }
    if (error != 0)
        return error;
    file = {fd, st.st_size, written_of(st)};
    if (created) {
        // A folder that may be written but not read (mode 0300) cannot be
        // flushed: the new file goes again, so that the next try is
        // refused the same way rather than finding it there.
        if (const int synced = sync_folder(folder_of(path))) {
            unlink(path);
            close(fd);
            file = {};
            return synced;
        }
    }
    return 0;
}

// A shared lock, so that the rows a drill is appending are read whole or
// not at all. Where the file system keeps no locks the record is still
// read: what a reader could meet there is a drill's rows half in, which
// it passes over as a torn row, and the record is left as it is. (A drill
// is refused there before its first question: check_record_locks.)
std::FILE* open_record_to_read(const char* path, bool wait, int& error)
{
    if ((error = refuse_irregular(path)) != 0)
        return nullptr;
    struct stat st {};
    int fd = -1;
    if ((error = open_regular(path, O_RDONLY, fd, st)) != 0)
        return nullptr;
    error = lock_whole(fd, F_RDLCK, wait);
    if (keeps_no_locks(error))
        error = 0;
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

int check_record_locks(const record_file& file)
{
    const int fd = descriptor(file);
    const int error = lock_whole(fd, F_WRLCK, false);
    if (error == RECORD_LOCKED)
        return 0;
    if (keeps_no_locks(error))
        return RECORD_NO_LOCKS;
    if (error != 0)
        return error;
    return lock_whole(fd, F_UNLCK, false);
}

int lock_record_file(record_file& file, bool wait)
{
    if (const int error = lock_whole(descriptor(file), F_WRLCK, wait))
        return error;
    struct stat st {};
    if (fstat(descriptor(file), &st) != 0)
        return errno;
    file.size = st.st_size;
    file.written = written_of(st);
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
    while (ftruncate(descriptor(file), size) != 0) {
        if (errno != EINTR)
            return errno;
    }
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

// ---- A file written whole -------------------------------------------

int begin_whole_file(const char* path, whole_file& file, record_path& folder)
{
    file = {};
    const std::string_view in = folder_of(path);
    if (join_or_name(folder, in, {}, {}) != 0)
        return ENAMETOOLONG;
    struct stat st {};
    if (stat(folder.data(), &st) != 0)
        return errno == ENOTDIR ? ENOENT : errno;
    if (!S_ISDIR(st.st_mode))
        return ENOENT;
    struct stat old {};
    const bool replacing = stat(path, &old) == 0;
    if (replacing && !S_ISREG(old.st_mode))
        return RECORD_NOT_REGULAR;
    if (!join(file.temporary, in, "/.drill-page-XXXXXX"))
        return ENAMETOOLONG;
    const int fd = mkstemp(file.temporary.data());  // 0600
    if (fd < 0)
        return errno;
    int error = replacing ? status_of(fchmod(fd, old.st_mode & 07777)) : 0;
    if (error == 0 && (file.out = fdopen(fd, "wb")) == nullptr)
        error = errno;
    if (error != 0) {
        close(fd);
        unlink(file.temporary.data());
        return error;
    }
    file.path = path;
    return 0;
}

int commit_whole_file(whole_file& file)
{
    std::FILE* out = file.out;
    file.out = nullptr;
    int error = finish_stream(out, [](std::FILE* f) { return fileno(f); }, fsync);
    if (error == 0)
        error = status_of(rename(file.temporary.data(), file.path));
    if (error != 0) {
        unlink(file.temporary.data());
        return error;
    }
    return sync_folder(folder_of(file.path));
}

void abandon_whole_file(whole_file& file)
{
    if (file.out == nullptr)
        return;
    std::fclose(file.out);
    file.out = nullptr;
    unlink(file.temporary.data());
}
