// The practice record's file on Windows: UTF-8 paths made wide at each
// call, the W functions only, and the system's error codes told as errno
// values so that the shared reasons serve.
#include <array>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string_view>

#include <fcntl.h>
#include <io.h>

#include <windows.h>
#include <knownfolders.h>
#include <shlobj.h>

#include "platform/finish_stream.h"
#include "platform/record_file.h"

namespace {

struct error_code_errno {
    DWORD code;
    int error;
};

// A file another program holds (a spreadsheet that has it open) is
// refused as access denied: EBUSY reads "Resource device" in the Windows
// runtime's reasons.
constexpr std::array<error_code_errno, 20> ERRNO_FOR_CODE = {{
    {ERROR_ACCESS_DENIED, EACCES},
    {ERROR_NETWORK_ACCESS_DENIED, EACCES},
    {ERROR_SHARING_VIOLATION, RECORD_IN_USE},
    {ERROR_LOCK_VIOLATION, EACCES},
    {ERROR_FILE_NOT_FOUND, ENOENT},
    {ERROR_PATH_NOT_FOUND, ENOENT},
    {ERROR_INVALID_DRIVE, ENOENT},
    {ERROR_BAD_NETPATH, ENOENT},
    {ERROR_BAD_NET_NAME, ENOENT},
    {ERROR_DISK_FULL, ENOSPC},
    {ERROR_HANDLE_DISK_FULL, ENOSPC},
    {ERROR_WRITE_PROTECT, EROFS},
    {ERROR_DIRECTORY, ENOTDIR},
    {ERROR_FILENAME_EXCED_RANGE, ENAMETOOLONG},
    {ERROR_INVALID_NAME, EINVAL},
    {ERROR_BAD_PATHNAME, EINVAL},
    {ERROR_FILE_TOO_LARGE, EFBIG},
    {ERROR_TOO_MANY_OPEN_FILES, EMFILE},
    {ERROR_NOT_ENOUGH_MEMORY, ENOMEM},
    {ERROR_NO_UNICODE_TRANSLATION, EINVAL},
}};

int errno_for(DWORD code)
{
    for (const error_code_errno& known : ERRNO_FOR_CODE) {
        if (known.code == code)
            return known.error;
    }
    return EIO;
}

int last_errno()
{
    return errno_for(GetLastError());
}

// A path in UTF-8 takes at least as many bytes as it takes UTF-16 units.
using wide_path = std::array<wchar_t, RECORD_PATH_SIZE>;

int to_wide(const char* path, wide_path& wide)
{
    const int length = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path, -1,
                                           wide.data(), static_cast<int>(wide.size()));
    if (length > 0)
        return 0;
    return GetLastError() == ERROR_INSUFFICIENT_BUFFER ? ENAMETOOLONG : EINVAL;
}

HANDLE handle_of(const record_file& file)
{
    return reinterpret_cast<HANDLE>(file.handle);
}

OVERLAPPED at_offset(long long offset)
{
    OVERLAPPED at{};
    const auto position = static_cast<unsigned long long>(offset);
    at.Offset = static_cast<DWORD>(position & 0xffffffffU);
    at.OffsetHigh = static_cast<DWORD>(position >> 32);
    return at;
}

// What one ReadFile or WriteFile call takes at most.
constexpr std::size_t MOST_AT_ONCE = std::size_t{1} << 30;

DWORD at_once(std::size_t size)
{
    return static_cast<DWORD>(size < MOST_AT_ONCE ? size : MOST_AT_ONCE);
}

bool is_separator(wchar_t c)
{
    return c == L'\\' || c == L'/';
}

// How much of path is its root, which is never created: C:\, \, or
// \\server\share\ (\\?\C:\ takes the same shape).
std::size_t root_length(std::wstring_view path)
{
    if (path.size() >= 2 && path[1] == L':')
        return path.size() > 2 && is_separator(path[2]) ? 3 : 2;
    if (path.size() < 2 || !is_separator(path[0]) || !is_separator(path[1]))
        return path.empty() || !is_separator(path[0]) ? 0 : 1;
    std::size_t at = 2;
    for (int part = 0; part < 2; ++part) {
        while (at < path.size() && !is_separator(path[at]))
            ++at;
        if (at < path.size())
            ++at;
    }
    return at;
}

enum class found { nothing, folder, other };

found what_is_at(const wchar_t* path)
{
    const DWORD attributes = GetFileAttributesW(path);
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return found::nothing;
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? found::folder : found::other;
}

// NTFS journals its folders, and Windows offers no flush of a folder, so
// a folder that gains a file or a folder is left to the file system.
int make_folder(const wchar_t* folder)
{
    if (what_is_at(folder) == found::nothing) {
        if (CreateDirectoryW(folder, nullptr))
            return 0;
        // Another drill may have made it meanwhile.
        if (GetLastError() != ERROR_ALREADY_EXISTS)
            return last_errno();
    }
    return what_is_at(folder) == found::folder ? 0 : ENOTDIR;
}

bool is_disk_file(HANDLE handle)
{
    BY_HANDLE_FILE_INFORMATION info{};
    return GetFileType(handle) == FILE_TYPE_DISK &&
           GetFileInformationByHandle(handle, &info) &&
           !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Windows says a path through a file is not found; open(2) says that the
// file on the way is not a folder, which tells the user more.
int missing_on_the_way(const wchar_t* path)
{
    wide_path folder{};
    const std::wstring_view whole(path);
    const std::size_t root = root_length(whole);
    for (std::size_t end = whole.size(); end > root; --end) {
        if (!is_separator(whole[end - 1]))
            continue;
        whole.copy(folder.data(), end - 1);
        folder[end - 1] = L'\0';
        const found at = what_is_at(folder.data());
        if (at != found::nothing)
            return at == found::folder ? ENOENT : ENOTDIR;
    }
    return ENOENT;
}

// Why path cannot be opened for its data, where it names something that
// can be opened without: a folder (as open(2) says), a device or a pipe.
int what_refused(const wchar_t* path, int error)
{
    HANDLE probe = CreateFileW(path, FILE_READ_ATTRIBUTES,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                               nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (probe == INVALID_HANDLE_VALUE)
        return error;
    BY_HANDLE_FILE_INFORMATION info{};
    const DWORD type = GetFileType(probe);
    const bool folder = type == FILE_TYPE_DISK &&
                        GetFileInformationByHandle(probe, &info) &&
                        (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    CloseHandle(probe);
    if (folder)
        return EISDIR;
    return type == FILE_TYPE_DISK ? error : RECORD_NOT_REGULAR;
}

bool same_file(const BY_HANDLE_FILE_INFORMATION& a, const BY_HANDLE_FILE_INFORMATION& b)
{
    return a.dwVolumeSerialNumber == b.dwVolumeSerialNumber &&
           a.nFileIndexHigh == b.nFileIndexHigh && a.nFileIndexLow == b.nFileIndexLow;
}

constexpr DWORD WHOLE_RANGE = MAXDWORD;

// A read that meets another drill's lock (Windows locks hold against
// reads too) waits for it to go, as a reader does on POSIX where locks
// are advisory, rather than failing.
bool read_after_lock(HANDLE handle, long long offset, char* bytes, DWORD size,
                     DWORD& read)
{
    OVERLAPPED range = at_offset(offset);
    if (!LockFileEx(handle, 0, 0, size, 0, &range))
        return false;
    OVERLAPPED at = at_offset(offset);
    const bool done = ReadFile(handle, bytes, size, &read, &at) != 0;
    const DWORD code = GetLastError();
    range = at_offset(offset);
    UnlockFileEx(handle, 0, size, 0, &range);
    SetLastError(code);
    return done;
}

// What would end the program while a drill's rows go in: Ctrl+C and
// Ctrl+Break are kept for after them; a closed console, a logoff or a
// shutdown ends the program as soon as the handler returns, so it
// returns once they are in.
constexpr LONG NO_EVENT = -1;
LONG held_event = NO_EVENT;
SRWLOCK working = SRWLOCK_INIT;

BOOL WINAPI hold_back(DWORD event)
{
    if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT) {
        InterlockedCompareExchange(&held_event, static_cast<LONG>(event), NO_EVENT);
        return TRUE;
    }
    AcquireSRWLockShared(&working);
    ReleaseSRWLockShared(&working);
    return FALSE;
}

// path: folder\drill\record.csv in UTF-8.
int record_path_in(const wchar_t* folder, record_path& path)
{
    const int length = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, folder, -1,
                                           path.data(), static_cast<int>(path.size()),
                                           nullptr, nullptr);
    if (length <= 0)
        return GetLastError() == ERROR_INSUFFICIENT_BUFFER ? ENAMETOOLONG : ENOENT;
    constexpr std::string_view RECORD = "\\drill\\record.csv";
    const auto end = static_cast<std::size_t>(length - 1);
    if (end + RECORD.size() + 1 > path.size())
        return ENAMETOOLONG;
    std::memcpy(path.data() + end, RECORD.data(), RECORD.size());
    path[end + RECORD.size()] = '\0';
    return 0;
}

// A drill's rows go in under its lock, which on Windows keeps readers out
// too: the report waits for them to be in, then holds the next drill's
// rows off (a shared lock) until it has read the rest, so that no read
// meets a lock halfway through. The lock goes with the handle, when the
// stream is closed or at the latest when the program ends.
int ready_to_read(HANDLE handle, bool wait)
{
    if (!is_disk_file(handle))
        return RECORD_NOT_REGULAR;
    OVERLAPPED whole = at_offset(0);
    if (LockFileEx(handle, wait ? 0 : LOCKFILE_FAIL_IMMEDIATELY, 0, WHOLE_RANGE,
                   WHOLE_RANGE, &whole))
        return 0;
    const DWORD code = GetLastError();
    return !wait && code == ERROR_LOCK_VIOLATION ? RECORD_LOCKED : errno_for(code);
}

// The stream over handle, which it then owns; null with error set, and
// the handle closed, on failure.
std::FILE* stream_of(HANDLE handle, int& error)
{
    errno = 0;
    const int descriptor =
        _open_osfhandle(reinterpret_cast<std::intptr_t>(handle), _O_RDONLY | _O_BINARY);
    if (descriptor == -1) {
        error = errno != 0 ? errno : EMFILE;
        CloseHandle(handle);
        return nullptr;
    }
    std::FILE* in = _fdopen(descriptor, "rb");
    if (in == nullptr) {
        error = errno != 0 ? errno : ENOMEM;
        _close(descriptor);  // and the handle with it
    }
    return in;
}

}  // namespace

int default_record_path(record_path& path)
{
    PWSTR folder = nullptr;
    const bool found =
        SUCCEEDED(SHGetKnownFolderPath(FOLDERID_LocalAppData, 0, nullptr, &folder)) &&
        folder != nullptr && folder[0] != L'\0';
    const int error = found ? record_path_in(folder, path) : ENOENT;
    CoTaskMemFree(folder);
    return error;
}

int make_record_folders(const char* path)
{
    wide_path wide{};
    if (const int error = to_wide(path, wide))
        return error;
    const std::wstring_view whole(wide.data());
    for (std::size_t at = root_length(whole); at < whole.size(); ++at) {
        if (!is_separator(wide[at]) || is_separator(wide[at - 1]))
            continue;
        const wchar_t separator = wide[at];
        wide[at] = L'\0';
        const int error = make_folder(wide.data());
        wide[at] = separator;
        if (error != 0)
            return error;
    }
    return 0;
}

namespace {

// When the file was last written, in 100 ns since 1601; 0 where it cannot
// be told.
long long written_of(HANDLE handle)
{
    FILETIME written{};
    if (!GetFileTime(handle, nullptr, nullptr, &written))
        return 0;
    return static_cast<long long>((static_cast<unsigned long long>(written.dwHighDateTime) << 32U) |
                                  written.dwLowDateTime);
}

}  // namespace

// Read and write rather than append-only access: cutting a failed append
// back needs write access, so appends write at the end they find.
int open_record_file(const char* path, record_file& file, record_open how)
{
    wide_path wide{};
    if (const int error = to_wide(path, wide))
        return error;
    // Shared for deleting too, so that a spreadsheet can save the record
    // again by renaming its new file over it while a drill has it open.
    // Private or shared alike, a new file takes the ACL its folder passes
    // on: %LOCALAPPDATA%'s is the user's own, a class folder's lets the
    // class in.
    HANDLE handle = CreateFileW(wide.data(), GENERIC_READ | GENERIC_WRITE,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, how == record_open::existing ? OPEN_EXISTING : OPEN_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const int error = last_errno();
        return error == ENOENT ? missing_on_the_way(wide.data())
                               : what_refused(wide.data(), error);
    }
    LARGE_INTEGER size{};
    const int error = !is_disk_file(handle)          ? RECORD_NOT_REGULAR
                      : !GetFileSizeEx(handle, &size) ? last_errno()
                                                      : 0;
    if (error != 0) {
        CloseHandle(handle);
        return error;
    }
    file.handle = reinterpret_cast<std::intptr_t>(handle);
    file.size = size.QuadPart;
    file.written = written_of(handle);
    return 0;
}

std::FILE* open_record_to_read(const char* path, bool wait, int& error)
{
    wide_path wide{};
    if ((error = to_wide(path, wide)) != 0)
        return nullptr;
    HANDLE handle = CreateFileW(wide.data(), GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        error = last_errno();
        error = error == ENOENT ? missing_on_the_way(wide.data())
                                : what_refused(wide.data(), error);
        return nullptr;
    }
    if ((error = ready_to_read(handle, wait)) != 0) {
        CloseHandle(handle);
        return nullptr;
    }
    return stream_of(handle, error);
}

void close_record_stream(std::FILE* in)
{
    // Windows releases a closed handle's locks only in its own time, and
    // the drill that read its learner's rows soon wants the lock itself.
    const std::intptr_t handle = _get_osfhandle(_fileno(in));
    if (handle != -1) {
        OVERLAPPED whole = at_offset(0);
        UnlockFileEx(reinterpret_cast<HANDLE>(handle), 0, WHOLE_RANGE, WHOLE_RANGE, &whole);
    }
    std::fclose(in);
}

int close_record_file(record_file& file)
{
    if (file.handle == -1)
        return 0;
    HANDLE handle = handle_of(file);
    file = {};
    // Windows releases a closed handle's locks only in its own time.
    OVERLAPPED whole = at_offset(0);
    UnlockFileEx(handle, 0, WHOLE_RANGE, WHOLE_RANGE, &whole);
    return CloseHandle(handle) ? 0 : last_errno();
}

// Every file system Windows opens a record on keeps LockFileEx's locks,
// network shares included.
int check_record_locks(const record_file& /*file*/)
{
    return 0;
}

int lock_record_file(record_file& file, bool wait)
{
    HANDLE handle = handle_of(file);
    OVERLAPPED whole = at_offset(0);
    const DWORD flags = LOCKFILE_EXCLUSIVE_LOCK | (wait ? 0 : LOCKFILE_FAIL_IMMEDIATELY);
    if (!LockFileEx(handle, flags, 0, WHOLE_RANGE, WHOLE_RANGE, &whole)) {
        const DWORD code = GetLastError();
        return !wait && code == ERROR_LOCK_VIOLATION ? RECORD_LOCKED : errno_for(code);
    }
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(handle, &size))
        return last_errno();
    file.size = size.QuadPart;
    file.written = written_of(handle);
    return 0;
}

bool record_file_named(const char* path, const record_file& file)
{
    wide_path wide{};
    if (to_wide(path, wide) != 0)
        return false;
    HANDLE named = CreateFileW(wide.data(), FILE_READ_ATTRIBUTES,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                               nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (named == INVALID_HANDLE_VALUE)
        return false;
    BY_HANDLE_FILE_INFORMATION now{};
    BY_HANDLE_FILE_INFORMATION open{};
    const bool same = GetFileInformationByHandle(named, &now) &&
                      GetFileInformationByHandle(handle_of(file), &open) &&
                      same_file(now, open);
    CloseHandle(named);
    return same;
}

long long read_record_file(const record_file& file, long long offset, char* bytes,
                           std::size_t size)
{
    HANDLE handle = handle_of(file);
    DWORD read = 0;
    OVERLAPPED at = at_offset(offset);
    if (ReadFile(handle, bytes, at_once(size), &read, &at))
        return read;
    if (GetLastError() == ERROR_LOCK_VIOLATION &&
        read_after_lock(handle, offset, bytes, at_once(size), read))
        return read;
    if (GetLastError() == ERROR_HANDLE_EOF)
        return 0;
    errno = last_errno();
    return -1;
}

int append_record_file(const record_file& file, const char* bytes, std::size_t size)
{
    HANDLE handle = handle_of(file);
    LARGE_INTEGER end{};
    if (!GetFileSizeEx(handle, &end))
        return last_errno();
    long long offset = end.QuadPart;
    while (size > 0) {
        DWORD written = 0;
        OVERLAPPED at = at_offset(offset);
        if (!WriteFile(handle, bytes, at_once(size), &written, &at))
            return last_errno();
        if (written == 0)
            return EIO;
        bytes += written;
        size -= written;
        offset += written;
    }
    return 0;
}

int sync_record_file(const record_file& file)
{
    return FlushFileBuffers(handle_of(file)) ? 0 : last_errno();
}

int cut_record_file(const record_file& file, long long size)
{
    HANDLE handle = handle_of(file);
    LARGE_INTEGER end{};
    end.QuadPart = size;
    if (!SetFilePointerEx(handle, end, nullptr, FILE_BEGIN) || !SetEndOfFile(handle) ||
        !FlushFileBuffers(handle))
        return last_errno();
    return 0;
}

void with_signals_held(void (*work)(void* context), void* context)
{
    AcquireSRWLockExclusive(&working);
    SetConsoleCtrlHandler(hold_back, TRUE);
    work(context);
    SetConsoleCtrlHandler(hold_back, FALSE);
    ReleaseSRWLockExclusive(&working);
    // As the console's own handler ends a program on Ctrl+C.
    if (held_event != NO_EVENT)
        ExitProcess(STATUS_CONTROL_C_EXIT);
}

// ---- A file written whole -------------------------------------------

namespace {

// The folder part of a UTF-8 path, in path (NUL-terminated): "." for a
// name alone.
void folder_part(const char* path, record_path& folder)
{
    const std::string_view whole(path);
    const std::size_t slash = whole.find_last_of("\\/");
    const std::string_view part = slash == std::string_view::npos ? std::string_view(".")
                                  : slash == 0 || (slash == 2 && whole[1] == ':')
                                      ? whole.substr(0, slash + 1)
                                      : whole.substr(0, slash);
    const std::size_t size = std::min(part.size(), folder.size() - 1);
    std::memcpy(folder.data(), part.data(), size);
    folder[size] = '\0';
}

}  // namespace

int begin_whole_file(const char* path, whole_file& file, record_path& folder)
{
    file = {};
    folder_part(path, folder);
    wide_path wide_folder{};
    wide_path wide{};
    if (const int error = to_wide(folder.data(), wide_folder); error != 0)
        return error;
    if (const int error = to_wide(path, wide); error != 0)
        return error;
    if (what_is_at(wide_folder.data()) != found::folder)
        return ENOENT;
    const found target = what_is_at(wide.data());
    if (target == found::folder)
        return EISDIR;
    // A name Windows picks in the folder, the file made at once.
    wide_path temporary{};
    if (GetTempFileNameW(wide_folder.data(), L"drl", 0, temporary.data()) == 0)
        return last_errno();
    const int chars = WideCharToMultiByte(CP_UTF8, 0, temporary.data(), -1,
                                          file.temporary.data(),
                                          static_cast<int>(file.temporary.size()), nullptr,
                                          nullptr);
    file.out = chars > 0 ? _wfopen(temporary.data(), L"wb") : nullptr;
    if (file.out == nullptr) {
        const int error = chars > 0 ? errno : ENAMETOOLONG;
        DeleteFileW(temporary.data());
        return error;
    }
    file.path = path;
    return 0;
}

int commit_whole_file(whole_file& file)
{
    std::FILE* out = file.out;
    file.out = nullptr;
    int error = finish_stream(out, [](std::FILE* f) { return _fileno(f); }, _commit);
    wide_path temporary{};
    wide_path wide{};
    if (error == 0)
        error = to_wide(file.temporary.data(), temporary);
    if (error == 0)
        error = to_wide(file.path, wide);
    if (error == 0 && !MoveFileExW(temporary.data(), wide.data(),
                                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        error = last_errno();
    if (error != 0 && to_wide(file.temporary.data(), temporary) == 0)
        DeleteFileW(temporary.data());
    return error;
}

void abandon_whole_file(whole_file& file)
{
    if (file.out == nullptr)
        return;
    std::fclose(file.out);
    file.out = nullptr;
    wide_path temporary{};
    if (to_wide(file.temporary.data(), temporary) == 0)
        DeleteFileW(temporary.data());
}
