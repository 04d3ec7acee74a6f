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
#include "platform/utf8.h"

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

// A key is read as far as its own bytes say it goes, so that nothing typed
// after it is taken and nothing of it is left for the shell. Its rest may
// come a little after its first byte over a slow link. Only a lone ESC
// leaves it open whether more will follow (it is the Escape key itself,
// or the start of a longer key), so it is given the shorter wait.
constexpr int ESCAPE_WAIT_MS = 100;
constexpr int KEY_REST_WAIT_MS = 1000;
constexpr int SEQUENCE_MAX_BYTES = 32;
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

// Every signal is held while the mode is given back and the handlers are
// released, or a stop or a continue arriving between the two would run
// its handler and take up key mode again for good. One that came meanwhile
// acts once they are released, as it would have without them.
void leave_key_mode()
{
    sigset_t all;
    sigset_t before;
    sigfillset(&all);
    sigprocmask(SIG_BLOCK, &all, &before);
    set_mode(tty.found, TCSANOW);
    release_signals();
    sigprocmask(SIG_SETMASK, &before, nullptr);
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

// The next byte of the key if it comes within wait_ms, otherwise -1. A
// stop and a continue meanwhile do not cut the wait short.
int next_byte(int fd, int wait_ms)
{
    pollfd ready{fd, POLLIN, 0};
    for (;;) {
        const int n = poll(&ready, 1, wait_ms);
        if (n == 1)
            return read_byte(fd);
        if (n == 0 || errno != EINTR)
            return -1;
    }
}

// Between the introducer and the final byte of an escape sequence come
// parameter and intermediate bytes, space to ? (ECMA-48); rxvt ends its
// shifted keys with $, which would be one.
bool continues_sequence(int c)
{
    return c >= 0x20 && c <= 0x3f && c != '$';
}

// After ESC [ or ESC O, up to the final byte (@ to ~ in a well-formed
// key). The Linux console sends F1 to F5 as ESC [ [ and a letter.
void read_rest_of_sequence(int fd, int introducer)
{
    int c = next_byte(fd, KEY_REST_WAIT_MS);
    if (introducer == '[' && c == '[')
        c = next_byte(fd, KEY_REST_WAIT_MS);
    for (int length = 0; continues_sequence(c) && length < SEQUENCE_MAX_BYTES;
         ++length)
        c = next_byte(fd, KEY_REST_WAIT_MS);
}

// ESC alone is the Escape key, ESC and one more byte that key with Alt,
// and ESC [ or ESC O begins a cursor or function key, which rxvt sends
// after a second ESC when Alt is held.
void read_rest_of_escape(int fd)
{
    int c = next_byte(fd, ESCAPE_WAIT_MS);
    if (c == ESC)
        c = next_byte(fd, ESCAPE_WAIT_MS);
    if (c == '[' || c == 'O')
        read_rest_of_sequence(fd, c);
}

bool between(int c, int low, int high)
{
    return c >= low && c <= high;
}

// A byte that continues a UTF-8 character; -1 (none came) does not.
bool is_utf8_byte_after(int c)
{
    return c >= 0 && is_utf8_continuation(static_cast<unsigned>(c));
}

// A character of several bytes. Which character set the terminal sends is
// not known for certain (the C locale presumes a GBK console, and many a
// terminal in it sends UTF-8), so it is read as far as either says: UTF-8
// where the bytes fit it, otherwise GBK, whose lead byte (81 to FE) takes
// one more, or three in GB18030's four-byte form (the second a digit).
void read_rest_of_character(int fd, int lead)
{
    if (!between(lead, 0x81, 0xfe))
        return;
    const int second = next_byte(fd, KEY_REST_WAIT_MS);
    if (is_utf8_byte_after(second)) {
        // The second byte was the first after the lead; a lead that
        // begins no UTF-8 character (length 0) takes no more.
        for (std::size_t k = 2; k < utf8_length(static_cast<unsigned>(lead)); ++k) {
            if (!is_utf8_byte_after(next_byte(fd, KEY_REST_WAIT_MS)))
                return;
        }
    } else if (between(second, '0', '9') &&
               between(next_byte(fd, KEY_REST_WAIT_MS), 0x81, 0xfe)) {
        next_byte(fd, KEY_REST_WAIT_MS);
    }
}

int read_whole_key(int fd)
{
    const int first = read_byte(fd);
    if (first == ESC)
        read_rest_of_escape(fd);
    else if (first >= 0x80)
        read_rest_of_character(fd, first);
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
        // TCSAFLUSH drops whatever was typed before the wait began. What
        // is typed after the key is left for the shell.
        if (tcsetattr(tty.fd, TCSAFLUSH, &tty.key_mode) == 0)
            key = read_whole_key(tty.fd);
        leave_key_mode();
    }
    close(tty.fd);
    tty.fd = -1;
    return key;
}
