// The closing key read on POSIX systems: one key from the controlling
// terminal, in a mode set and undone here and nowhere else. The terminal is
// given back as it was found however the wait ends: by the key, by any
// signal that ends the process, and across a stop and a continue.
#include <array>
#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include "platform/console.h"

namespace {

// Every signal whose default action ends the process (the real-time ones
// are added at run time), and those that stop it.
constexpr std::array ENDING_SIGNALS = {
    SIGHUP,  SIGINT,  SIGQUIT, SIGILL,  SIGTRAP, SIGABRT,   SIGBUS,
    SIGFPE,  SIGUSR1, SIGSEGV, SIGUSR2, SIGPIPE, SIGALRM,   SIGTERM,
    SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGSYS,
#ifdef SIGPOLL
    SIGPOLL,
#endif
#ifdef SIGPWR
    SIGPWR,
#endif
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
};
constexpr std::array STOP_SIGNALS = {SIGTSTP, SIGTTIN, SIGTTOU};

// The rest of a key that sends several bytes (an arrow key, a character of
// several bytes) can come a little after its first byte over a slow link.
constexpr int KEY_REST_WAIT_MS = 50;
constexpr int KEY_MAX_BYTES = 32;
constexpr int ESC = 0x1b;

// What the handlers need. Written before any handler is installed.
struct tty_state {
    int fd = -1;
    termios found{};     // restored on every way out
    termios key_mode{};  // entered, and entered again after a continue
    std::array<struct sigaction, NSIG> saved_actions{};
    std::array<bool, NSIG> caught{};
};
tty_state tty;

// Only the foreground job may set the terminal's mode: a job that is
// stopped and put in the background must leave it to the shell.
bool in_foreground()
{
    return tcgetpgrp(tty.fd) == getpgrp();
}

void set_mode(const termios& mode, int when)
{
    if (in_foreground())
        tcsetattr(tty.fd, when, &mode);
}

void set_handler(int sig, void (*handler)(int))
{
    struct sigaction action {};
    action.sa_handler = handler;
    action.sa_flags = SA_RESTART;
    sigfillset(&action.sa_mask);
    sigaction(sig, &action, nullptr);
}

}  // namespace

// The handlers use only async-signal-safe calls. Each ends as the signal
// would have without them: the default action, raised once they return.
extern "C" {

static void restore_and_end(int sig)
{
    set_mode(tty.found, TCSAFLUSH);
    set_handler(sig, SIG_DFL);
    raise(sig);
}

static void restore_and_stop(int sig)
{
    set_mode(tty.found, TCSANOW);
    set_handler(sig, SIG_DFL);
    raise(sig);
}

// Also after a stop that could not be caught (SIGSTOP).
static void resume_key_mode(int /*sig*/)
{
    for (const int sig : STOP_SIGNALS) {
        if (tty.caught[static_cast<unsigned>(sig)])
            set_handler(sig, restore_and_stop);
    }
    set_mode(tty.key_mode, TCSANOW);
}

}  // extern "C"

namespace {

// A signal the program was started with ignored stays ignored.
void catch_signal(int sig, void (*handler)(int))
{
    const auto slot = static_cast<unsigned>(sig);
    if (sigaction(sig, nullptr, &tty.saved_actions[slot]) != 0 ||
        tty.saved_actions[slot].sa_handler == SIG_IGN)
        return;
    tty.caught[slot] = true;
    set_handler(sig, handler);
}

void catch_signals()
{
    for (const int sig : ENDING_SIGNALS)
        catch_signal(sig, restore_and_end);
#ifdef SIGRTMIN
    for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig)
        catch_signal(sig, restore_and_end);
#endif
    for (const int sig : STOP_SIGNALS)
        catch_signal(sig, restore_and_stop);
    catch_signal(SIGCONT, resume_key_mode);
}

void release_signals()
{
    for (int sig = 1; sig < NSIG; ++sig) {
        const auto slot = static_cast<unsigned>(sig);
        if (tty.caught[slot])
            sigaction(sig, &tty.saved_actions[slot], nullptr);
        tty.caught[slot] = false;
    }
}

// A background job waits, stopped by SIGTTOU as a background reader is,
// until it is brought to the foreground, so that the mode it saves is its
// own and not the shell's. Where it cannot be stopped (an orphaned job, or
// SIGTTOU ignored), there is nobody at the terminal for it.
bool wait_for_foreground()
{
    while (!in_foreground()) {
        const int drained = tcdrain(tty.fd);
        if (drained != 0 && errno == EINTR)
            continue;
        if (drained != 0 || !in_foreground())
            return false;
    }
    return true;
}

// One key, as a console key read gives it: no echo, no line editing, and
// control keys (Ctrl-C among them) arrive as keys rather than as signals.
termios key_mode_of(termios mode)
{
    mode.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG | IEXTEN);
    mode.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL);
    mode.c_cc[VMIN] = 1;
    mode.c_cc[VTIME] = 0;
    return mode;
}

int read_byte(int fd)
{
    unsigned char c = 0;
    for (;;) {
        const ssize_t n = read(fd, &c, 1);
        if (n == 1)
            return c;
        if (n == 0 || errno != EINTR)
            return -1;
    }
}

bool byte_follows_soon(int fd)
{
    pollfd ready{fd, POLLIN, 0};
    return poll(&ready, 1, KEY_REST_WAIT_MS) == 1;
}

// An escape sequence ends with its final byte: after "ESC [" the first in
// @ to ~, after "ESC O" the next one, otherwise the byte after ESC.
bool ends_escape(int c, int length, int second)
{
    if (length == 2)
        return c != '[' && c != 'O';
    return second == 'O' || (c >= 0x40 && c <= 0x7e);
}

// Waits briefly for the rest of a key that may send several bytes and
// drops it; leaving key mode drops anything else already typed.
void drop_rest_of_key(int fd, int first)
{
    int second = -1;
    for (int length = 2; length <= KEY_MAX_BYTES; ++length) {
        if (!byte_follows_soon(fd))
            return;
        const int c = read_byte(fd);
        if (c < 0)
            return;
        if (length == 2)
            second = c;
        if (first == ESC && ends_escape(c, length, second))
            return;
    }
}

int read_whole_key(int fd)
{
    const int first = read_byte(fd);
    if (first == ESC || first >= 0x80)
        drop_rest_of_key(fd, first);
    return first;
}

}  // namespace

int read_key()
{
    // Without a controlling terminal there is nobody to press a key.
    tty.fd = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (tty.fd < 0)
        return -1;
    int key = -1;
    if (wait_for_foreground() && tcgetattr(tty.fd, &tty.found) == 0) {
        tty.key_mode = key_mode_of(tty.found);
        catch_signals();
        // TCSAFLUSH drops whatever was typed before the wait began, and on
        // the way out whatever is left of the key.
        if (tcsetattr(tty.fd, TCSAFLUSH, &tty.key_mode) == 0) {
            key = read_whole_key(tty.fd);
            set_mode(tty.found, TCSAFLUSH);
        }
        release_signals();
    }
    close(tty.fd);
    tty.fd = -1;
    return key;
}
