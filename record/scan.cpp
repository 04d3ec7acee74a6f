#include "record/scan.h"

#include <cerrno>
#include <cstdio>

#include "record/reader.h"

namespace {

// The error a failed read left, or EIO where it left none.
int read_error()
{
    return errno != 0 ? errno : EIO;
}

bool wanted(const record_scan& scan, const record_row& row)
{
    return scan.learner == nullptr || row.learner.text() == scan.learner->text();
}

void note_damage(record_scan& scan, long long line)
{
    if (scan.damaged_rows++ == 0)
        scan.first_damaged_line = line;
    if (scan.damaged != nullptr)
        scan.damaged(scan.context, line);
}

// The record is read twice: the learners' paces first, which the facts'
// histories are measured by, then everything else. Damage is told once,
// in the second.
enum class pass { pace, facts };

scan_result read_rows(record_reader& reader, record_scan& scan, progress& p, pass which)
{
    record_row row{};
    for (;;) {
        switch (read_row(reader, row)) {
        case row_result::row:
            if (which == pass::pace) {
                if (wanted(scan, row))
                    add_pace(p, row);
                break;
            }
            ++scan.rows_read;
            if (wanted(scan, row))
                add_row(p, row);
            break;
        case row_result::damaged:
            if (which == pass::facts)
                note_damage(scan, reader.line_no);
            break;
        case row_result::unreadable: return {scan_outcome::unreadable, read_error()};
        case row_result::end:
            if (which == pass::pace)
                settle_pace(p);
            else
                finish_progress(p);
            if (p.out_of_memory)
                return {scan_outcome::unreadable, ENOMEM};
            return {scan_outcome::read, 0};
        }
    }
}

// found_not_utf8: whether the file, without the byte order mark, held a
// row that is not UTF-8, when it was read as UTF-8.
scan_result read_pass(std::FILE* in, record_scan& scan, progress& p, pass which,
                      bool& found_not_utf8)
{
    if (std::fseek(in, 0, SEEK_SET) != 0)
        return {scan_outcome::unreadable, read_error()};
    record_reader reader;
    reader.in = in;
    reader.gbk = scan.gbk;
    switch (read_header(reader)) {
    case header_check::record: {
        const scan_result result = read_rows(reader, scan, p, which);
        found_not_utf8 = reader.saw_not_utf8;
        return result;
    }
    // An empty file is a record no drill has written to yet: the first
    // drill gives it its header.
    case header_check::empty: return {scan_outcome::read, 0};
    case header_check::not_record: return {scan_outcome::not_a_record, 0};
    case header_check::unreadable: break;
    }
    return {scan_outcome::unreadable, read_error()};
}

// Each read from the start, under the same lock: nothing goes in between.
// A record that the first read finds is not UTF-8 is GBK, and is paced
// again as such.
scan_result read_stream(std::FILE* in, record_scan& scan, progress& p)
{
    bool not_utf8 = false;
    scan_result paced = read_pass(in, scan, p, pass::pace, not_utf8);
    if (paced.outcome == scan_outcome::read && not_utf8) {
        free_progress(p);
        scan.gbk = true;
        paced = read_pass(in, scan, p, pass::pace, not_utf8);
    }
    if (paced.outcome != scan_outcome::read)
        return paced;
    return read_pass(in, scan, p, pass::facts, not_utf8);
}

}  // namespace

scan_result scan_record(const char* path, record_scan& scan, progress& p)
{
    int error = 0;
    std::FILE* in = open_record_to_read_waiting(path, scan.calls, error);
    if (in == nullptr)
        return {scan_outcome::unreadable, error != 0 ? error : EIO};
    const scan_result result = read_stream(in, scan, p);
    close_record_stream(in);
    return result;
}
