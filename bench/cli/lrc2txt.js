#!/usr/bin/env node
// The benchmark's node peer for a batch: one node process converting many lyric files by the same
// rules as lrc2txt and as bench/cli/lrc2txt.py (header labels, time tags split and checked, entries
// sorted stably by time, the result in GB18030 with CR LF line ends and one more line end). Plain
// JavaScript with no package: node decodes GB18030 itself, and the encoder is node's decoder read
// backwards, its table made once at start by decoding every GB18030 sequence of the Basic
// Multilingual Plane. With --stdout the results follow one another on standard output, as
// `lrc2txt --stdout` gives them; otherwise each goes to OUTPUT_DIR with one write and no fsync.
//
//     bench/cli/lrc2txt.js OUTPUT_DIR LYRIC_FILE...
//     bench/cli/lrc2txt.js --stdout LYRIC_FILE...
'use strict';
const fs = require('fs');
const path = require('path');

const LABELS = { '[ar': '     艺术家：', '[ti': '     歌曲：', '[al': '     所属专辑：' };
const TAG = /^\[(\d\d):(\d\d)(?:\.(\d{0,3}))?\]$/;
const SCALE = [0, 0.1, 0.01, 0.001];

// For each UTF-16 unit of the BMP, its GB18030 bytes (one to four, packed high byte first), or 0.
function gb18030Table() {
    const table = new Uint32Array(0x10000);
    for (let unit = 0; unit < 0x80; ++unit)
        table[unit] = unit;
    const decoder = new TextDecoder('gb18030');
    const add = (sequences, width) => {
        // Decoded all at once: each sequence gives one unit, or U+FFFD where it has no character.
        const bytes = Buffer.alloc(sequences.length * width);
        sequences.forEach((code, k) => bytes.writeUIntBE(code, k * width, width));
        const text = decoder.decode(bytes);
        if (text.length !== sequences.length)
            throw new Error('a GB18030 sequence did not decode to one unit');
        for (let k = 0; k < sequences.length; ++k) {
            const unit = text.charCodeAt(k);
            if (unit !== 0xfffd && table[unit] === 0)
                table[unit] = sequences[k];
        }
    };
    const two = [];
    for (let lead = 0x81; lead <= 0xfe; ++lead)
        for (let trail = 0x40; trail <= 0xfe; ++trail)
            if (trail !== 0x7f)
                two.push(lead * 256 + trail);
    add(two, 2);
    const four = [];
    for (let b1 = 0x81; b1 <= 0x84; ++b1)
        for (let b2 = 0x30; b2 <= 0x39; ++b2)
            for (let b3 = 0x81; b3 <= 0xfe; ++b3)
                for (let b4 = 0x30; b4 <= 0x39; ++b4)
                    four.push(((b1 * 256 + b2) * 256 + b3) * 256 + b4);
    add(four, 4);
    return table;
}

const TABLE = gb18030Table();

function encodeGb18030(text) {
    const out = Buffer.allocUnsafe(text.length * 4);
    let at = 0;
    for (let k = 0; k < text.length; ++k) {
        let unit = text.charCodeAt(k);
        if (unit >= 0xd800 && unit <= 0xdbff && k + 1 < text.length) {
            const low = text.charCodeAt(k + 1);
            if (low >= 0xdc00 && low <= 0xdfff) {
                // Supplementary characters follow one another from 90 30 81 30 on.
                let linear = ((unit - 0xd800) << 10) + (low - 0xdc00);
                ++k;
                out[at + 3] = 0x30 + (linear % 10);
                linear = Math.floor(linear / 10);
                out[at + 2] = 0x81 + (linear % 126);
                linear = Math.floor(linear / 126);
                out[at + 1] = 0x30 + (linear % 10);
                out[at] = 0x90 + Math.floor(linear / 10);
                at += 4;
                continue;
            }
        }
        let code = TABLE[unit];
        if (code === 0 && unit !== 0)
            code = TABLE[0xfffd];
        if (code > 0xffffff) {
            out[at++] = code >>> 24;
            out[at++] = (code >>> 16) & 0xff;
        }
        if (code > 0xff)
            out[at++] = (code >>> 8) & 0xff;
        out[at++] = code & 0xff;
    }
    return out.subarray(0, at);
}

const DECODERS = {
    utf8: new TextDecoder('utf-8'),
    strictUtf8: new TextDecoder('utf-8', { fatal: true }),
    utf16le: new TextDecoder('utf-16le'),
    utf16be: new TextDecoder('utf-16be'),
    gb18030: new TextDecoder('gb18030'),
};

function decode(data) {
    if (data[0] === 0xef && data[1] === 0xbb && data[2] === 0xbf)
        return DECODERS.utf8.decode(data.subarray(3));
    if (data[0] === 0xff && data[1] === 0xfe)
        return DECODERS.utf16le.decode(data.subarray(2));
    if (data[0] === 0xfe && data[1] === 0xff)
        return DECODERS.utf16be.decode(data.subarray(2));
    try {
        return DECODERS.strictUtf8.decode(data);
    } catch (error) {
        return DECODERS.gb18030.decode(data);
    }
}

function lines(text) {
    const parts = text.split(/\r\n|\r|\n/);
    if (parts.length > 0 && parts[parts.length - 1] === '')
        parts.pop();
    return parts;
}

function tagTime(tag) {
    const match = TAG.exec(tag);
    if (match === null)
        return null;
    const digits = match[3];
    const fraction = digits ? parseInt(digits, 10) * SCALE[digits.length] : 0;
    return parseInt(match[1], 10) * 60 + parseInt(match[2], 10) + fraction;
}

function convert(text) {
    const head = [];
    const stored = []; // [tags, text]
    const problems = [];
    let body = 0;
    for (const line of lines(text)) {
        const prefix = line.slice(0, 3);
        if (Object.prototype.hasOwnProperty.call(LABELS, prefix)) {
            head.push(LABELS[prefix] + (line.length > 5 ? line.slice(4, -1) : '') + '\r\n');
            continue;
        }
        if (prefix === '[by' || prefix === '[of')
            continue;
        body += 1;
        let rest = line;
        const tags = [];
        for (;;) {
            const opening = rest ? rest.slice(0, -1).indexOf('[') : -1;
            if (opening < 0) {
                stored.push([tags, rest]);
                break;
            }
            if (rest.slice(0, opening).replace(/^ +| +$/g, '') !== '') {
                problems.push(`歌词正文第${body}行时间标记前有不合法字符，lrc格式错误，该行不予显示`);
                if (tags.length > 0)
                    stored.push([tags, rest]);
                break;
            }
            const closing = rest.slice(0, opening + 11).indexOf(']', opening + 6);
            if (closing < 0) {
                if (tags.length > 0)
                    stored.push([tags, rest]);
                break;
            }
            tags.push([rest.slice(opening, closing + 1), body]);
            rest = rest.slice(closing + 1);
            if (rest.length < 12) {
                stored.push([tags, rest]);
                break;
            }
        }
    }
    const entries = [];
    for (const [tags, lyric] of stored) {
        tags.forEach(([tag, line], k) => {
            const seconds = tagTime(tag);
            if (seconds === null)
                problems.push(`正文第${line}行第${k + 1}个时间标记${tag}格式有误，在该时间点不予显示！`);
            else
                entries.push([seconds, lyric]);
        });
    }
    // Array.prototype.sort is stable.
    entries.sort((a, b) => a[0] - b[0]);
    const result = head.join('') + entries.map(([, lyric]) => lyric + '\r\n').join('') + '\r\n';
    return [result, problems];
}

function main() {
    const [target, ...files] = process.argv.slice(2);
    const toStdout = target === '--stdout';
    const written = [];
    for (const file of files) {
        const [result, problems] = convert(decode(fs.readFileSync(file)));
        if (problems.length > 0)
            process.stderr.write(`${file}: 此次转换共有${problems.length}处报错\n`);
        const bytes = encodeGb18030(result);
        if (toStdout) {
            written.push(bytes);
        } else {
            const name = path.basename(file).split('.')[0] + '.txt';
            fs.writeFileSync(path.join(target, name), bytes);
        }
    }
    if (toStdout)
        fs.writeSync(1, Buffer.concat(written));
}

main();
