"""Shared pieces of the seed scripts: writing a corpus and making small
audio files byte by byte. Standard library only; every output is the same
on every run."""

import base64
import os
import struct
import sys


def out_dir():
    if len(sys.argv) != 2:
        sys.exit("usage: %s OUTDIR" % os.path.basename(sys.argv[0]))
    os.makedirs(sys.argv[1], exist_ok=True)
    return sys.argv[1]


def write_all(seeds):
    """seeds: dict of file name -> bytes."""
    folder = out_dir()
    for name, data in sorted(seeds.items()):
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)


def mpeg_frames(count, second=0xFB, third=0x90, fourth=0x64):
    """MPEG audio frames with empty side information (silence). The default
    header is MPEG-1 layer III, 128 kbit/s, 44100 Hz."""
    version = (second >> 3) & 3
    layer = (second >> 1) & 3
    rate_index = (third >> 2) & 3
    bitrate_index = (third >> 4) & 15
    padding = (third >> 1) & 1
    v1 = version == 3
    rates = [44100, 48000, 32000]
    rate = rates[rate_index] // (1 if v1 else 2 if version == 2 else 4)
    tables = [
        [0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448],
        [0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384],
        [0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320],
        [0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256],
        [0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160],
    ]
    table = (3 - layer) if v1 else (3 if layer == 3 else 4)
    bps = tables[table][bitrate_index] * 1000
    if layer == 3:
        size = (12 * bps // rate + padding) * 4
    else:
        size = (72 if (layer == 1 and not v1) else 144) * bps // rate + padding
    frame = bytes([0xFF, second, third, fourth]) + bytes(size - 4)
    return frame * count


def xing_mpeg(count, claimed_frames):
    """MPEG-1 layer III frames whose first frame is a Xing header claiming
    `claimed_frames` frames."""
    frame = bytearray(mpeg_frames(1))
    frame[36:44] = b"Xing" + struct.pack(">I", 1)
    frame[44:48] = struct.pack(">I", claimed_frames & 0xFFFFFFFF)
    return bytes(frame) + mpeg_frames(count - 1)


def id3v2(body_size, claimed=None):
    claimed = body_size if claimed is None else claimed
    syncsafe = bytes([(claimed >> 21) & 0x7F, (claimed >> 14) & 0x7F, (claimed >> 7) & 0x7F, claimed & 0x7F])
    return b"ID3\x03\x00\x00" + syncsafe + bytes(body_size)


def wav(channels=2, rate=44100, bits=16, frames=2205, fmt=1, data_claim=None):
    block = (channels * bits // 8) & 0xFFFF
    data = bytes((i * 37) & 0xFF for i in range(frames * block))
    fmt_chunk = struct.pack("<HHIIHH", fmt, channels, rate, (rate * block) & 0xFFFFFFFF, block, bits)
    claim = len(data) if data_claim is None else data_claim
    body = b"WAVE" + b"fmt " + struct.pack("<I", 16) + fmt_chunk + b"data" + struct.pack("<I", claim) + data
    return b"RIFF" + struct.pack("<I", 4 + len(body) - 4) + body


def mod(rows=8, orders=1, jump_back=False):
    """A four-channel M.K. module with one square-wave sample. `jump_back`
    ends its pattern with a jump to order 0: a song that loops for ever."""
    out = bytearray(b"tonaro seed".ljust(20, b"\0"))
    for sample in range(31):
        out += (b"square" if sample == 0 else b"").ljust(22, b"\0")
        words = 32 if sample == 0 else 0
        out += bytes([words >> 8, words & 0xFF, 0, 64 if sample == 0 else 0])
        out += bytes([0, 0, 0, words if sample == 0 else 1])
    out += bytes([orders, 127]) + bytes(128)
    out += b"M.K."
    for row in range(64):
        for channel in range(4):
            if row == 0 and channel == 0:
                out += bytes([0x01, 0xAC, 0x10, 0x00])
            elif row == rows - 1 and channel == 1:
                out += bytes([0, 0, 0x0B, 0x00]) if jump_back else bytes([0, 0, 0x0D, 0x00])
            else:
                out += bytes(4)
    out += bytes([0x60] * 32 + [0xA0] * 32)
    return bytes(out)


def s3m():
    """A minimal S3M: one empty pattern, no instruments."""
    head = bytearray(b"tonaro seed".ljust(28, b"\0"))
    head += bytes([0x1A, 16, 0, 0])
    head += struct.pack("<HHHHHH", 2, 0, 1, 0, 0x1320, 2)  # orders, instruments, patterns, flags, version, format
    head += b"SCRM"
    head += bytes([64, 6, 125, 0xB0, 0, 0]) + bytes(8) + struct.pack("<H", 0)
    head += bytes([0, 1, 8, 9] + [255] * 28)  # channel settings
    head += bytes([0, 255])  # order list
    pattern_at = (len(head) + 2 + 15) // 16
    head += struct.pack("<H", pattern_at)
    head += bytes(pattern_at * 16 - len(head))
    rows = bytes([0] * 64)  # 64 empty rows
    head += struct.pack("<H", len(rows) + 2) + rows
    return bytes(head)


# 0.3 s of a 440 Hz sine at half scale, 8000 Hz mono, encoded once by the
# reference encoders: flac -8 --no-padding --no-seektable (FLAC), the same
# with --ogg --serial-number=1 (FLAC in Ogg), opusenc --bitrate 8 --serial 1.

FLAC = base64.b64decode(
    "ZkxhQwAAACIQABAAAAPtAAPtAfQA8AAACWAlrNqrfRQp687ZjTrqDNK/hAAAKCAAAAByZWZlcmVuY2UgbGliRkxBQyAxLjQu"
    "MiAyMDIyMTAyMgAAAAD/+HQIAAlfskICUxVOtTw+AArAAAAOwCWHIfxgEs9G8zFMkObcsqiD604rNCLDjS6VW5VuVb1OpLpU"
    "61GVJkR4UGJGhyoESFIiyI8aHAgwociPIgxokCJAiQBp2TSRISRROp2soRJFFWyeWkUFilrkaphIoRMEaxmjWRJEhaJk9atE"
    "UImKr/opESFFXI5aihESiXWN5KQsKKSNXWJYShFVadSKKETFiMjWmLEhIotafQ2KCiKRU6a6KFgpLXV0kLIi0I6aeWRIkUV2"
    "jE5CWIURauadFIUQpF3fLRIoSSrp0sUSFIq9GI0khEkgjCOp1IsKRRVey5FIJEWutGrIkkJRWn66JIhRFy1+uCoSItJ31IsS"
    "KQuu5MiiFiWXztZLCiIh1aaa8JhYKFlrI7SkiKFC+u6hJEkKq65ZFEJiWIjU6kkKQWldemWKEkha0+6SJISUkZOsmKQSkRHC"
    "n1JEkFlKaZGTCYkSQmsnoxGSFQKLJNf4mkJIiSpljsi0UJIpa7spIUJJVTlyLEhaKratJIWFErk9YrEkJJErua1khQkojKcu"
    "UFEkKr76SQlELWnTRMRYSKQvI1OiwsSJK0ZGtaREiLKunJiwsiJROu6SIUhJLJ6PKkQsSiq2ukURELSuvqJIUJQmnJ2WSRCi"
    "Lld9IkSFEq53UJIkRMr5lqRIki0nNGlFChQh1X2rRJCRImpp5aJQkkL068qESSFV3dEoRSFobpyZFEQlFaadrSIoiROu2iZF"
    "CJJcunKRJCyWTG2mkiRIol3a5IkSJKpr1SKEUStPq5IUJEWXULTKRQkildaaRYSRJVdcsiUJKVblxYoJElk7uGihIkSVOTy4"
    "kkRUrX8pEiKKLnNNJJBMSWvppIcRQoia7a4ooRJIvk9cigsSLLqaaRRIiirrssUIkkKq66KFCUUq3LWRISKLU010UIoRalxq"
    "5FFCCiZa0ZNFEkLQp1usUhREpW1askJJFWT06JYSgoS1zkaJkKEUUWxH0pIUhKWuZMpFBQtF3I0sWJIUsVOyZZEhQlE6mtYo"
    "RIopTXyaIqCSlqadIkiRJJw2ZckSJElpr6ikQpFV38sSgpErTnK0SQiha1wupFEhZKu7lkhKEVZNOlEkRJZLddIoiIi5TIah"
    "4oRJFFrtlyRIkSWtNGJpEiRKEcjWmSJILJcnaYjELCKJK07tSRCkSrTTWsSQkirXOlIkiiVkdroUIUgsI1ddFCiKJJp1ZYpA"
    "pEmLaa6RRESUppzLRSEsUkEEUMkcEMEMkEUkkU0EkUUcUcEcEEEUFUtkuF+mOWvHfHPHPWOEc1FfHqxuRFpwJxoE4bAhBkD8"
    "DgBCARAC0AAo+oI="
)

OGG_FLAC = base64.b64decode(
    "T2dnUwACAAAAAAAAAAABAAAAAAAAAHCKOvYBM39GTEFDAQAAAmZMYUMAAAAiEAAQAAAD7QAD7QH0APAAAAlgJazaq30UKevO"
    "2Y066gzSv09nZ1MAAAAAAAAAAAAAAQAAAAEAAAA1jFuJASwEAAAoIAAAAHJlZmVyZW5jZSBsaWJGTEFDIDEuNC4yIDIwMjIx"
    "MDIyAAAAAE9nZ1MAAAAAAAAAAAAAAQAAAAIAAACKIHfsARaDAAASAAAAAAAAAAAAAAAAAAAAAAlgT2dnUwAEYAkAAAAAAAAB"
    "AAAAAwAAAA4qcuYE////8P/4dAgACV+yQgJTFU61PD4ACsAAAA7AJYch/GASz0bzMUyQ5tyyqIPrTis0IsONLpVblW5VvU6k"
    "ulTrUZUmRHhQYkaHKgRIUiLIjxocCDChyI8iDGiQIkCJAGnZNJEhJFE6nayhEkUVbJ5aRQWKWuRqmEihEwRrGaNZEkSFomT1"
    "q0RQiYqv+ikRIUVcjlqKERKJdY3kpCwopI1dYlhKEVVp1IooRMWIyNaYsSEii1p9DYoKIpFTprooWCktdXSQsiLQjpp5ZEiR"
    "RXaMTkJYhRFq5p0UhRCkXd8tEihJKunSxRIUir0YjSSESSCMI6nUiwpFFV7LkUgkRa60asiSQlFafrokiFEXLX64KhIi0nfU"
    "ixIpC67kyKIWJZfO1ksKIiHVpprwmFgoWWsjtKSIoUL67qEkSQqrrlkUQmJYiNTqSQpBaV16ZYoSSFrT7pIkhJSRk6yYpBKR"
    "EcKfUkSQWUppkZMJiRJCayejEZIVAosk1/iaQkiJKmWOyLRQkilruykhQklVOXIsSFoqtq0khYUSuT1isSQkkSu5rWSFCSiM"
    "py5QUSQqvvpJCUQtadNExFhIpC8jU6LCxIkrRka1pESIsq6cmLCyIlE67pIhSEksno8qRCxKKra6RREQtK6+okhQlCacnZZJ"
    "EKIuV30iRIUSrndQkiREyvmWpEiSLSc0aUUKFCHVfatEkJEiamnlolCSQvTryoRJIVXd0ShFIWhunJkURCUVpp2tIiiJE67a"
    "JkUIkly6cpEkLJZMbaaSJEiiXdrkiRIkqmvVIoRRK0+rkhQkRZdQtMpFCSKV1ppFhJElV1yyJQkpVuXFigkSWTu4aKEiRJU5"
    "PLiSRFStfykSIoouc00kkExJa+mkhxFCiJrtriihEki+T1yKCxIsupppFEiKKuuyxQiSQqrrooUJRSrctZEhIotTTXRQihFq"
    "XGrkUUIKJlrRk0USQtCnW6xSFESlbVqyQkkVZPTolhKChLXORomQoRRRbEfSkhSEpa5kykUFC0XcjSxYkhSxU7JlkSFCUTqa"
    "1ihEiilNfJoioJKWpp0iSJEknDZlyRIkSWmvqKRCkVXfyxKCkStOcrRJCKFrXC6kUSFkq7uWSEoRVk06USRElkt10iiIiLlM"
    "hqHihEkUWu2XJEiRJa00YmkSJEoRyNaZIkgslydpiMQsIokrTu1JEKRKtNNaxJCSKtc6UiSKJWR2uhQhSCwjV10UKIokmnVl"
    "ikCkSYtprpFERJSmnMtFISxSQQRQyRwQwQyQRSSRTQSRRRxRwRwQQRQVS2S4X6Y5a8d8c8c9Y4RzUV8erG5EWnAnGgThsCEG"
    "QPwOAEIBEALQACj6gg=="
)

OPUS = base64.b64decode(
    "T2dnUwACAAAAAAAAAAABAAAAAAAAAHoOhMEBE09wdXNIZWFkAQE4AUAfAAAAAABPZ2dTAAAAAAAAAAAAAAEAAAABAAAAeW29"
    "awP///5PcHVzVGFncx8AAABsaWJvcHVzIDEuMy4xLCBsaWJvcHVzZW5jIDAuMi4xAgAAACMAAABFTkNPREVSPW9wdXNlbmMg"
    "ZnJvbSBvcHVzLXRvb2xzIDAuMiYAAABFTkNPREVSX09QVElPTlM9LS1zZXJpYWwgMSAtLWJpdHJhdGUgOAAAAAAAAAAAAAAA"
    "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"
    "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"
    "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"
    "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"
    "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"
    "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"
    "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"
    "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"
    "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAE9nZ1MABHg5AAAAAAAAAQAAAAIAAACP"
    "QPwZEBcYDxUSEhUUFBMUDhQXFBoIhHq1C5+MMf0mFvVT8PP1H9iEbZEJ8AivmB2KmC5fbwaGKvQsL6kADYLdgK5f4AinwmL7"
    "MqEj9LSO23GIXAinz0kE+rWl5KRDMkAqCTUoDqMHYwinz0r6/uLJO+t/CuNGqXHpcAinz0r6+mco4wBfTdM4Of7mgAinz0kE"
    "8+5id/H4vFxbiDMnQNdvewinz0r6/uLJGbXlQaWM+hCS8hiACKfPSvr6ZyCfXBQQb/Zh+SsqD4QIp89K+v7iyMh/Ht0loW00"
    "CKQoCKfpsBifeIkAacIeYNethvRLOS0Ip89K+v7iyRm0xJ24gAinwmL7MqElcAviP+PLbqpO+keACKfPSQT6ta0PY4T3ZCBv"
    "BWpAcZFv0HUIp89K+v7iyMaXKLEPHAG+XwpsdgipK0+1Fl0iUU0RqMAm5pV/rGL3K9p5rRVA"
)
