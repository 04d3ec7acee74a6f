// In-memory streams and a scripted generator for driving the drill.
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "drill/drill.h"

// Input read from a temporary file, output gathered in memory.
class memory_streams {
public:
    explicit memory_streams(std::string_view input);
    ~memory_streams();
    memory_streams(const memory_streams&) = delete;
    memory_streams& operator=(const memory_streams&) = delete;

    std::FILE* in() const { return in_; }
    std::FILE* out() const { return out_; }
    std::FILE* err() const { return err_; }
    std::string output();
    std::string errors();
    // What read_answer would see next, to the end of the input.
    std::string remaining_input();

private:
    std::FILE* in_;
    std::FILE* out_;
    std::FILE* err_;
    char* buffer_ = nullptr;
    std::size_t size_ = 0;
    char* err_buffer_ = nullptr;
    std::size_t err_size_ = 0;
};

// Hands out the scripted values in order and counts them. Running out is a
// test failure; it then falls back to a fixed sequence so a drill still ends.
class scripted_generator {
public:
    explicit scripted_generator(std::vector<int> values);
    generator as_generator();
    std::size_t draws() const { return next_; }

private:
    static int draw(void* self);
    std::vector<int> values_;
    std::size_t next_ = 0;
};

// Three values per question: left, right, operator (0 plus, 1 minus).
std::vector<int> script_of(const std::vector<std::array<int, 3>>& questions);

// A drill wired to memory: scripted questions, typed-in answers, GBK texts
// unless told otherwise, and a key read that only counts its calls. Its
// io is one for the whole drill, so that questions asked one by one read
// on as a run does.
struct memory_drill {
    memory_drill(std::vector<int> draws, std::string_view input,
                 text_encoding encoding = text_encoding::gbk);
    ~memory_drill();
    memory_drill(const memory_drill&) = delete;
    memory_drill& operator=(const memory_drill&) = delete;
    drill_io& io() { return io_; }

    memory_streams streams;
    scripted_generator gen;

private:
    drill_io io_;
};

// How often the fake key read ran, and how much output preceded it.
struct key_reads {
    int count = 0;
    std::size_t output_size_at_read = 0;
};
extern key_reads last_key_reads;

std::string hex(std::string_view bytes);

// The user's locale as the environment gives it (LC_ALL), for one test.
class user_locale {
public:
    explicit user_locale(const char* name);
    ~user_locale();
    user_locale(const user_locale&) = delete;
    user_locale& operator=(const user_locale&) = delete;

private:
    std::optional<std::string> saved_;
};

// text as a UTF-16 file with its byte order mark, as PowerShell writes one.
std::string utf16_file(std::u16string_view text, bool big_endian);
