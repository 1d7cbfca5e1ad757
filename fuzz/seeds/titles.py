"""Seeds for fuzz_titles: two bytes of header-block length, the block
(NUL-terminated lines closed by an empty line), then the metadata text."""

from seedlib import write_all


def seed(lines, metadata, headers=True):
    block = b"".join(l.encode("latin-1") + b"\0" for l in lines) + b"\0" if lines is not None else b""
    n = len(block)
    first = (n >> 8) & 0x7F | (0 if headers else 0x80)
    return bytes([first, n & 0xFF]) + block + metadata.encode("latin-1")


RADIO_ONE = ["ICY 200 OK", "icy-name:Radio One", "icy-url:http://r1.example"]
write_all({
    "station": seed(RADIO_ONE, "StreamTitle='Band - Tune';StreamUrl='';"),
    "key_in_title": seed(RADIO_ONE, "StreamTitle='DJ icy-name mix';StreamUrl='';"),
    "key_in_value": seed(RADIO_ONE + ["icy-description:best icy-name on air"], "StreamTitle='S';"),
    "apostrophes": seed(RADIO_ONE, "StreamTitle='Guns N' Roses - Don't Cry';"),
    "no_name": seed(["HTTP/1.1 200 OK", "Content-Type: audio/mpeg"], "StreamTitle='x';"),
    "no_headers": seed(None, "StreamTitle='x';", headers=False),
    "blank_after_colon": seed(["ICY 200 OK", "ICY-NAME: Loud", "Icy-Url: u"], "streamtitle='y';"),
    "no_metadata": seed(RADIO_ONE, "") + b"\xff",
    "nul_in_metadata": seed(RADIO_ONE, "StreamTitle='Tune';\0StreamTitle='junk';"),
})
