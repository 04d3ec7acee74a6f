// What the drill needs from the console it runs on: how its texts reach
// the screen, and a single unbuffered, unechoed key press.
#pragma once

#include <cstdio>
#include <string_view>

// How the texts reach the screen. A console whose character set is neither
// UTF-8 nor a GB one (GBK, GB18030, GB2312) is given the GBK bytes of the
// Chinese texts, as the C locale's console is, but its questions' signs in
// ASCII (x and /), so that the question itself can be read.
enum class text_encoding { gbk, utf8, gbk_ascii_signs };

// The texts as bytes, through the stream like everything else.
inline void write_bytes(std::FILE* out, std::string_view text)
{
    std::fwrite(text.data(), 1, text.size(), out);
}

struct console_output {
    text_encoding encoding;  // which form of the texts to write
    // Any piece of a text that ends with a whole character.
    void (*write)(std::FILE* out, std::string_view text);
    // A value a message names (an argument, a path) as the program holds
    // it: the bytes as they are where they are in the console's encoding;
    // made the console's where they are UTF-8 (the Windows command line,
    // platform/arguments.h).
    void (*write_value)(std::FILE* out, std::string_view value) = write_bytes;
};

// Decided once at start-up, before the first text is written.
console_output open_console_output();

// Whether the user reads Chinese: the first of LC_ALL, LC_MESSAGES and LANG
// that is set names a zh locale (on Windows, failing those, the user's
// display language is Chinese).
bool messages_in_chinese();

// The system's reason for a failure, as strerror gives it for error (an
// errno value): in the user's language when translated is set and the
// reason can be written in encoding, otherwise in English.
const char* system_reason(int error, bool translated, text_encoding encoding);

// Whether the program has a console window of its own, one that closes
// when it ends (started by a double-click or a shortcut, not from a
// command prompt): on Windows, no other program shares its console and
// its standard output is that console. Never on POSIX, where a terminal
// outlives the program.
bool console_of_its_own();

// Waits for one key pressed from now on, straight from the console rather
// than standard input, without echo or Enter, and leaves the console as it
// was. Returns the key's code, or -1 at once when there is no console.
int read_key();
