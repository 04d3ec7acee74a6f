// The forms a spreadsheet saves the record in, read back as the rows they
// were: Excel's "Unicode text" (UTF-16 read in chunks), semicolons and
// tabs with their quotes, columns in another order, GBK, dates rewritten
// as local times, and rows at the edges of what a line may hold.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "memory_io.h"
#include "platform/charset.h"
#include "record/csv.h"
#include "record/progress.h"
#include "record/reader.h"
#include "record/scan.h"
#include "record/utf16.h"
#include "record_text.h"

namespace {

using enum row_result;

using fields = std::array<std::string, RECORD_FIELD_COUNT>;

constexpr std::size_t STARTED = 0;
constexpr std::size_t LEARNER = 1;
constexpr std::size_t PROGRAM = 2;
constexpr std::size_t OPS = 4;
constexpr std::size_t QUESTION = 6;
constexpr std::size_t ATTEMPTS = 8;
constexpr std::size_t SECONDS = 10;

fields good_fields()
{
    return {"2026-12-23T09:30:05+08:00", "Ming", "drill_fixed", "10", "+-x/", "3",
            "7 \u00d7 8",                 "56",   "55 56",       "7",  "2.5"};
}

const std::string GOOD_READ =
    "20810 2026-12-23T09:30:05+08:00 [Ming] 10 +-x/ 1111 #3 7 2 8 = 56 in 2 for 7 in 25";

// GOOD_READ of another learner.
std::string read_as(std::string_view name)
{
    return "20810 2026-12-23T09:30:05+08:00 [" + std::string(name) +
           "] 10 +-x/ 1111 #3 7 2 8 = 56 in 2 for 7 in 25";
}

// The good row with one field as given, quotes and all.
fields good_with(std::size_t field, std::string_view value)
{
    fields f = good_fields();
    f[field] = value;
    return f;
}

// The record's columns in their own order.
std::vector<std::size_t> own_order()
{
    std::vector<std::size_t> order(RECORD_FIELD_COUNT);
    for (std::size_t k = 0; k < order.size(); ++k)
        order[k] = k;
    return order;
}

// The fields in this order of columns, sep between; extra columns after.
std::string line_of(const fields& f, char sep, const std::vector<std::size_t>& order = own_order(),
                    const std::vector<std::string>& extra = {})
{
    std::string line;
    for (const std::size_t k : order) {
        if (!line.empty())
            line += sep;
        line += f[k];
    }
    for (const std::string& e : extra)
        line += sep + e;
    return line;
}

fields header_names()
{
    fields names{};
    std::string_view header = RECORD_HEADER;
    for (std::string& name : names) {
        const std::size_t comma = std::min(header.find(','), header.size());
        name = header.substr(0, comma);
        header.remove_prefix(std::min(header.size(), comma + 1));
    }
    return names;
}

std::string header_of(char sep, const std::vector<std::size_t>& order = own_order(),
                      const std::vector<std::string>& extra = {})
{
    return line_of(header_names(), sep, order, extra);
}

// UTF-8 text as UTF-16 code units.
std::u16string units_of(std::string_view utf8)
{
    std::u16string units;
    for (std::size_t at = 0; at < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[at]);
        const std::size_t n = lead < 0x80 ? 1 : lead < 0xe0 ? 2 : lead < 0xf0 ? 3 : 4;
        char32_t c = n == 1 ? lead : lead & (0x7fU >> n);
        for (std::size_t k = 1; k < n; ++k)
            c = (c << 6U) | (static_cast<unsigned char>(utf8[at + k]) & 0x3fU);
        at += n;
        if (c >= 0x10000) {
            units += static_cast<char16_t>(0xd800 + ((c - 0x10000) >> 10U));
            units += static_cast<char16_t>(0xdc00 + ((c - 0x10000) & 0x3ffU));
        } else {
            units += static_cast<char16_t>(c);
        }
    }
    return units;
}

// U+20BB7, outside the basic plane: D842 DFB7 in UTF-16.
constexpr std::string_view TSUCHIYOSHI = "\U00020BB7";
constexpr char16_t HIGH = 0xd842;
constexpr char16_t LOW = 0xdfb7;

// What one read of UTF-16 takes: the reader's chunk, in units.
constexpr std::size_t CHUNK_UNITS = 8192;

// A record in Unicode text grown row by row, the rows kept as UTF-8 too,
// so that the two can be read and compared.
struct unicode_text {
    std::string utf8;
    std::u16string units;
    std::vector<std::size_t> order = own_order();

    void add(std::string_view line)
    {
        utf8 += line;
        units += units_of(line);
    }
    void add_row(const fields& f, std::string_view end = "\r\n")
    {
        add(line_of(f, '\t', order) + std::string(end));
    }
    // Rows of a long program's name, so that what comes next begins at
    // unit at.
    void pad_to(std::size_t at)
    {
        while (units.size() < at) {
            const std::size_t empty_row =
                units_of(line_of(good_with(PROGRAM, ""), '\t', order)).size() + 2;
            const std::size_t wanted = at - units.size();
            ASSERT_GE(wanted, empty_row) << "no room to pad to " << at;
            // Never a line longer than a row may be; two rows where one
            // would be too long, the first leaving room for the second.
            const std::size_t padding = wanted - empty_row > 4000 ? 3000 : wanted - empty_row;
            add_row(good_with(PROGRAM, std::string(padding, 'p')));
        }
        ASSERT_EQ(units.size(), at);
    }
    std::string file() const { return utf16_file(units, false); }
};

unicode_text unicode_text_begun(const std::vector<std::size_t>& order = own_order())
{
    unicode_text t;
    t.order = order;
    t.add(header_of('\t', order) + "\r\n");
    return t;
}

// Excel's "Unicode text" reads as the UTF-8 it holds: a character outside
// the basic plane is whole wherever the chunks the reader takes cut it.
TEST(UnicodeText, APairAcrossAReadIsOneCharacter)
{
    const std::string name = "Ming" + std::string(TSUCHIYOSHI);
    const fields named = good_with(LEARNER, name);
    // Where the name's pair begins: the units before it in its row.
    const std::size_t before_pair = units_of(line_of(good_fields(), '\t').substr(0, 26 + 4)).size();
    struct place {
        const char* what;
        std::vector<std::size_t> highs;  // where each pair's high unit goes
    };
    const std::vector<place> places = {
        {"the last two units of the first read", {CHUNK_UNITS - 2}},
        {"the high unit last in the first read", {CHUNK_UNITS - 1}},
        {"the first two units of the second read", {CHUNK_UNITS}},
        // The second read begins with the high unit carried over, and ends
        // a unit earlier.
        {"across the first read and the second",
         {CHUNK_UNITS - 1, 2 * CHUNK_UNITS - 2}},
        {"across the second read alone", {CHUNK_UNITS - 100, 2 * CHUNK_UNITS - 1}},
    };
    for (const place& p : places) {
        SCOPED_TRACE(p.what);
        unicode_text t = unicode_text_begun();
        for (int k = 0; k < 20; ++k)
            t.add_row(good_fields());
        for (const std::size_t high : p.highs) {
            t.pad_to(high - before_pair);
            t.add_row(named);
            ASSERT_EQ(t.units[high], HIGH);
            ASSERT_EQ(t.units[high + 1], LOW);
        }
        for (int k = 0; k < 20; ++k)
            t.add_row(k % 2 == 0 ? named : good_fields());
        const record_read as_utf8 = read_record(t.utf8);
        const record_read as_utf16 = read_record(t.file());
        ASSERT_EQ(as_utf16.header, header_check::record);
        ASSERT_EQ(results_of(as_utf16), results_of(as_utf8));
        std::size_t named_rows = 0;
        for (std::size_t k = 0; k < as_utf8.rows.size(); ++k) {
            EXPECT_EQ(as_utf8.rows[k].result, row) << k;
            EXPECT_EQ(as_utf16.rows[k].text, as_utf8.rows[k].text) << k;
            if (as_utf16.rows[k].text == read_as(name))
                ++named_rows;
        }
        EXPECT_EQ(named_rows, p.highs.size() + 10);
    }
}

// The file's last characters come in a read shorter than the others, or
// after the last full one has ended: nothing of them is lost, whether the
// last row ends with its line end or not, and whatever its last character.
// The learner's column comes last here, so that the last row ends in the
// name.
TEST(UnicodeText, TheLastCharactersOfTheFile)
{
    std::vector<std::size_t> learner_last = own_order();
    learner_last.erase(learner_last.begin() + LEARNER);
    learner_last.push_back(LEARNER);
    const std::string pair_name = "Ming" + std::string(TSUCHIYOSHI);
    struct ending {
        const char* what;
        std::string name;
        std::string_view end;
        std::size_t units;  // in the file, after its mark
    };
    const std::vector<ending> endings = {
        {"its line end last in the first read", "Ming", "\r\n", CHUNK_UNITS},
        {"its LF alone in a read of its own", "Ming", "\r\n", CHUNK_UNITS + 1},
        {"no line end, a letter last in the first read", "Ming", "", CHUNK_UNITS},
        {"no line end, a letter alone in a read of its own", "Ming", "", CHUNK_UNITS + 1},
        {"no line end, a pair last in the first read", pair_name, "", CHUNK_UNITS},
        {"no line end, a pair across the last two reads", pair_name, "", CHUNK_UNITS + 1},
        {"no line end, a pair alone in a read of its own", pair_name, "", CHUNK_UNITS + 2},
        {"a pair, then its line end in a read of its own", pair_name, "\r\n",
         CHUNK_UNITS + 2},
        {"a short file", pair_name, "", 0},
    };
    for (const ending& e : endings) {
        SCOPED_TRACE(e.what);
        unicode_text t = unicode_text_begun(learner_last);
        t.add_row(good_fields());
        const fields last = good_with(LEARNER, e.name);
        const std::size_t last_units = units_of(line_of(last, '\t', learner_last)).size() +
                                       e.end.size();
        if (e.units > 0)
            t.pad_to(e.units - last_units);
        t.add_row(last, e.end);
        if (e.units > 0) {
            ASSERT_EQ(t.units.size(), e.units);
        }
        const record_read read = read_record(t.file());
        ASSERT_EQ(read.header, header_check::record);
        ASSERT_FALSE(read.rows.empty());
        for (const row_read& r : read.rows)
            EXPECT_EQ(r.result, row) << r.line;
        EXPECT_EQ(read.rows.back().text, read_as(e.name));
        EXPECT_EQ(read_record(t.utf8).rows.size(), read.rows.size());
    }
}

// A surrogate without its other half is not a character: it becomes
// U+FFFD, as any decoder of UTF-16 makes it, and the character after it
// is read as itself. A name then reads with U+FFFD in it (a learner the
// parent sees is not one of theirs, and can mend), a question is damage,
// and the teacher's own column holds what it likes.
TEST(UnicodeText, ASurrogateAloneIsAReplacementCharacter)
{
    // A column of the teacher's last.
    const std::u16string head = units_of(header_of('\t', own_order(), {"notes"}) + "\r\n");
    const std::u16string good = units_of(line_of(good_fields(), '\t', own_order(), {"seen"}));
    // The good row with the units of its name (after started and its tab)
    // or its notes as given.
    const auto named = [&](const std::u16string& name) {
        return units_of(line_of(good_with(LEARNER, "@"), '\t', own_order(), {"seen"}))
            .replace(26, 1, name);
    };
    const auto noted = [&](const std::u16string& notes) {
        return good.substr(0, good.size() - 4) + notes;
    };
    std::u16string in_question =
        units_of(line_of(good_with(QUESTION, "7 @ 8"), '\t', own_order(), {"seen"}));
    in_question[in_question.find(u'@')] = HIGH;
    struct surrogate_case {
        const char* what;
        std::u16string row;
        std::string read;  // empty: damaged
    };
    const std::vector<surrogate_case> cases = {
        {"a high unit before a letter", named(u"Mi" + std::u16string(1, HIGH) + u"ng"),
         read_as("Mi\ufffdng")},
        {"a low unit alone", named(u"Mi" + std::u16string(1, LOW) + u"ng"),
         read_as("Mi\ufffdng")},
        {"a high unit last in its field", named(u"Ming" + std::u16string(1, HIGH)),
         read_as("Ming\ufffd")},
        {"two high units, then a low one", named(std::u16string{u'M', HIGH, HIGH, LOW}),
         read_as("M\ufffd" + std::string(TSUCHIYOSHI))},
        {"a pair the wrong way round", named(std::u16string{u'M', LOW, HIGH}),
         read_as("M\ufffd\ufffd")},
        // The first and last pairs, and the units either side of the
        // surrogates, which are characters of their own.
        {"the first pair", named(std::u16string{u'M', 0xd800, 0xdc00}), read_as("M\U00010000")},
        {"the last pair", named(std::u16string{u'M', 0xdbff, 0xdfff}), read_as("M\U0010FFFF")},
        {"the units either side", named(std::u16string{u'M', 0xd7ff, 0xe000}),
         read_as("M\ud7ff\ue000")},
        {"in a question", in_question, ""},
        {"in the teacher's column", noted(u"se" + std::u16string(1, LOW) + u"en"), GOOD_READ},
        {"a high unit last in the teacher's column", noted(u"seen" + std::u16string(1, HIGH)),
         GOOD_READ},
    };
    for (const surrogate_case& c : cases) {
        SCOPED_TRACE(c.what);
        const record_read read =
            read_record(utf16_file(head + good + u"\r\n" + c.row + u"\r\n" + good + u"\r\n",
                                   false));
        ASSERT_EQ(read.header, header_check::record);
        EXPECT_EQ(results_of(read), c.read.empty() ? "2:row 3:damaged 4:row "
                                                   : "2:row 3:row 4:row ");
        if (read.rows.size() == 3 && !c.read.empty()) {
            EXPECT_EQ(read.rows[1].text, c.read);
            EXPECT_EQ(read.rows[2].text, GOOD_READ);
        }
    }
    // The file ending without a line end, in a high unit of the teacher's
    // column or in the seconds: its last row is whole.
    for (const std::u16string& last : {noted(u"seen" + std::u16string(1, HIGH)), good}) {
        SCOPED_TRACE(last.size());
        EXPECT_EQ(results_of(read_record(utf16_file(head + good + u"\r\n" + last, false))),
                  "2:row 3:row ");
    }
    // Half a unit after the last line end is a last line of U+FFFD; after
    // the seconds, it makes them no number.
    const std::u16string own_head = units_of(header_of('\t') + "\r\n");
    const std::u16string own_good = units_of(line_of(good_fields(), '\t'));
    for (const std::u16string& last : {std::u16string(), own_good}) {
        SCOPED_TRACE(last.size());
        const std::string file = utf16_file(own_head + own_good + u"\r\n" + last, false);
        EXPECT_EQ(results_of(read_record(file)), last.empty() ? "2:row " : "2:row 3:row ");
        EXPECT_EQ(results_of(read_record(file + "2")), "2:row 3:damaged ");
    }
}

struct form_case {
    const char* what;
    char separator;
    fields row;
    std::string read;  // empty: damaged
};

// Quotes as spreadsheets write them in the other forms: around a field
// that holds the separator, around every field, doubled inside one.
TEST(OtherForms, QuotedFieldsReadAsTheirText)
{
    const auto all_quoted = [](fields f) {
        for (std::string& field : f)
            field = "\"" + field + "\"";
        return f;
    };
    fields decimal_comma = all_quoted(good_fields());
    decimal_comma[SECONDS] = "\"2,5\"";
    const std::vector<form_case> cases = {
        {"a name holding the separator", ';', good_with(LEARNER, "\"Li; Lily\""),
         read_as("Li; Lily")},
        {"a name holding a comma", ';', good_with(LEARNER, "\"Li, Lily\""), read_as("Li, Lily")},
        {"a name holding a quote", ';', good_with(LEARNER, "\"Li \"\"Lily\"\"\""),
         read_as("Li \"Lily\"")},
        {"every field quoted, the seconds with a decimal comma", ';', decimal_comma, GOOD_READ},
        {"every field quoted", ';', all_quoted(good_fields()), GOOD_READ},
        {"the seconds with a point", ';', good_fields(), GOOD_READ},
        {"ops quoted", ';', good_with(OPS, "\"+-x/\""), GOOD_READ},
        {"a name holding a comma", '\t', good_with(LEARNER, "\"Li, Lily\""), read_as("Li, Lily")},
        {"a name unquoted holding a comma", '\t', good_with(LEARNER, "Li, Lily"),
         read_as("Li, Lily")},
        {"a name holding a quote", '\t', good_with(LEARNER, "\"Li \"\"Lily\"\"\""),
         read_as("Li \"Lily\"")},
        {"a name holding a semicolon", '\t', good_with(LEARNER, "\"Li; Lily\""),
         read_as("Li; Lily")},
        {"a name beginning with a quote", '\t', good_with(LEARNER, "\"\"\"Lily\"\" Li\""),
         read_as("\"Lily\" Li")},
        {"a name beginning with a quote", ';', good_with(LEARNER, "\"\"\"Lily\"\"\""),
         read_as("\"Lily\"")},
        {"every field quoted", '\t', all_quoted(good_fields()), GOOD_READ},
        {"no attempts, quoted", '\t', good_with(ATTEMPTS, "\"\""),
         "20810 2026-12-23T09:30:05+08:00 [Ming] 10 +-x/ 1111 #3 7 2 8 = 56 in 0 for 7 in 25"},
        {"a quote left open", ';', good_with(LEARNER, "\"Ming"), ""},
        {"text after a closing quote", '\t', good_with(LEARNER, "\"Mi\"ng"), ""},
        {"the separator unquoted in a name", ';', good_with(LEARNER, "Li; Lily"), ""},
        {"a quote inside the seconds", ';', good_with(SECONDS, "\"2\"\",5\""), ""},
    };
    for (const form_case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.what << " in " << (c.separator == ';' ? ";" : "tab"));
        const std::string line = line_of(c.row, c.separator);
        SCOPED_TRACE(line);
        const std::string good = line_of(good_fields(), c.separator);
        const record_read read = read_record(header_of(c.separator) + "\r\n" + good + "\r\n" +
                                             line + "\r\n" + good + "\r\n");
        ASSERT_EQ(read.header, header_check::record);
        EXPECT_EQ(results_of(read), c.read.empty() ? "2:row 3:damaged 4:row "
                                                   : "2:row 3:row 4:row ");
        if (read.rows.size() == 3 && !c.read.empty()) {
            EXPECT_EQ(read.rows[1].text, c.read);
        }
    }
}

// The separator is the first outside quotes: a teacher's column named
// with a comma, first in a file of semicolons or tabs, leaves it theirs.
TEST(OtherForms, TheSeparatorIsTheFirstOutsideQuotes)
{
    for (const char sep : {';', '\t'}) {
        SCOPED_TRACE(testing::Message() << "separator " << static_cast<int>(sep));
        const std::string s(1, sep);
        const std::string record = "\"notes, seen\"" + s + header_of(sep) + "\r\n" +
                                   "\"a, b\"" + s + line_of(good_fields(), sep) + "\r\n";
        const record_read read = read_record(record);
        ASSERT_EQ(read.header, header_check::record);
        ASSERT_EQ(results_of(read), "2:row ");
        EXPECT_EQ(read.rows[0].text, GOOD_READ);
    }
}

// A row of fewer fields than the header names is damage in every form; of
// more, in a spreadsheet's form only if they hold something (it may add
// empty ones), in the program's own always.
TEST(OtherForms, ARowMissingFieldsOrWithMore)
{
    for (const char sep : {',', ';', '\t'}) {
        SCOPED_TRACE(testing::Message() << "separator " << static_cast<int>(sep));
        const std::string good = line_of(good_fields(), sep);
        const std::string s(1, sep);
        struct count_case {
            const char* what;
            std::string line;
            bool is_row;
        };
        const std::vector<count_case> cases = {
            {"the last field missing", good.substr(0, good.rfind(sep)), false},
            {"the first field missing", good.substr(good.find(sep) + 1), false},
            {"a field in the middle missing",
             line_of(good_fields(), sep,
                     {STARTED, LEARNER, PROGRAM, 3, OPS, 5, QUESTION, 7, 9, SECONDS}),
             false},
            {"one field alone", std::string(good_fields()[STARTED]), false},
            {"empty", "", false},
            {"separators alone", std::string(RECORD_FIELD_COUNT - 1, sep), false},
            {"one empty field more", good + s, true},
            {"three empty fields more", good + s + s + s, true},
            {"one field more, not empty", good + s + "x", false},
            {"an empty field, then one not", good + s + s + "x", false},
        };
        for (const count_case& c : cases) {
            SCOPED_TRACE(c.what);
            const record_read read = read_record(header_of(sep) + "\r\n" + good + "\r\n" +
                                                 c.line + "\r\n" + good + "\r\n");
            const bool is_row = c.is_row && sep != ',';
            EXPECT_EQ(results_of(read), is_row ? "2:row 3:row 4:row " : "2:row 3:damaged 4:row ");
        }
    }
}

// The eleven columns and no others, in another order: found by their
// names, each read as its own field.
TEST(OtherForms, ElevenColumnsInAnotherOrder)
{
    const std::vector<std::vector<std::size_t>> orders = {
        {10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0},
        {1, 0, 2, 3, 4, 5, 6, 7, 8, 9, 10},
        {0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 9},
        {0, 1, 2, 3, 4, 6, 5, 7, 8, 9, 10},
        {0, 1, 2, 3, 4, 5, 6, 8, 7, 9, 10},
        {2, 3, 4, 5, 6, 7, 8, 9, 10, 0, 1},
        {0, 1, 2, 4, 3, 5, 6, 7, 8, 9, 10},
    };
    for (const std::vector<std::size_t>& order : orders) {
        for (const char sep : {',', ';', '\t'}) {
            const std::string record = header_of(sep, order) + "\r\n" +
                                       line_of(good_fields(), sep, order) + "\r\n" +
                                       line_of(good_with(LEARNER, "Hong"), sep, order) + "\r\n";
            SCOPED_TRACE(record);
            const record_read read = read_record(record);
            ASSERT_EQ(read.header, header_check::record);
            ASSERT_EQ(results_of(read), "2:row 3:row ");
            EXPECT_EQ(read.rows[0].text, GOOD_READ);
            EXPECT_EQ(read.rows[1].text, read_as("Hong"));
        }
    }
    // The names in capitals, in their own order: the program's own form.
    std::string capitals(RECORD_HEADER);
    std::transform(capitals.begin(), capitals.end(), capitals.begin(),
                   [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; });
    const record_read read = read_record(capitals + "\r\n" + line_of(good_fields(), ',') + "\r\n");
    ASSERT_EQ(results_of(read), "2:row ");
    EXPECT_EQ(read.rows[0].text, GOOD_READ);
}

// A file made for this test alone, removed with it.
class temporary_file {
public:
    explicit temporary_file(std::string_view bytes)
    {
        path_ = testing::TempDir() + "record_forms_XXXXXX";
        const int fd = mkstemp(path_.data());
        if (fd < 0)
            std::abort();
        std::FILE* out = fdopen(fd, "wb");
        if (out == nullptr)
            std::abort();
        std::fwrite(bytes.data(), 1, bytes.size(), out);
        std::fclose(out);
    }
    ~temporary_file() { std::remove(path_.c_str()); }
    temporary_file(const temporary_file&) = delete;
    temporary_file& operator=(const temporary_file&) = delete;
    const char* path() const { return path_.c_str(); }

private:
    std::string path_;
};

// A record a Chinese Excel saved in GBK is read twice over for the paces:
// as UTF-8 first, which a GBK name is damage in, then as GBK. The second
// reading starts afresh: a learner of an ASCII name, whose rows both read
// alike, is paced by their answers once, not twice.
TEST(Gbk, ALearnersPaceIsCountedOnce)
{
    // The C library's GBK module, which an emulator's target tree may not
    // hold, reads the GBK name.
    std::array<char, 8> converted{};
    if (record_gbk_to_utf8("\xd0\xa1", converted.data(), converted.size()) < 0)
        GTEST_SKIP() << "no GBK conversion module here";
    const std::string xiaoming_gbk = "\xd0\xa1\xc3\xf7";
    const std::string xiaoming = "\u5c0f\u660e";
    // Nine answers right at once, slowly: too few for a pace of one's own;
    // eighteen would be enough.
    std::string rows;
    for (int k = 1; k <= 9; ++k)
        rows += record_line("2026-12-21T18:00:00+08:00", "Ming", k, std::to_string(k) + " + 1",
                            10, "9.0");
    const std::string gbk_rows =
        record_line("2026-12-20T18:00:00+08:00", xiaoming_gbk, 1, "1 + 1", 10, "2.0") +
        record_line("2026-12-20T18:00:00+08:00", xiaoming_gbk, 2, "2 + 1", 0, "9.0");
    for (const bool gbk_first : {false, true}) {
        SCOPED_TRACE(gbk_first ? "the GBK name's rows first" : "the ASCII name's rows first");
        const temporary_file file(std::string(RECORD_HEADER) + "\r\n" +
                                  (gbk_first ? gbk_rows + rows : rows + gbk_rows));
        record_scan scan{nullptr, {nullptr, nullptr, nullptr}, nullptr, nullptr};
        progress p{};
        const scan_result result = scan_record(file.path(), scan, p);
        ASSERT_EQ(result.outcome, scan_outcome::read);
        EXPECT_TRUE(scan.gbk);
        EXPECT_EQ(scan.damaged_rows, 0);
        EXPECT_EQ(scan.rows_read, 11);
        ASSERT_EQ(p.learner_count, 2U);
        // By their first drills: the GBK name's was the day before.
        EXPECT_EQ(p.learners[0].name.text(), xiaoming);
        EXPECT_EQ(p.learners[1].name.text(), "Ming");
        const learner_progress& ming = p.learners[1];
        EXPECT_EQ(fluent_tenths_of(ming), FLUENT_TENTHS);
        EXPECT_EQ(ming.drills, 1);
        EXPECT_EQ(p.learners[0].drills, 1);
        EXPECT_EQ(ming.kinds[0].asked, 9);
        const fact_history* h = history_of(p, 1, {1, op_kind::addition, 1});
        ASSERT_NE(h, nullptr);
        EXPECT_EQ(h->appearances, 1);
        EXPECT_EQ(state_of(h), fact_state::learning);
        free_progress(p);
    }
}

struct started_read {
    row_result result;
    record_day day;
    long long instant;
};

// The started of each row as read.
std::vector<started_read> starts_of(std::string_view record)
{
    memory_streams streams(record);
    record_reader reader{};
    reader.in = streams.in();
    std::vector<started_read> starts;
    if (read_header(reader) != header_check::record) {
        ADD_FAILURE() << "not a record";
        return starts;
    }
    record_row r{};
    for (row_result result = read_row(reader, r); result != end;
         result = read_row(reader, r)) {
        starts.push_back({result, result == row ? r.day : 0, result == row ? r.instant : 0});
        if (result == unreadable)
            break;
    }
    return starts;
}

// As a spreadsheet rewrites a time it took for a date: a local date and
// time, with slashes or dashes, with seconds or without. The date is the
// one written, across a month's end as anywhere; its moments are a
// minute and a second apart as written, in whatever zone the test runs.
TEST(LocalDates, AcrossAMonthsEnd)
{
    struct date_case {
        std::string_view started;
        record_day day;  // 0: damaged
        long long seconds_from_the_first;
    };
    const record_day january_31 = day_of(2026, 1, 31);
    const std::vector<date_case> cases = {
        {"2026/01/31 23:59", january_31, 0},
        {"2026-01-31 23:59:59", january_31, 59},
        {"2026/02/01 00:00", january_31 + 1, 60},
        {"2026/02/01 00:00:01", january_31 + 1, 61},
        {"2026-02-01 00:01", january_31 + 1, 120},
        {"2026/02/28 23:59:59", day_of(2026, 2, 28), 0},
        {"2026/03/01 00:00", day_of(2026, 3, 1), 0},
        {"2024/02/29 12:00", day_of(2024, 2, 29), 0},
        {"2026/12/31 23:59:59", day_of(2026, 12, 31), 0},
        {"2027/01/01 00:00", day_of(2027, 1, 1), 0},
        {"2026/02/29 00:00", 0, 0},
        {"2026/04/31 00:00", 0, 0},
        {"2026/01/32 00:00", 0, 0},
        {"2026/13/01 00:00", 0, 0},
        {"2026/1/31 23:59", 0, 0},
        {"2026/01/31 23:59:5", 0, 0},
        {"2026/01-31 23:59", 0, 0},
        {"2026-01/31 23:59", 0, 0},
        {"2026/01/31T23:59", 0, 0},
        {"2026/01/31 23.59", 0, 0},
        {"2026/01/31 23:59.59", 0, 0},
        {"2026/01/31 24:00", 0, 0},
        {"2026/01/31  23:59", 0, 0},
        {"2026.01.31 23:59", 0, 0},
    };
    std::string record = RECORD_HEAD;
    for (const date_case& c : cases)
        record += line_of(good_with(STARTED, c.started), ',') + "\r\n";
    const std::vector<started_read> starts = starts_of(record);
    ASSERT_EQ(starts.size(), cases.size());
    for (std::size_t k = 0; k < cases.size(); ++k) {
        SCOPED_TRACE(cases[k].started);
        EXPECT_EQ(starts[k].result, cases[k].day != 0 ? row : damaged);
        if (cases[k].day == 0)
            continue;
        EXPECT_EQ(starts[k].day, cases[k].day);
        if (k < 5) {
            EXPECT_EQ(starts[k].instant - starts[0].instant, cases[k].seconds_from_the_first);
        }
    }
    EXPECT_EQ(starts[6].instant - starts[5].instant, 1);
    EXPECT_EQ(starts[9].instant - starts[8].instant, 1);
}

// Two drills either side of midnight at a month's end, rewritten: two
// drills on their two days, in whichever order the rows come.
TEST(LocalDates, TwoDrillsEitherSideOfAMonthsEnd)
{
    std::string before;
    std::string after;
    for (int k = 1; k <= QUESTION_COUNT; ++k) {
        before += record_line("2026/01/31 23:58", "Ming", k, std::to_string(k) + " + 1",
                              k <= 5 ? 10 : 0, "2.5");
        after += record_line("2026/02/01 00:03:30", "Ming", k, std::to_string(k) + " + 1", 10,
                             "2.5");
    }
    for (const bool newest_first : {false, true}) {
        SCOPED_TRACE(newest_first);
        const record_progress p(newest_first ? after + before : before + after);
        const learner_progress& ming = p.learner("Ming");
        EXPECT_EQ(ming.drills, 2);
        EXPECT_EQ(ming.first_day, day_of(2026, 1, 31));
        EXPECT_EQ(ming.last_day, day_of(2026, 2, 1));
        std::array<scored_drill, LAST_SCORES> scores{};
        ASSERT_EQ(last_scores(ming, scores), 2U);
        EXPECT_EQ(scores[0].score, 50);
        EXPECT_EQ(scores[0].day, day_of(2026, 1, 31));
        EXPECT_EQ(scores[1].score, 100);
        EXPECT_EQ(scores[1].day, day_of(2026, 2, 1));
    }
}

// A line as long as a row may be, in another form than the program's: put
// in the program's form, it is read whole, its last field too.
TEST(OtherForms, ARowAsLongAsALineMayBe)
{
    struct long_case {
        const char* what;
        char separator;
        std::vector<std::size_t> order;
        int notes;  // 0: no column of the teacher's; 1: one, empty; 2: one that fills the line
        fields row;
    };
    fields decimal_comma = good_fields();
    decimal_comma[SECONDS] = "2,5";
    std::vector<std::size_t> reversed = own_order();
    std::reverse(reversed.begin(), reversed.end());
    const std::vector<long_case> cases = {
        {"tabs", '\t', own_order(), 0, good_fields()},
        {"semicolons and a decimal comma", ';', own_order(), 0, decimal_comma},
        {"columns reversed", ',', reversed, 0, good_fields()},
        {"a column of the teacher's, empty", ',', own_order(), 1, good_fields()},
        {"tabs, and a column of the teacher's that holds the most", '\t', own_order(), 2,
         good_fields()},
    };
    for (const long_case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string header =
            c.notes == 0 ? header_of(c.separator, c.order)
                         : header_of(c.separator, c.order, {"notes"});
        // The longest line: the program's name, or the teacher's column
        // where it holds something, fills it.
        fields f = c.row;
        std::vector<std::string> extra;
        if (c.notes > 0)
            extra.emplace_back(c.notes == 2 ? "n" : "");
        const std::size_t shortest = line_of(f, c.separator, c.order, extra).size();
        std::string& filled = c.notes == 2 ? extra[0] : f[PROGRAM];
        filled += std::string(RECORD_LINE_MAX - shortest, 'p');
        const std::string longest = line_of(f, c.separator, c.order, extra);
        ASSERT_EQ(longest.size(), RECORD_LINE_MAX);
        filled += "p";
        const std::string too_long = line_of(f, c.separator, c.order, extra);
        for (const std::string_view end : {"\r\n", "\n"}) {
            SCOPED_TRACE(end.size());
            const std::string e(end);
            const record_read read =
                read_record(header + e + longest + e + too_long + e + longest + e);
            EXPECT_EQ(results_of(read), "2:row 3:damaged 4:row ");
            if (read.rows.size() == 3) {
                EXPECT_EQ(read.rows[0].text, GOOD_READ);
                EXPECT_EQ(read.rows[2].text, GOOD_READ);
            }
        }
    }
}

// Up to RECORD_COLUMNS_MAX columns, the teacher's among them, and the
// rows that fill them; a header of one more is no record's.
TEST(OtherForms, AHeaderOfTheMostColumnsAndOfOneMore)
{
    for (const char sep : {',', ';', '\t'}) {
        SCOPED_TRACE(testing::Message() << "separator " << static_cast<int>(sep));
        std::vector<std::string> names;
        std::vector<std::string> values;
        for (std::size_t k = RECORD_FIELD_COUNT; k < RECORD_COLUMNS_MAX; ++k) {
            names.push_back("note " + std::to_string(k));
            values.push_back(k % 2 == 0 ? "" : "n" + std::to_string(k));
        }
        const std::string s(1, sep);
        const std::string good = line_of(good_fields(), sep, own_order(), values);
        const std::string most = header_of(sep, own_order(), names);
        const record_read read =
            read_record(most + "\r\n" + good + "\r\n" + good + s + "\r\n" + good + s + "x\r\n" +
                        good.substr(0, good.rfind(sep)) + "\r\n" + good + "\r\n");
        ASSERT_EQ(read.header, header_check::record);
        EXPECT_EQ(results_of(read), "2:row 3:row 4:damaged 5:damaged 6:row ");
        if (!read.rows.empty()) {
            EXPECT_EQ(read.rows[0].text, GOOD_READ);
        }
        // The field names anywhere among them: each after one of the
        // teacher's, and the rest of those last.
        std::string mixed_header;
        std::string mixed_row;
        for (std::size_t k = 0; k < names.size(); ++k) {
            mixed_header += names[k] + s;
            mixed_row += values[k] + s;
            if (k < RECORD_FIELD_COUNT) {
                mixed_header += header_names()[k] + s;
                mixed_row += good_fields()[k] + s;
            }
        }
        mixed_header.pop_back();
        mixed_row.pop_back();
        const record_read mixed = read_record(mixed_header + "\r\n" + mixed_row + "\r\n");
        ASSERT_EQ(mixed.header, header_check::record);
        ASSERT_EQ(results_of(mixed), "2:row ");
        EXPECT_EQ(mixed.rows[0].text, GOOD_READ);
        names.push_back("one too many");
        EXPECT_EQ(read_record(header_of(sep, own_order(), names) + "\r\n" + good + "\r\n").header,
                  header_check::not_record);
        // Empty columns past the last are columns all the same.
        EXPECT_EQ(read_record(most + s + "\r\n" + good + "\r\n").header,
                  header_check::not_record);
    }
}

// A spreadsheet's copy quotes every field; a save cut off inside its last
// row's last field leaves that row damaged, its quote unclosed, and the
// row before it whole. Cut after the closing quote, the row is whole.
TEST(OtherForms, AFullyQuotedRowTornInItsLastField)
{
    for (const char sep : {',', ';', '\t'}) {
        SCOPED_TRACE(testing::Message() << "separator " << static_cast<int>(sep));
        fields quoted = good_fields();
        for (std::string& field : quoted)
            field = "\"" + field + "\"";
        const std::string whole = line_of(quoted, sep);
        ASSERT_TRUE(whole.ends_with("\"2.5\""));
        std::string header;
        for (const std::string& name : header_names())
            header += (header.empty() ? "\"" : std::string(1, sep) + "\"") + name + "\"";
        const std::string before = header + "\n" + whole + "\n";
        for (const std::size_t cut : std::array<std::size_t, 4>{1, 2, 3, 4}) {
            SCOPED_TRACE(whole.substr(whole.size() - cut));
            const std::string torn = whole.substr(0, whole.size() - cut);
            EXPECT_EQ(results_of(read_record(before + torn)), "2:row 3:damaged ");
            EXPECT_EQ(results_of(read_record(before + torn + "\r")), "2:row 3:damaged ");
        }
        const record_read read = read_record(before + whole);
        EXPECT_EQ(results_of(read), "2:row 3:row ");
        if (read.rows.size() == 2) {
            EXPECT_EQ(read.rows[1].text, GOOD_READ);
        }
    }
}

}  // namespace

namespace {

// Excel's Unicode text on a system whose decimal mark is a comma: tabs
// between the fields, and a comma in the seconds.
TEST(OtherForms, TabsAndADecimalComma)
{
    const record_read read =
        read_record(header_of('\t') + "\r\n" + line_of(good_with(SECONDS, "2,5"), '\t') +
                    "\r\n" + line_of(good_with(SECONDS, "\"2,5\""), '\t') + "\r\n");
    EXPECT_EQ(results_of(read), "2:row 3:row ");
    for (const row_read& r : read.rows) {
        EXPECT_EQ(r.text, GOOD_READ);
    }
}

// A row no longer than a line may be stays a row when the program's form
// needs quotes its own form did not: a name with a comma, a quote.
TEST(OtherForms, ARowAtTheLimitWhoseFieldsNeedQuotesInTheProgramsForm)
{
    for (const std::string_view name : {"Li, Lily", "Li \"Lily\""}) {
        SCOPED_TRACE(name);
        fields f = good_with(LEARNER, std::string(name));
        if (name.find('"') != std::string_view::npos)
            f[LEARNER] = "\"Li \"\"Lily\"\"\"";
        const std::size_t shortest = line_of(f, '\t').size();
        f[PROGRAM] += std::string(RECORD_LINE_MAX - shortest, ',');
        const std::string longest = line_of(f, '\t');
        ASSERT_EQ(longest.size(), RECORD_LINE_MAX);
        const record_read read = read_record(header_of('\t') + "\n" + longest + "\n");
        EXPECT_EQ(results_of(read), "2:row ");
        if (!read.rows.empty()) {
            EXPECT_EQ(read.rows[0].text, read_as(name));
        }
    }
}

}  // namespace
