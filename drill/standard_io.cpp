/*
 * Connects a drill to the process's own streams, std::rand and the keyboard, and afterwards turns
 * the state of its streams into an exit status.
 */
#include <cstdlib>

#include "drill/drill.h"
#include "platform/stream.h"

namespace {

int draw_rand(void* /*context*/)
{
    // Never negative, so the remainders that kind_rule's drawn takes stay within range. The state
    // is the C library's own, which is why no context is needed and seeding must come before the
    // first draw.
    return std::rand();
}

}  // namespace

drill_io standard_drill_io(const char* program)
{
    stream_read_bytes(stdin);
    // The observer starts empty; recorded_drill sets it when a learner is named.
    return {{stdin}, stdout, {program, open_console_output(), stderr},
            {draw_rand, nullptr}, read_key, {}};
}

int exit_status(const drill_io& io)
{
    // The score plays no part: a failure on either stream is enough.
    return stream_failed(io.out) || stream_failed(io.in.file) ? EXIT_FAILURE
                                                         : EXIT_SUCCESS;
}
