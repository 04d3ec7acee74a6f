// The practice record's file: where it lives, and the few operations that
// append to it without ever losing what it held. Paths are bytes as the
// system takes them on POSIX, UTF-8 on Windows (made wide at each call).
// Every failure is an errno value (RECORD_NOT_REGULAR, RECORD_LOCKED,
// RECORD_NO_LOCKS and RECORD_IN_USE aside), so that one table of reasons
// serves both sides.
//
// A drill's record is opened before the first question with
// open_record_file and check_record_locks: where the file system keeps no
// locks, no drill may begin, since its rows could not be added safely.
// An append goes: open_record_file, lock_record_file, record_file_named
// (opened again while a rename has put another file there), then
// read_record_file, append_record_file, sync_record_file and, on failure,
// cut_record_file, all under with_signals_held; close_record_file last,
// which lets the lock go. A read goes: open_record_to_read, the stream
// read to its end, close_record_stream.
//
// Locks belong to the process and the file, not to a descriptor: on POSIX,
// closing any descriptor of the file (a stream read through
// open_record_to_read, another record_file of the same file) gives up
// every lock the process holds on it. A caller holding the lock opens and
// closes no other descriptor of the file until it lets the lock go.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>

inline constexpr std::size_t RECORD_PATH_SIZE = 4096;
using record_path = std::array<char, RECORD_PATH_SIZE>;

// Not an errno value: the path names something that is not a regular file
// (a FIFO, a device, a folder).
inline constexpr int RECORD_NOT_REGULAR = -1;
// Nor this: another program holds the lock, and the caller did not wait.
inline constexpr int RECORD_LOCKED = -2;
// Nor this: the file system keeps no locks (some network mounts).
inline constexpr int RECORD_NO_LOCKS = -3;
// Nor this: on Windows, another program has the file open and shares it
// for reading only, as a spreadsheet that has the record open does.
inline constexpr int RECORD_IN_USE = -4;

struct record_file {
    std::intptr_t handle = -1;  // a descriptor, or a HANDLE
    long long size = 0;         // as fstat or GetFileSizeEx found it last
    long long written = 0;      // when it was last written, found with size
};

// The default record, NUL-terminated in path: $XDG_STATE_HOME/drill/
// record.csv, or $HOME/.local/state/drill/record.csv where XDG_STATE_HOME
// is unset, empty or relative; %LOCALAPPDATA%\drill\record.csv on Windows.
// Returns 0, ENOENT when there is no home to put it in (HOME unset, empty,
// or naming no folder), or ENAMETOOLONG, with as much of the path as fits
// and "..." in path to name it by.
int default_record_path(record_path& path);

// Creates the missing folders on the way to path's folder (mode 0700),
// and flushes each folder that gained one. Returns 0 or errno.
int make_record_folders(const char* path);

enum class record_open {
    create,         // a file that is missing is made, the user's alone
    create_shared,  // made as the umask allows, as other files are
    existing,       // a file that is missing is ENOENT
};

// Opens path to read and append, creating it if it is missing and how
// says so, and flushing the folder that gained it (a file it created and
// could not flush the folder of is removed again), without ever blocking
// (a FIFO given by mistake must not hang the drill); anything but a
// regular file is refused with RECORD_NOT_REGULAR. Returns 0 or the error.
// The default record is made private (0600 on POSIX): a child's name and
// results are nobody else's business. A record the user names may be a
// class's, which other accounts add to, so it is made as the umask allows
// (0666 & ~umask), as the user's other files are there. On Windows a new
// file takes its folder's inherited ACL either way.
int open_record_file(const char* path, record_file& file,
                     record_open how = record_open::create);

// Opens path to read it as a stream, refusing anything but a regular file
// without blocking on it. Null with error set on failure. It holds off any
// rows going in until the stream is closed, and waits for those going in
// now if wait is set (RECORD_LOCKED, if not). On a file system that keeps
// no locks it reads without one (check_record_locks keeps a drill from
// beginning there), since a read meets at worst a torn row, whereas two
// drills' appends could mix their rows.
std::FILE* open_record_to_read(const char* path, bool wait, int& error);

// Closes a stream open_record_to_read gave, letting its lock go at once.
void close_record_stream(std::FILE* in);

// Closes file; returns 0 or the error close reported.
int close_record_file(record_file& file);

// Whether the file system keeps locks: 0 where it does (another program
// holding one now shows that it does), RECORD_NO_LOCKS where it keeps
// none, or errno. Holds no lock afterwards.
int check_record_locks(const record_file& file);

// Takes the exclusive lock on the whole file (released by closing this or
// any other descriptor of the file), waiting for it if wait is set, then
// updates file.size and file.written. Returns 0, RECORD_LOCKED (another program holds it
// and wait is not set) or errno.
int lock_record_file(record_file& file, bool wait);

// Whether path still names the file that is open (device and inode, or
// volume and file index): false when it was renamed over or removed.
bool record_file_named(const char* path, const record_file& file);

// Reads up to size bytes at offset into bytes; returns how many were read,
// or -1 with errno set.
long long read_record_file(const record_file& file, long long offset,
                           char* bytes, std::size_t size);

// Appends all of bytes at the end of the file; a file-size limit fails the
// write (EFBIG) rather than ending the program. Returns 0 or errno.
int append_record_file(const record_file& file, const char* bytes,
                       std::size_t size);

// Flushes the file's data to the disk. Returns 0 or errno.
int sync_record_file(const record_file& file);

// Cuts the file back to size bytes, and flushes that. Returns 0 or errno.
int cut_record_file(const record_file& file, long long size);

// Runs work with the signals that would end or stop the program held
// back, so that a drill's rows go in whole; they act once it returns.
void with_signals_held(void (*work)(void* context), void* context);

// A file written whole or not at all: the report's page, which a browser
// or a cloud folder may be reading as it is made. The calling sequence:
// begin_whole_file, the stream written, then commit_whole_file (flushed,
// synced, renamed over path) or, on any failure, abandon_whole_file. Until
// the commit path is untouched: what it held stays, or it stays absent.
// The new file is private (0600 on POSIX) where path is new, and takes
// path's own permissions where it replaces one.
struct whole_file {
    std::FILE* out = nullptr;  // the temporary file, beside path
    record_path temporary{};
    const char* path = nullptr;
};

// Returns 0; ENOENT when path's folder is not there (folder then holds
// its name, for the user), RECORD_NOT_REGULAR when path names no regular
// file, or errno.
int begin_whole_file(const char* path, whole_file& file, record_path& folder);
// Returns 0 or errno; the temporary file is gone either way.
int commit_whole_file(whole_file& file);
void abandon_whole_file(whole_file& file);
