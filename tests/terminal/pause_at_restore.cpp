// Preloaded into a program under test to hold it at one point of its key
// read: just after the terminal's mode has been given back at the end of
// the wait. There the test can deliver whatever signals it likes before
// letting the program go on.
//
// DRILL_PAUSE_FDS names two inherited descriptors, "W R": one byte is
// written to W on arriving at that point, and the program waits there
// until it can read a byte from R. It wraps tcsetattr: the first call
// that leaves key mode (sets ICANON again) after one that entered it is
// the point; later calls, a signal handler's among them, pass straight on.
#include <cerrno>
#include <cstdlib>

#include <dlfcn.h>
#include <termios.h>
#include <unistd.h>

namespace {

using tcsetattr_function = int (*)(int, int, const termios*);

bool key_mode_entered = false;
bool paused = false;

int parse_descriptor(const char*& text)
{
    int value = 0;
    while (*text == ' ')
        ++text;
    for (; *text >= '0' && *text <= '9'; ++text)
        value = value * 10 + (*text - '0');
    return value;
}

void pause_here()
{
    const char* text = std::getenv("DRILL_PAUSE_FDS");
    if (text == nullptr)
        return;
    const int arrived = parse_descriptor(text);
    const int go_on = parse_descriptor(text);
    char byte = 'p';
    while (write(arrived, &byte, 1) < 0 && errno == EINTR) {
    }
    while (read(go_on, &byte, 1) < 0 && errno == EINTR) {
    }
}

}  // namespace

extern "C" int tcsetattr(int fd, int when, const termios* mode) noexcept
{
    static const auto real_tcsetattr =
        reinterpret_cast<tcsetattr_function>(dlsym(RTLD_NEXT, "tcsetattr"));
    const int result = real_tcsetattr(fd, when, mode);
    if ((mode->c_lflag & ICANON) == 0) {
        key_mode_entered = true;
    } else if (key_mode_entered && !paused) {
        paused = true;
        pause_here();
    }
    return result;
}
