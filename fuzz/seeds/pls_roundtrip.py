"""Seeds for fuzz_pls_roundtrip: PLS lists with the entries, gaps, counts,
quotes and path forms that a load, save and load must carry through."""

from seedlib import write_all


def pls(*lines, eol=b"\r\n"):
    return eol.join(lines) + eol


write_all({
    "plain": pls(b"[playlist]", b"File1=/m/a.mp3", b"Title1=A", b"Length1=215",
                 b"File2=b.ogg", b"Title2=B", b"Length2=-1", b"NumberOfEntries=2"),
    "gap": pls(b"[playlist]", b"File1=a.mp3", b"File60=z.mp3", b"NumberOfEntries=60", eol=b"\n"),
    "huge_count": pls(b"[playlist]", b"File1=a", b"File2147483647=b",
                      b"NumberOfEntries=2147483647", eol=b"\n"),
    "hex_count": pls(b"[playlist]", b"File1=a", b"File2=b", b"NumberOfEntries=0x2", eol=b"\n"),
    "quotes": pls(b"[playlist]", b"File1=\"/m/a b.mp3\"", b"Title1=\"\"Quoted\"\"",
                  b"Title2=\"'Round Midnight'\"", b"File2=b", b"Length1=\" 7 \"",
                  b"NumberOfEntries=2"),
    "file_uris": pls(b"[playlist]", b"File1=file:///a%5Cb.mp3", b"File2=file:///mus%03",
                     b"File3=file://localhost/x%20", b"File4=file://host/y",
                     b"File5=file:///%0Aa%0D", b"File6=FILE:///%00", b"NumberOfEntries=6"),
    "network": pls(b"[playlist]", b"File1=http://radio.example/live", b"File2=HTTPS://x/y.mp3",
                   b"File3=ftp://f/a.mp3", b"File4=smb://host/share/a.mp3",
                   b"File5=\\\\host\\share\\a.mp3", b"NumberOfEntries=5"),
    "windows": pls(b"[playlist]", b"File1=C:\\Music\\Song.mp3", b"File2=..\\b.mp3",
                   b"File3=\\root.mp3", b"NumberOfEntries=3"),
    "long_relative": pls(b"[playlist]", b"File1=" + b"d/" * 1100 + b"a.mp3", b"NumberOfEntries=1"),
    "bytes": pls(b"[PLAYLIST]", b"file1=/m/\xff\xfe.mp3", b"TITLE1=\xc3\x28\x01",
                 b"numberofentries=1", b"Title1=again"),
    "other_lines": b"junk\n[other]\nFile1=x\n[playlist]\n;c\n\n\nFile1=a\r\n=x\rNumberOfEntries=1",
    "marks": b"\xef\xbb\xbf[playlist]\r\nFile1=a.mp3\r\nNumberOfEntries=1\r\n",
    "empty": b"",
})
