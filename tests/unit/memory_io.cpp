/*
 * Backs a drill in the unit tests with memory: typed input is read from a temporary file, output
 * and errors gather in growing buffers, numbers come from a script, and the key read is a stub
 * that notes when it ran. memory_drill ties these into one io and points current_streams at its
 * streams, so the stub can measure what was written before it. That pointer and last_key_reads are
 * shared by the whole program, so only the latest drill built is observed.
 */
#include "memory_io.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <utility>

key_reads last_key_reads;

namespace {

memory_streams* current_streams = nullptr;

int fake_read_key()
{
    ++last_key_reads.count;
    if (current_streams != nullptr)
        last_key_reads.output_size_at_read = current_streams->output().size();
    return 'k';
}

}  // namespace

memory_streams::memory_streams(std::string_view input)
    : in_(std::tmpfile()), out_(open_memstream(&buffer_, &size_)),
      err_(open_memstream(&err_buffer_, &err_size_))
{
    if (in_ == nullptr || out_ == nullptr || err_ == nullptr)
        std::abort();
    std::fwrite(input.data(), 1, input.size(), in_);
    // Back to the first byte, or reads would start after the text just written.
    std::rewind(in_);
}

memory_streams::~memory_streams()
{
    std::fclose(in_);
    std::fclose(out_);
    std::fclose(err_);
    // Freed only after fclose, which still writes to the buffer and leaves it to the caller.
    std::free(buffer_);
    std::free(err_buffer_);
}

std::string memory_streams::output()
{
    std::fflush(out_);
    return {buffer_, size_};
}

std::string memory_streams::errors()
{
    std::fflush(err_);
    return {err_buffer_, err_size_};
}

std::string memory_streams::remaining_input()
{
    std::string rest;
    // c stays an int so that a byte 0xff is not taken for EOF.
    for (int c = std::getc(in_); c != EOF; c = std::getc(in_))
        rest.push_back(static_cast<char>(c));
    return rest;
}

scripted_generator::scripted_generator(std::vector<int> values)
    : values_(std::move(values))
{
}

generator scripted_generator::as_generator()
{
    return {draw, this};
}

int scripted_generator::draw(void* self)
{
    auto* gen = static_cast<scripted_generator*>(self);
    // Draws past the end are counted too, so draws() can exceed the script's length.
    const std::size_t k = gen->next_++;
    if (k < gen->values_.size())
        return gen->values_[k];
    ADD_FAILURE() << "the generator script ran out after " << k << " draws";
    // Stays in 0 to 32767: k = 5 gives 39595 % 32768 = 6827.
    return static_cast<int>((k * 7919U) % 32768U);
}

std::vector<int> script_of(const std::vector<std::array<int, 3>>& questions)
{
    std::vector<int> values;
    for (const auto& q : questions)
        values.insert(values.end(), q.begin(), q.end());
    return values;
}

memory_drill::memory_drill(std::vector<int> draws, std::string_view input,
                           text_encoding encoding)
    : streams(input), gen(std::move(draws)),
      io_{{streams.in()}, streams.out(),
          {"drill_fixed", {encoding, write_bytes}, streams.err()},
          gen.as_generator(), fake_read_key, {}}
{
    last_key_reads = {};
    current_streams = &streams;
}

memory_drill::~memory_drill()
{
    // Cleared before the streams are destroyed, so a later key read finds null, not a dead object.
    current_streams = nullptr;
}

std::string hex(std::string_view bytes)
{
    static constexpr char DIGITS[] = "0123456789abcdef";
    std::string out;
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        out += DIGITS[b >> 4U];
        out += DIGITS[b & 0xfU];
    }
    return out;
}

user_locale::user_locale(const char* name)
{
    // Copied, as setenv may invalidate getenv's pointer; left empty if LC_ALL was unset, so the
    // destructor unsets it again.
    if (const char* given = std::getenv("LC_ALL"))
        saved_ = given;
    setenv("LC_ALL", name, 1);
}

user_locale::~user_locale()
{
    if (saved_)
        setenv("LC_ALL", saved_->c_str(), 1);
    else
        unsetenv("LC_ALL");
}

std::string utf16_file(std::u16string_view text, bool big_endian)
{
    std::string bytes;
    // "1" becomes ff fe 31 00, or fe ff 00 31 in big-endian order.
    for (const char16_t unit : u"\ufeff" + std::u16string(text)) {
        const auto high = static_cast<char>(unit >> 8U);
        const auto low = static_cast<char>(unit & 0xffU);
        bytes += big_endian ? high : low;
        bytes += big_endian ? low : high;
    }
    return bytes;
}
