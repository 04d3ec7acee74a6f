"""The drill's GBK forms against the host's iconv.

Runs the command given (text_forms, under its emulator in a cross build),
which prints every row of the table the GBK forms are made from and every
text in both forms, and checks each GBK form against what
`iconv -f UTF-8 -t GBK` makes of the UTF-8 one, and against GB2312 too,
whose consoles are given the same bytes. Every row must be used by a text.
Exits 77, which CTest counts as skipped, where the host's iconv cannot
convert to both."""

import subprocess
import sys

SKIPPED = 77

# Where GB2312, as iconv reads it, names the same bytes by another
# character: A1A4, the middle dot, is U+00B7 in GBK and U+30FB in GB2312.
# A GB2312 console shows the same dot.
GB2312_NAMES = str.maketrans({"\u00b7": "\u30fb"})


def iconv(utf8, charset):
    """The bytes iconv makes of utf8, or None if it cannot."""
    done = subprocess.run(["iconv", "-f", "UTF-8", "-t", charset],
                          input=utf8, capture_output=True)
    return done.stdout if done.returncode == 0 else None


def missing_converter():
    """Why iconv cannot serve as the oracle here, or None if it can."""
    for charset in ("GBK", "GB2312"):
        try:
            if iconv("中".encode(), charset) != "中".encode("gbk"):
                return f"the host's iconv has no {charset} converter"
        except FileNotFoundError:
            return "the host has no iconv program"
    return None


def read_forms(printed):
    rows, texts = [], []
    for line in printed.splitlines():
        kind, first, second = line.split(" ")
        if kind == "char":
            rows.append((chr(int(first, 16)), bytes.fromhex(second)))
        else:
            texts.append((bytes.fromhex(first), bytes.fromhex(second)))
    return rows, texts


def faults(rows, texts):
    found = []
    if not rows or not texts:
        found.append("the program printed no table or no texts")
    checks = [(f"the row of {c} (U+{ord(c):04X})", c.encode(), gbk)
              for c, gbk in rows]
    checks += [(f"the text {utf8.decode()!r}", utf8, gbk) for utf8, gbk in texts]
    for what, utf8, gbk in checks:
        for charset in ("GBK", "GB2312"):
            named = utf8.decode().translate(GB2312_NAMES).encode() \
                if charset == "GB2312" else utf8
            expected = iconv(named, charset)
            if expected != gbk:
                shown = expected.hex() if expected is not None else "nothing"
                found.append(f"{what}: {gbk.hex()}, but iconv to {charset} "
                             f"gives {shown}")
    used = set("".join(utf8.decode() for utf8, _ in texts))
    seen = set()
    for c, _ in rows:
        if c in seen:
            found.append(f"{c} (U+{ord(c):04X}) has two rows")
        if c not in used:
            found.append(f"no text uses the row of {c} (U+{ord(c):04X})")
        seen.add(c)
    return found


def compare(command, env=None):
    """(status, report) for the forms the command prints."""
    reason = missing_converter()
    if reason:
        return SKIPPED, f"not checked: {reason}"
    printed = subprocess.run(command, capture_output=True, check=True,
                             env=env).stdout.decode("ascii")
    rows, texts = read_forms(printed)
    found = faults(rows, texts)
    if found:
        return 1, "\n".join(found)
    return 0, (f"{len(rows)} rows and {len(texts)} texts are what iconv "
               "makes of them in GBK and in GB2312")


if __name__ == "__main__":
    status, report = compare(sys.argv[1:])
    print(report)
    sys.exit(status)
