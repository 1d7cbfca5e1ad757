"""Seeds for fuzz_aac_probe: AAC in ADTS and in MP4 and ALAC in MP4 from
ffmpeg's encoders, whole, cut, and behind a tag, and bytes that are neither."""

from seedlib import AAC_ADTS, M4A, M4A_ALAC, id3v2, mpeg_frames, write_all

write_all({
    "adts": AAC_ADTS,
    "adts_cut_in_a_frame": AAC_ADTS[: len(AAC_ADTS) // 2 + 3],
    "adts_joined_mid_frame": AAC_ADTS[100:],
    "adts_one_header": AAC_ADTS[:7],
    "adts_behind_id3": id3v2(32) + AAC_ADTS,
    "m4a": M4A[:512],
    "m4a_alac": M4A_ALAC[:512],
    "mpeg": mpeg_frames(4),
    "empty": b"",
})
