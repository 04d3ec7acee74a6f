// The console on POSIX systems: the controlling terminal, /dev/tty.
#include <array>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include <fcntl.h>
#include <langinfo.h>
#include <termios.h>
#include <unistd.h>

#include "platform/console.h"

namespace {

// Signals that end the program by default and may well arrive while it
// waits for the key; the terminal must not be left without echo by them.
constexpr std::array<int, 4> ENDING_SIGNALS = {SIGINT, SIGTERM, SIGHUP,
                                               SIGQUIT};

// What the signal handler needs to put the terminal back. Written before
// any handler is installed and only read while one may run.
struct tty_state {
    int fd = -1;
    termios saved_mode{};
    std::array<struct sigaction, ENDING_SIGNALS.size()> saved_actions{};
};
tty_state tty;

}  // namespace

extern "C" {
static void restore_and_end(int sig)
{
    tcsetattr(tty.fd, TCSAFLUSH, &tty.saved_mode);
    std::signal(sig, SIG_DFL);
    std::raise(sig);  // delivered with its usual outcome once we return
}
}

namespace {

// A signal the program was started with ignored stays ignored.
void catch_ending_signals()
{
    struct sigaction action {};
    action.sa_handler = restore_and_end;
    sigfillset(&action.sa_mask);
    for (std::size_t i = 0; i < ENDING_SIGNALS.size(); ++i) {
        sigaction(ENDING_SIGNALS[i], nullptr, &tty.saved_actions[i]);
        if (tty.saved_actions[i].sa_handler != SIG_IGN)
            sigaction(ENDING_SIGNALS[i], &action, nullptr);
    }
}

void release_ending_signals()
{
    for (std::size_t i = 0; i < ENDING_SIGNALS.size(); ++i)
        sigaction(ENDING_SIGNALS[i], &tty.saved_actions[i], nullptr);
}

// One key, as a console key read gives it: no echo, no line editing, and
// control keys (Ctrl-C among them) arrive as keys rather than as signals.
// TCSAFLUSH drops whatever was typed before the wait began.
bool enter_key_mode()
{
    termios raw = tty.saved_mode;
    raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG | IEXTEN);
    raw.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    return tcsetattr(tty.fd, TCSAFLUSH, &raw) == 0;
}

// TCSAFLUSH also drops the rest of a key that sends several bytes (an
// arrow key, say), so none of it spills into the shell afterwards.
void leave_key_mode()
{
    tcsetattr(tty.fd, TCSAFLUSH, &tty.saved_mode);
}

int read_one_byte(int fd)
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

// The locale LC_CTYPE would be set from: the first of these that is set
// and not empty.
const char* ctype_locale_name()
{
    for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* name = std::getenv(variable);
        if (name != nullptr && name[0] != '\0')
            return name;
    }
    return nullptr;
}

bool names_c_locale(const char* name)
{
    if (name == nullptr)
        return true;
    const std::string_view locale = name;
    return locale == "C" || locale == "POSIX";
}

}  // namespace

// The texts follow the locale's character set, as a terminal does. The C
// locale, the usual one for scripts and services, is known without loading.
console_output open_console_output()
{
    if (names_c_locale(ctype_locale_name()) ||
        std::setlocale(LC_CTYPE, "") == nullptr)
        return {text_encoding::gbk, write_bytes};
    const bool utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
    return {utf8 ? text_encoding::utf8 : text_encoding::gbk, write_bytes};
}

int read_key()
{
    // Without a controlling terminal there is nobody to press a key.
    tty.fd = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (tty.fd < 0)
        return -1;
    int key = -1;
    if (tcgetattr(tty.fd, &tty.saved_mode) == 0) {
        catch_ending_signals();
        if (enter_key_mode()) {
            key = read_one_byte(tty.fd);
            leave_key_mode();
        }
        release_ending_signals();
    }
    close(tty.fd);
    tty.fd = -1;
    return key;
}
