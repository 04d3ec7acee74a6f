// The kinds of sum, defined once: how -o and the record name each, how
// its sign is written, which numbers it takes and what its answer is.
// Everything that tells kinds apart looks here; a kind added to op_kind
// goes last, and into KINDS, or nothing builds.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

#include "text/encoded_text.h"
#include "text/messages.h"

enum class op_kind { addition, subtraction, multiplication, division };

// A sum by its numbers and kind, as a record keeps it: 7 × 8 and 8 × 7
// are two facts, and 42 ÷ 6 has 42 on the left.
struct fact {
    int left;
    op_kind kind;
    int right;

    bool operator==(const fact&) const = default;
};

struct kind_rule {
    op_kind kind;
    // The characters of -o that name it, the first as a record's ops
    // writes it.
    std::string_view letters;
    // The sign as taught at school, in both encodings: the question's, and
    // in UTF-8 the record's. ascii_sign where the console shows neither.
    encoded_text sign;
    std::string_view ascii_sign;
    message_text name;  // in the report
    // The numbers a candidate has, from the first two of its draws.
    fact (*drawn)(int first, int second, int range);
    // Whether a question could be drawn with numbers up to range.
    bool (*allowed)(long long left, long long right, long long range);
    // How many different questions numbers up to range allow.
    long (*count)(long range);
    int (*result)(int left, int right);
};

// The numbers, with n the range:
//   a + b and a - b: a and b from 0 to n, and the result too;
//   a × b:           a and b from 0 to n;
//   a ÷ b:           the quotient (drawn first) from 0 to n and the
//                    divisor (drawn second) from 1 to n, so that it comes
//                    out exact.
inline constexpr std::array KINDS = std::to_array<kind_rule>({
    {op_kind::addition, "+", both_encodings<"+">(), "+",
     {"addition", both_encodings<"加法">()},
     [](int a, int b, int n) { return fact{a % (n + 1), op_kind::addition, b % (n + 1)}; },
     [](long long a, long long b, long long n) {
         return a >= 0 && b >= 0 && a <= n && b <= n && a + b <= n;
     },
     [](long n) { return (n + 1) * (n + 2) / 2; },
     [](int a, int b) { return a + b; }},
    {op_kind::subtraction, "-", both_encodings<"-">(), "-",
     {"subtraction", both_encodings<"减法">()},
     [](int a, int b, int n) { return fact{a % (n + 1), op_kind::subtraction, b % (n + 1)}; },
     [](long long a, long long b, long long n) { return b >= 0 && a <= n && b <= a; },
     [](long n) { return (n + 1) * (n + 2) / 2; },
     [](int a, int b) { return a - b; }},
    {op_kind::multiplication, "x*", both_encodings<"×">(), "x",
     {"multiplication", both_encodings<"乘法">()},
     [](int a, int b, int n) {
         return fact{a % (n + 1), op_kind::multiplication, b % (n + 1)};
     },
     [](long long a, long long b, long long n) {
         return a >= 0 && b >= 0 && a <= n && b <= n;
     },
     [](long n) { return (n + 1) * (n + 1); },
     [](int a, int b) { return a * b; }},
    {op_kind::division, "/", both_encodings<"÷">(), "/",
     {"division", both_encodings<"除法">()},
     [](int a, int b, int n) {
         const int divisor = b % n + 1;
         return fact{a % (n + 1) * divisor, op_kind::division, divisor};
     },
     [](long long a, long long b, long long n) {
         return a >= 0 && b >= 1 && b <= n && a % b == 0 && a / b <= n;
     },
     [](long n) { return n * (n + 1); },
     [](int a, int b) { return b == 0 ? 0 : a / b; }},
});

inline constexpr int OP_KIND_COUNT = static_cast<int>(KINDS.size());

consteval bool kinds_in_order()
{
    for (std::size_t k = 0; k < KINDS.size(); ++k) {
        if (KINDS[k].kind != static_cast<op_kind>(k) || KINDS[k].letters.empty())
            return false;
    }
    return KINDS.back().kind == op_kind::division;
}
static_assert(kinds_in_order(), "KINDS holds every op_kind, in order");

constexpr const kind_rule& rule_of(op_kind kind)
{
    return KINDS[static_cast<std::size_t>(kind)];
}

// Which kind each character names, made from KINDS' letters, so that a
// question's drawing looks its kind up rather than searching: NO_KIND for
// a character that names none.
inline constexpr unsigned char NO_KIND = 0xff;
inline constexpr std::array<unsigned char, 256> KIND_OF_CHAR = [] {
    std::array<unsigned char, 256> of{};
    of.fill(NO_KIND);
    for (const kind_rule& rule : KINDS) {
        for (const char c : rule.letters)
            of[static_cast<unsigned char>(c)] = static_cast<unsigned char>(rule.kind);
    }
    return of;
}();

// The kind a character of ops names, if it names one.
constexpr std::optional<op_kind> kind_of(char op)
{
    const unsigned char kind = KIND_OF_CHAR[static_cast<unsigned char>(op)];
    if (kind == NO_KIND)
        return std::nullopt;
    return static_cast<op_kind>(kind);
}

// Whether ops names only kinds of sum, and at least one.
bool valid_ops(std::string_view ops);

// Whether f could be drawn with numbers up to range, by its kind's rules.
inline bool numbers_allowed(const fact& f, int range)
{
    return rule_of(f.kind).allowed(f.left, f.right, range);
}
