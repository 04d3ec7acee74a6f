#include "record/learner_record.h"

#include <cerrno>
#include <cstdio>

#include "drill/help_texts.h"
#include "drill/messages.h"
#include "record/decimal.h"
#include "record/reader.h"

namespace {

struct damage {
    long long rows;
    long long first_line;
};

// One line for the whole file, so that a record mended by hand now and
// then does not bury the drill's first question.
void say_damage(const record_voice& voice, const char* path, const damage& d)
{
    const bool chinese = messages_in_chinese();
    const help_text& text =
        d.rows == 1 ? HELP_TEXTS.damaged_row_skipped : HELP_TEXTS.damaged_rows_skipped;
    number_text rows{};
    number_text line{};
    write_template(voice.output, voice.err,
                   in_language(text, chinese, voice.output.encoding),
                   {voice.program, {}, path, decimal(rows, d.rows), {},
                    decimal(line, d.first_line)});
    std::fflush(voice.err);
}

bool cannot_read(const record_voice& voice, const char* path, int error)
{
    say_about_record(voice, HELP_TEXTS.cannot_read_record, path,
                     error != 0 ? error : EIO);
    return false;
}

// Reads every row, keeping the learner's; returns 0 or the error.
int read_rows(record_reader& reader, const learner_name& learner, progress& p,
              damage& d)
{
    record_row row{};
    for (;;) {
        switch (read_row(reader, row)) {
        case row_result::row:
            if (row.learner.text() == learner.text())
                add_row(p, row);
            break;
        case row_result::damaged:
            if (d.rows++ == 0)
                d.first_line = reader.line_no;
            break;
        case row_result::unreadable: return errno != 0 ? errno : EIO;
        case row_result::end:
            finish_progress(p);
            return p.out_of_memory ? ENOMEM : 0;
        }
    }
}

}  // namespace

bool read_learner_facts(const char* path, const learner_name& learner,
                        const record_voice& voice, progress& p)
{
    int error = 0;
    std::FILE* in = open_record_to_read_aloud(voice, path, error);
    if (in == nullptr)
        return cannot_read(voice, path, error);
    record_reader reader{in, 0, false, {}, 0};
    damage d{};
    switch (read_header(reader)) {
    case header_check::record: error = read_rows(reader, learner, p, d); break;
    // A record no drill has written to yet holds no facts.
    case header_check::empty: break;
    case header_check::unreadable: error = errno != 0 ? errno : EIO; break;
    // Taken for a record when it was opened, and since replaced: its rows
    // are no one's.
    case header_check::not_record: break;
    }
    close_record_stream(in);
    if (d.rows > 0)
        say_damage(voice, path, d);
    return error == 0 || cannot_read(voice, path, error);
}
