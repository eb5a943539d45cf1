#!/usr/bin/env python3
"""The benchmark's peer for a batch: one Python process converting many lyric files by the same
rules as lrc2txt (header labels, time tags split and checked, entries sorted stably by time, the
result in GB18030 with CR LF line ends and one more line end). Written plainly, as a script of its
kind would be; it writes each result with one write() and no fsync.

    bench/cli/lrc2txt.py OUTPUT_DIR LYRIC_FILE...
"""
import os
import re
import sys

LABELS = {"[ar": "     艺术家：", "[ti": "     歌曲：", "[al": "     所属专辑："}
TAG = re.compile(r"\[(\d\d):(\d\d)(?:\.(\d{0,3}))?\]$", re.ASCII)
SCALE = (0, 0.1, 0.01, 0.001)


def decode(data):
    if data.startswith(b"\xef\xbb\xbf"):
        return data[3:].decode("utf-8", "replace")
    if data.startswith(b"\xff\xfe"):
        return data[2:].decode("utf-16-le", "replace")
    if data.startswith(b"\xfe\xff"):
        return data[2:].decode("utf-16-be", "replace")
    try:
        return data.decode("utf-8")
    except UnicodeDecodeError:
        return data.decode("gb18030", "replace")


def lines(text):
    parts = re.split(r"\r\n|\r|\n", text)
    if parts and parts[-1] == "":
        parts.pop()
    return parts


def tag_time(tag):
    match = TAG.match(tag)
    if match is None:
        return None
    fraction = 0.0
    digits = match.group(3)
    if digits:
        fraction = int(digits) * SCALE[len(digits)]
    return (int(match.group(1)) * 60.0 + int(match.group(2))) + fraction


def convert(text):
    head = []
    stored = []  # (tags, text)
    problems = []
    body = 0
    for line in lines(text):
        prefix = line[:3]
        if prefix in LABELS:
            head.append(LABELS[prefix] + (line[4:-1] if len(line) > 5 else "") + "\r\n")
            continue
        if prefix in ("[by", "[of"):
            continue
        body += 1
        rest = line
        tags = []
        while True:
            opening = rest[:-1].find("[") if rest else -1
            if opening < 0:
                stored.append((tags, rest))
                break
            if rest[:opening].strip(" "):
                problems.append(f"歌词正文第{body}行时间标记前有不合法字符，lrc格式错误，该行不予显示")
                if tags:
                    stored.append((tags, rest))
                break
            closing = rest.find("]", opening + 6, opening + 11)
            if closing < 0:
                if tags:
                    stored.append((tags, rest))
                break
            tags.append((rest[opening:closing + 1], body))
            rest = rest[closing + 1:]
            if len(rest) < 12:
                stored.append((tags, rest))
                break
    entries = []
    for tags, lyric in stored:
        for n, (tag, line) in enumerate(tags, 1):
            seconds = tag_time(tag)
            if seconds is None:
                problems.append(f"正文第{line}行第{n}个时间标记{tag}格式有误，在该时间点不予显示！")
            else:
                entries.append((seconds, lyric))
    entries.sort(key=lambda entry: entry[0])
    result = "".join(head) + "".join(lyric + "\r\n" for _, lyric in entries) + "\r\n"
    return result, problems


def main():
    directory = sys.argv[1]
    for path in sys.argv[2:]:
        with open(path, "rb") as lyric:
            result, problems = convert(decode(lyric.read()))
        if problems:
            print(f"{path}: 此次转换共有{len(problems)}处报错", file=sys.stderr)
        name = os.path.basename(path).split(".")[0] + ".txt"
        with open(os.path.join(directory, name), "wb") as out:
            out.write(result.encode("gb18030", "replace"))


if __name__ == "__main__":
    main()
