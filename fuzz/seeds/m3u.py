"""Seeds for fuzz_m3u: M3U lists with titles, comments, blank lines, every
line end and the path forms lists are made with."""

from seedlib import write_all

write_all({
    "extended": b"#EXTM3U\r\n#EXTINF:215,Artist - Song\r\nSong.mp3\r\n#EXTINF:-1, Radio\r\nhttp://r/x\r\n",
    "plain": b"a.mp3\nsub/b.ogg\n/m/c.wav\n",
    "line_ends": b"a.mp3\rb.mp3\r\n\nc.mp3\n\r",
    "titles": b"#extinf:\n#EXTINF:215\nx\n#EXTINF:1,a,b\n#EXTINF:2,\n\ny",
    "mark": b"\xef\xbb\xbf#EXTM3U\na.mp3",
    "nul": b"a.mp3\nb\x00c.mp3\nd.mp3",
    "blanks": b"  a.mp3  \n\t\n   \n#comment\n",
    "windows": b"C:\\Music\\a.mp3\r\n..\\b.mp3\r\n\\\\host\\share\\c.mp3\r\n",
    "uris": b"file:///a%5Cb.mp3\nfile:///mus%03\nfile://localhost/%20x%20\nsmb://h/s/a.mp3\n",
    "bytes": b"#EXTINF:1,\xc3\x28\xff\n/m/\xfe.mp3\n",
    "empty": b"",
})
