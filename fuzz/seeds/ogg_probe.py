"""Seeds for fuzz_ogg_probe: first pages of Ogg FLAC, Opus and Vorbis files
from the reference encoders, cut short, and pages of nothing we read."""

import base64

from seedlib import OGG_FLAC, OPUS, write_all

# The first page of the Vorbis file the audio_open seeds use.
VORBIS_PAGE = base64.b64decode(
    "T2dnUwACAAAAAAAAAAABAAAAAAAAAAQYzSMBHgF2b3JiaXMAAAAAAUAfAAAAAAAAQB8AAAAAAACZAQ==")

write_all({
    "opus": OPUS[:200],
    "ogg_flac": OGG_FLAC[:200],
    "vorbis": VORBIS_PAGE,
    "opus_cut_in_header": OPUS[:30],
    "speex": b"OggS\0\2" + bytes(20) + b"\1\x50" + b"Speex   " + bytes(72),
    "not_ogg": b"fLaC\0\0\0\x22",
    "empty": b"",
})
