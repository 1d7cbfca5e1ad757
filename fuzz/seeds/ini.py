"""Seeds for fuzz_ini: ini files of the shapes lists take, each followed by a
last line that the target sets as a value."""

from seedlib import write_all

write_all({
    "plain": b"[playlist]\r\nFile1=/m/a.mp3\r\nTitle1=A\r\nLength1=215\r\nNumberOfEntries=1\r\n\nnew",
    "quoted": b"[playlist]\nTitle1=\"Quoted\"\nTitle2=' x '\n\n\"edge\"",
    "blanks": b"  [ playlist ]  \n  Title1 \t=  a  \n\n trailing ",
    "sections": b"top=1\n[other]\nx=1\n[playlist]\nFile1=a\n[playlist]\nFile1=b\n\n'q'",
    "comments": b";c\n[playlist]\nno equals\n=x\n;Title1=c\n\nv",
    "line_ends": b"[playlist]\rTitle1=a\r\nFile1=b\nNumberOfEntries=1",
    "marks": b"\xef\xbb\xbf\xef\xbb\xbf[playlist]\r\nTitle1=x\r\n\n\x00",
    "nul": b"[playlist]\nTitle1=a\x00b\n\nx\x00y",
    "no_section": b"Title1=a\n\nb",
    "empty": b"",
})
