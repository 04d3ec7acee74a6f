// What either program's main does: read the command line, then answer it
// or run a drill.
#pragma once

// program is the name the program gives itself (in --help, --version and
// every complaint); seed readies the generator before a drill, and only
// then.
int drill_main(int argc, char** argv, const char* program, void (*seed)());
