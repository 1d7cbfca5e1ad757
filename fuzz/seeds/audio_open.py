"""Seeds for fuzz_audio_open: small files of every kind the player opens,
whole and damaged."""

import base64

from seedlib import AAC_ADTS, FLAC, M4A, M4A_ALAC, OGG_FLAC, OPUS, id3v2, mod, mpeg_frames, s3m, wav, write_all, xing_mpeg

# 0.3 s of a 440 Hz sine, 8000 Hz mono, encoded once with oggenc -q -1.
OGG = base64.b64decode(
    "T2dnUwACAAAAAAAAAAABAAAAAAAAAAQYzSMBHgF2b3JiaXMAAAAAAUAfAAAAAAAAQB8AAAAAAACZAU9nZ1MAAAAAAAAAAAAA"
    "AQAAAAEAAABsy1XYCkT//////////5ADdm9yYmlzNAAAAFhpcGguT3JnIGxpYlZvcmJpcyBJIDIwMjAwNzA0IChSZWR1Y2lu"
    "ZyBFbnZpcm9ubWVudCkAAAAAAQV2b3JiaXMPQkNWAQAAAQAMUhQhJRlTSmMIlVJSKQUdY1BbRx1j1DlGIWQQU4hJGaV7TyqV"
    "WErIEVJYKUUdU0xTSZVSlilFHWMUU0ghU9YxZaFzFEuGSQklbE2udBZL6JljljFGHWPOWkqdY9YxRR1jUlJJoXMYOmYlZBQ6"
    "RsXoYnwwOpWiQii+x95S6S2FiluKvdcaU+sthBhLacEIYXPttdXcSmrFGGOMMcbF4lMogtCQVQAAAQAAQAQBQkNWAQAKAADC"
    "UAxFUYDQkFUAQAYAgAAURXEUx3EcR5IkywJCQ1YBAEAAAAIAACiO4SiSI0mSZFmWZVmWpnmWqLmqL/uuLuuu7eq6DoSGrAQA"
    "gAAAGEahdUwqgxBDykOEFGPQM6MQQwxMxhxjTjSkDDKIM8WQMohbLC6oEAShISsCgCgAAMAYxBhiDDnnpGRSIueYlE5KA52j"
    "1FHKKJUUS4wZpRJbiTGCzlHqKGWUQoylxYxSibHEVAAAQIADAECAhVBoyIoAIAoAgDAGKYWUQowp5hRziDHlHIMMMcYgZM4p"
    "6BiTTkrlnJPOSYkYY84xB5VzTkrnpHLQScmkEwAAEOAAABBgIRQasiIAiBMAMEiSplmaJoqWpomiZ4qq6omiqlqeZ5qeaaqq"
    "Z5qqaqqq65qq6sqW55mmZ5qq6pmmqoqm6rqmqrqup6q2bLqqLpuuatuu7Pq2a7u+7qmqbJuqK+um6sq66sq27rq27Uuep6qi"
    "qrquZ6quq7qubquua9uaasquqbqybbquLbuybOuuLOu6ZqqubLqqLZuuLOuu7Nq2Ksu6L7qubquyrPuqLPu+bOu67tq68Iuu"
    "a+uqLOu+Ksu+Mdu28Mu6LhyTJ6qqp6qu65mq66qua9uq69q6ppqubLquLZuqK9uqLOu2K8u2rpmqLJuuK9um68qyKsu+78qy"
    "bouu6+umLOu6KsvC7uq6Mcy2rfui6+q6Ksu6r8qyrru67vuybgu7pqq6bsqyr5uyrPu2rgvLrNu6Mbqu76uyLfyqLAu/rvvC"
    "Mus+Y3RdX1dtWRhW2fZ93feVY9Z1YVltW/ldW2e8vm4Mu278yq0Ly7LatrHMuq0sr68bwy7sfFv4lZqq2rbpurpuyrKvy7ou"
    "tHXdV0bX9X3Vtn1flWXft4VfaRvDsIyuq/uqLOvCa8vKL+u6sOzCLyyrbSu/q+vKMNu6sNy+sCy/7gvLqtu+7+q60rV1Zbl9"
    "n7Ert/ELAAAYcAAACDChDBQasiIAiBMAQBByDikGoWIKQgihpBBCKhVjUjLmpGTOSSmllBRKSa1iTErmnJTMMSmhlJZKKamE"
    "UloqpcQUSmktpdZiSqnFUEprpaTWSkmtpZRiTK3FGDEmJXNOSuaclJJSayWV1jLnKGUOSuogpJRKKq2k1GLmnKQOOisdhNRK"
    "KjGVlGILqcRWSmqtpBRjKzHV1FqOIaUYS0qxlZRabTHV1lqrNWJMSuaclMw5KiWl1koqrWXOSeogtNQ5KKmk1GIqKcXKOUkd"
    "hJQyyKiUlForqcQSUomttBRjKanF1GKuKcUWQ0ktlpRaLKnE1mKMtbVUUyelxZJSjCWVGFusubbWagylxFZKi7GklFtrMdcW"
    "Y46hpBZLK7GVlFpsteXYWss1tVRjSq3WFmONMeWUa609p9ZiTTHV2lqsudWWW8y1505Ka6WUFktKMbbWYo0x5hxKaa2kFFsp"
    "KcbWWq2txVxDKbGV0losqcTYYqy1xVZjaq3GFlutpbVaa629xlZbLq3V3GKsPbWUa6y15lhTbQUAAAw4AAAEmFAGCg1ZCQBE"
    "AQAAxjDGGIRGKceck9Io5ZxzUirnIISQUuYchBBSypyDUEpLmXMQSkkplJJSaq2FUlJqrbUCAAAKHAAAAmzQlFgcoNCQlQBA"
    "KgCAwXE0TRRV1XV9X7EsUVRV15Vt41csTRRVVXZtW/g1UVRV17Vt2xZ+TRRVVXZl2baFoqq6sm3bsm4Lw6iqrmvbsm3rqK6r"
    "27qt27ovVF1Zlm1bt3Ud17Z13fZ1XfgZs23rtm7rvvAjDEff+CHk4/t0QggAAE9wAAAqsGF1hJOiscBCQ1YCABkAAIAxShmF"
    "GDNIMaYYY0wxxpgAAIABBwCAABPKQKEhKwKAKAAAwDnnnHPOOeecc84555xzzjnnnHOOMcYYY4wxxhhjjDHGGGOMMcYYY4wx"
    "xhhjjDHGGGNMAMBOhAPAToSFUGjISgAgHAAAQAghKSmllFJKEVPOQUkppZRSqhSDjEpKKaWUUqQUdZRSSimllCKloKSSUkop"
    "pZRJSSmllFJKKaWMOkoppZRSSimllFJKKaWUUkoppZRSSimllFJKKaWUUkoppZRSSimllFJKKaWUUkoppZRSSimllFJKKaWU"
    "UkoppZRSSimlVEoppZRSSimllFJKKaUUAGDy4AAAlWDjDCtJZ4WjwYWGrAQAcgMAAIUYgxBCaa2kVFJKJVXOQSgllJRKSimV"
    "lFKqmIMQSiqppZJSSim10kEooZRQSikllFJKKCWEEEoJoZRUQiuphFJKB6GEEkIpoYRUSikllM5BKCGFDkJJpZTUQkgddFRS"
    "KSGVUkopJaWUOgihlJJSSy2VUlpKqXQSUimpldRSaqm1klIJoaRWSkklpdJaSSW1EkpJJaWUUksphVRSSSWEklIqJbWWWkqp"
    "tdZSSKmVlFJKqaXUUkolpZBKSqmUklJqJZWUUmohlZRKSSmk1EoppaRUQkmppVJaSi21lEpJqbRUUkmllJRKSSmlUkpLKaUS"
    "SkqppZRaSSmFklJKKZWSUksltVRKCiWllFJJqbSUUksplZJSAQBABw4AAAFGVFqInWZceQSOKGSYgAIAAEAAQIAJIDBAUDAK"
    "QYAwAgEAAAAAwAAAHwAARwEQEdGcwQFCgsICQ4PDAwAAAAAAAAAAAAAAgE9nZ1MABGAJAAAAAAAAAQAAAAIAAACnQwgFCxIO"
    "Dg8PDxAQDhIdtuCQMFYJAPRZaQBAZJGRRXUFwqCZs1MJAHRLAQAApg6+oJltVQIASgEAAKKLAMKgmbNTCQB0SgEAAKrrG8Kg"
    "mbNTCQD0oxwAALjcAsKgmbNTCQDW3wcAAO97AcKgmbNTCQDWj/IAAODtKwHCoJmzUwkA9C4lAAC4v78EvqCZbVUCAEoJAADy"
    "KhO+m5nfeQkAvJQAgD2yq6r6PRKi2Rd5nJFGaMBO4eLt2zsXEN2+M0v+7S327S16Cw==")

write_all({
    "mpeg_l3": mpeg_frames(12),
    "mpeg_l2": mpeg_frames(8, second=0xFD, third=0x80),
    "mpeg_l1": mpeg_frames(8, second=0xFF, third=0x40),
    "mpeg_v25": mpeg_frames(8, second=0xE3, third=0x40),
    "mpeg_id3": id3v2(64) + mpeg_frames(8),
    "mpeg_id3_claims_200mb": id3v2(4000, claimed=200 * 1024 * 1024),
    "mpeg_xing_lies_big": xing_mpeg(8, 0xFFFFFFFF),
    "mpeg_xing_lies_small": xing_mpeg(8, 1),
    "wav_pcm16": wav(),
    "wav_pcm8_mono": wav(channels=1, bits=8, rate=8000),
    "wav_float": wav(bits=32, fmt=3, frames=500),
    "wav_claims_ffffffff": wav(data_claim=0xFFFFFFFF),
    "wav_65535_channels": wav(channels=65535, frames=1),
    "wav_4ghz": wav(rate=4000000000 & 0xFFFFFFFF, frames=100),
    "wav_6_channels": wav(channels=6, frames=400),
    "ogg": OGG,
    "ogg_cut": OGG[: len(OGG) * 2 // 3],
    "flac": FLAC,
    "flac_cut": FLAC[: len(FLAC) * 2 // 3],
    "flac_header_only": FLAC[:42],
    "ogg_flac": OGG_FLAC,
    "opus": OPUS,
    "opus_cut": OPUS[: len(OPUS) * 2 // 3],
    "aac": AAC_ADTS,
    "aac_cut": AAC_ADTS[: len(AAC_ADTS) * 2 // 3],
    "aac_id3": id3v2(64) + AAC_ADTS,
    "m4a": M4A,
    "m4a_cut": M4A[: len(M4A) * 2 // 3],
    "m4a_alac": M4A_ALAC,
    "mod": mod(),
    "mod_loops_for_ever": mod(jump_back=True),
    "s3m": s3m(),
    "empty": b"",
})
