"""Seeds for fuzz_mpeg_probe: frame runs of each MPEG version and layer,
tags in front and behind, Ogg and page-like bytes."""

from seedlib import id3v2, mpeg_frames, write_all, xing_mpeg

write_all({
    "v1_l3": mpeg_frames(6),
    "v1_l3_padded": mpeg_frames(5, third=0x92),
    "v1_l2_48k": mpeg_frames(5, second=0xFD, third=0xA4),
    "v1_l1": mpeg_frames(5, second=0xFF, third=0x40),
    "v2_l3_22k": mpeg_frames(5, second=0xF3, third=0x90),
    "v25_l3_11k": mpeg_frames(5, second=0xE3, third=0x40),
    "id3_then_frames": id3v2(300) + mpeg_frames(5),
    "junk_then_frames": b"\xff\xfb" + bytes(700) + mpeg_frames(5),
    "two_frames_whole": mpeg_frames(2),
    "frames_then_tag": mpeg_frames(2) + b"TAG" + bytes(125),
    "xing": xing_mpeg(5, 1000000),
    "ogg": b"OggS\0\2" + bytes(100),
    "page": b"<!DOCTYPE html><html><body>Not found</body></html>",
})
