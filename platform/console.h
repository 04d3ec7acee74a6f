// What the drill needs from the console it runs on: the text encoding its
// output should be in, and a single unbuffered, unechoed key press.
#pragma once

enum class text_encoding { gbk, utf8 };

// Decided once at start-up, before the first text is written.
text_encoding console_text_encoding();

// Waits for one key pressed from now on, straight from the console rather
// than standard input, without echo or Enter, and leaves the console as it
// was. Returns the key's code, or -1 at once when there is no console.
int read_key();
