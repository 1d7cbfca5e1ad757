"""Seeds for fuzz_icy_demuxer: metaint, read sizes, then a stream with
metadata blocks every metaint bytes."""

from seedlib import write_all


def block(text):
    raw = text.encode("latin-1")
    n = (len(raw) + 15) // 16
    return bytes([n]) + raw.ljust(n * 16, b"\0")


def stream(meta_int, blocks):
    out = b""
    for i, text in enumerate(blocks):
        out += bytes((i * 7 + j) & 0xFF for j in range(meta_int))
        out += block(text) if text else b"\0"
    return out


def seed(meta_int, reads, body):
    return bytes([meta_int >> 8, meta_int & 0xFF]) + bytes(reads) + b"\0" + body


titles = ["StreamTitle='Band - Tune';StreamUrl='';", "", "StreamTitle='Next';",
          "StreamTitle='" + "x" * 300 + "';"]
write_all({
    "whole": seed(64, [], stream(64, titles)),
    "split_small": seed(64, [1, 3, 7, 2], stream(64, titles)),
    "split_across": seed(100, [99, 2, 17, 250], stream(100, titles)),
    "no_metadata": seed(0, [5, 9], bytes(range(200))),
    "metaint_one": seed(1, [1], stream(1, ["a", "", "StreamTitle='b';"])),
    "full_block": seed(16, [33], bytes(16) + b"\xff" + b"A" * 4080 + bytes(16)),
})
