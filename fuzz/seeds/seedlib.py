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


# The same sine by ffmpeg's own encoders (-fflags +bitexact, no metadata):
# AAC in ADTS at 16 kbit/s, AAC in MP4 (.m4a, index first) at 16 kbit/s,
# and ALAC in MP4.
AAC_ADTS = base64.b64decode(
    "//FsQC2//AEkU6105HFX4N7/T9eFySpzIk789xJJJJB696z69679S9d9a9d+peu/UvqPdXavdXaveXav7b9r/G/q/5v6ttYr"
    "i2K4tmHNWYc1aN0ds3Y3NvZXVPZXeOLaN1txryV3Dl7MPF3VP2KZRx1uzO4+j8a+/KbXBq3TVO2V7j1rtvVui7VruVY3HWG5"
    "ZTr2Nx2NsVxsVxsVxrVZrVZrVhuVZrVZrVZjqzWqzWqzWo2mfX59fn1U+qn1+fX59flL8SUSUSUSUSUSUSUSUSUSUSUSUSUS"
    "USUSUSUSUSUSUSUSUSUS5JKJKJKcFOCnBUsssssv+X/L/l/y/5f8ssssssssssssssssssssssssssssssssssssssssssss"
    "ssssssssssssssssssssssssssssssssssssssssssqNGBmQMyBgaMDAwMDAwMDAwMDAwMDAwMDAwMDAwMDAwMDAwMDAwMDA"
    "wMDAwPj/8WxAJ7/8AQie2jFRlmMxKirMZiWE2Y4LCX6Z/+H/f71rrWpepf9P2/9P/n76LvWpN/t9v/w/9/xol6vin9f0/8f+"
    "f40S71qBqKcx4i+/fNfeooooooooo2bGzZsjssbOyJsqWARf1zMvzke0b2lPYDYHQHcQ9/Dx79/04nbkbtjn1mvmbeot4k+Z"
    "VsTyoM8sLlZC0UdFH6nooMadVFFAnVRRR0A06lUUULWsxp2gZsGy1ikSMdC9LC+1t9kco89cY9Pec+3S9RJ8UnVJ6SHqQ9bx"
    "3/Gfxmq0LOCxgy6GrkamVTkWeCxlXWQdt9p101tPPPPPPPPPPPOpU888885551TzzqClHnnE51TzqUJ51KOIdk5zqI337QpV"
    "T/jlYVHTI2XjvZKWxpXNJFJEXy5uaeeHmnE5KPO/xKd5x//xbEAon/wBDJ+xonJITZalwKvVGZK7ETP03/9P+fvxrrjUvV7/"
    "7V//b/+fM464u9Xfz/Tx/2/97AH/f/tv18WAuDDrw82HgTOws+t8XxtqtqLgyyokbNkjcpJzbyqBrwMqWUGBgYGBjYMDAwMD"
    "IgYk4MiNm0UvNOqf5bJlRRQirjMg+WFBIJCgN6kBchWB3T6Vs3rqyd3CwoKSeFXGXqKoKjq1JwTSlSVJUkUUURRFEUUUUURR"
    "RRRRRRRRRRIyxRRRIiii+XyiEUURRIRFq1VVrq1VVgNSsHgJtWZCRDd4cnb4LU4bQFzRJ4jyzWbeZP3Gs/M7Ztmnx8ywJY8Z"
    "oKrG6Pk2b5Nm+TWPCKO/bv279u/bv2ksnxglwvA4bt3h2q4rAth829bwpe5wTk5sDQ2eCDRQaKhihihiSokqJKiSoqdDgP/x"
    "bEABn/wBGIG0cA=="
)

M4A = base64.b64decode(
    "AAAAHGZ0eXBNNEEgAAACAE00QSBpc29taXNvMgAAAuZtb292AAAAbG12aGQAAAAAAAAAAAAAAAAAAAPoAAABLAABAAABAAAA"
    "AAAAAAAAAAAAAQAAAAAAAAAAAAAAAAAAAAEAAAAAAAAAAAAAAAAAAEAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAC"
    "AAACNXRyYWsAAABcdGtoZAAAAAMAAAAAAAAAAAAAAAEAAAAAAAABLAAAAAAAAAAAAAAAAQEAAAAAAQAAAAAAAAAAAAAAAAAA"
    "AAEAAAAAAAAAAAAAAAAAAEAAAAAAAAAAAAAAAAAAACRlZHRzAAAAHGVsc3QAAAAAAAAAAQAAASwAAAQAAAEAAAAAAa1tZGlh"
    "AAAAIG1kaGQAAAAAAAAAAAAAAAAAAB9AAAANYFXEAAAAAAAtaGRscgAAAAAAAAAAc291bgAAAAAAAAAAAAAAAFNvdW5kSGFu"
    "ZGxlcgAAAAFYbWluZgAAABBzbWhkAAAAAAAAAAAAAAAkZGluZgAAABxkcmVmAAAAAAAAAAEAAAAMdXJsIAAAAAEAAAEcc3Ri"
    "bAAAAGpzdHNkAAAAAAAAAAEAAABabXA0YQAAAAAAAAABAAAAAAAAAAAAAgAQAAAAAB9AAAAAAAA2ZXNkcwAAAAADgICAJQAB"
    "AASAgIAXQBUAAAAAAEhIAABISAWAgIAFFYhW5QAGgICAAQIAAAAgc3R0cwAAAAAAAAACAAAAAwAABAAAAAABAAABYAAAABxz"
    "dHNjAAAAAAAAAAEAAAABAAAABAAAAAEAAAAkc3RzegAAAAAAAAAAAAAABAAAAWYAAAE2AAABPQAAAAUAAAAUc3RjbwAAAAAA"
    "AAABAAADEgAAABpzZ3BkAQAAAHJvbGwAAAACAAAAAf//AAAAHHNiZ3AAAAAAcm9sbAAAAAEAAAAEAAAAAQAAAD11ZHRhAAAA"
    "NW1ldGEAAAAAAAAAIWhkbHIAAAAAAAAAAG1kaXJhcHBsAAAAAAAAAAAAAAAACGlsc3QAAAAIZnJlZQAAA+ZtZGF0ASRTrXTk"
    "cVfg3v9P14XJKnMiTvz3EkkkkHr3rPr3rv1L131r136l679S+o91dq91dq95dq/tv2v8b+r/m/q21iuLYri2Yc1ZhzVo3R2z"
    "djc29ldU9ld44to3W3GvJXcOXsw8XdU/YplHHW7M7j6Pxr78ptcGrdNU7ZXuPWu29W6LtWu5VjcdYbllOvY3HY2xXGxXGxXG"
    "tVmtVmtWG5VmtVmtVmOrNarNarNajaZ9fn1+fVT6qfX59fn1+UvxJRJRJRJRJRJRJRJRJRJRJRJRJRJRJRJRJRJRJRJRJRJR"
    "JRLkkokokpwU4KcFSyyyyy/5f8v+X/L/l/yyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyy"
    "yyyyyyyyyyyyyyyyyyyyyyyyyo0YGZAzIGBowMDAwMDAwMDAwMDAwMDAwMDAwMDAwMDAwMDAwMDAwMDAwMDA+AEIntoxUZZj"
    "MSoqzGYlhNmOCwl+mf/h/3+9a61qXqX/T9v/T/5++i71qTf7fb/8P/f8aJer4p/X9P/H/n+NEu9againMeIvv3zX3qKKKKKK"
    "KKNmxs2bI7LGzsibKlgEX9czL85HtG9pT2A2B0B3EPfw8e/f9OJ25G7Y59Zr5m3qLeJPmVbE8qDPLC5WQtFHRR+p6KDGnVRR"
    "QJ1UUUdANOpVFFC1rMadoGbBstYpEjHQvSwvtbfZHKPPXGPT3nPt0vUSfFJ1Sekh6kPW8d/xn8ZqtCzgsYMuhq5GplU5Fngs"
    "ZV1kHbfaddNbTzzzzzzzzzzzqVPPPPPOeedU886gpR55xOdU86lCedSjiHZOc6iN9+0KVU/45WFR0yNl472SlsaVzSRSRF8u"
    "bmnnh5pxOSjzv8SneccBDJ+xonJITZalwKvVGZK7ETP03/9P+fvxrrjUvV7/7V//b/+fM464u9Xfz/Tx/2/97AH/f/tv18WA"
    "uDDrw82HgTOws+t8XxtqtqLgyyokbNkjcpJzbyqBrwMqWUGBgYGBjYMDAwMDIgYk4MiNm0UvNOqf5bJlRRQirjMg+WFBIJCg"
    "N6kBchWB3T6Vs3rqyd3CwoKSeFXGXqKoKjq1JwTSlSVJUkUUURRFEUUUUURRRRRRRRRRRRIyxRRRIiii+XyiEUURRIRFq1VV"
    "rq1VVgNSsHgJtWZCRDd4cnb4LU4bQFzRJ4jyzWbeZP3Gs/M7Ztmnx8ywJY8ZoKrG6Pk2b5Nm+TWPCKO/bv279u/bv2ksnxgl"
    "wvA4bt3h2q4rAth829bwpe5wTk5sDQ2eCDRQaKhihihiSokqJKiSoqdDgAEYgbRw"
)

M4A_ALAC = base64.b64decode(
    "AAAAHGZ0eXBNNEEgAAACAE00QSBpc29taXNvMgAAAAhmcmVlAAAJ9W1kYXQAABAAABLAAAANDAFX/w3/vgBGAE//yf8Eqv+T"
    "B3/J3j9/fgpA553x0ikvcRBLufAKinQjlNGQgUd7f3vEwWgdLw1zOEIdgpClmS9AH+2iOaIOGZKB6iDxbQCoWRQ6FBUWA14V"
    "TKREdlipWvHojMVPlZ3ostsCwClM9jWdUDLI5GSUONRSECmjFVySUtd36qiac+nwEqLTWLMaMVaBxqSgB6JLVtSC+B0Wo+O4"
    "Pyb8ugi8eVzBHLA5NI25bVfIcH5mEuogPhzOUJ5oLMjl3HaL4bfehh8KHhF4ZyBXRDasbL4Paet4P5JsMx2seGcMT0AmvUyd"
    "ltPU8T8g7HYPFJC+GK6Ifcv4kxQGs6QyoKOcxXV6v4Xe+SgTAAfdFrtPouLwAKFCsaZyxHMBZcxtjF0a0I7F2qf6ew8pudGm"
    "lhXQgsn0Z0Wi5TF4oQB50Pw8TzwuvNyuBvvXz3R3A5D19cXxBPOCa0YS0eI9nxPv5DLDILm+6i4nkGMBepHSBLJjMyCjl8J0"
    "ut+L4jzkEag0lEFsyQyYAkgPhTOUJ5oLNiNUWriWfGYUKaIvC/oFdAHoRyD72Y9/wvr8oCb1DAvih+aF16ORtt16vh/lnw3D"
    "ZJQRvy+iE2IgYlowvC+p4vE3svN9ZlBuIVxLVOSjimVIZUHGkXPO6f4Pf+ehDgIlow1lSmjETQ3Vl7cvnBeGBGxzsxkymZCU"
    "gqgxm79Zv/i6hgaqWpLDlNGKsFExZ7X03EfIvJsFSKsphSWdCWAsWkoAuiS1LEYvhem1nxW88e/L4D/n9P8PQsYgTABiCeay"
    "o7NiJwzuS9uZ0g+9GFSEESyZTNhKIFSYza+w3vw9M4NW789kyGVDVxiQs9n6rhvkXE0DqFeSw5jQhK4GXzmJ9txXvJBMTsOn"
    "Ozigpk2UQ4TEY8vlheSABBqu899n0Vw4NsnfM6f4vhvOQZuDS0YWyZLNg5sbC8JjPqs4rk2I+irfK7z5Cd2xgDSObxbQKVl0"
    "WiZCGGYtjy2dCViaUs9r6bhNKdTQQTFpTAMakNXBSaSgCcR67kMRfS051uX+ziRcknCQvGlc0XzgeVROuc1HxnC+dgAAW35P"
    "T/D0LIIc+DIoii2PIZ0JPEVPC5/4XiMsjENIxRySxpTPhqglLX+59Vv/i3U8EJdaWw5LQirASRz2L9txnwcomp2GTncxgOxr"
    "KKbKCceTyw3JABAZSQLZcZlw0wlb8vpfh+G9Bh60WQiDGVJZ0VSCdWTsSuYD4YIhJOS2XOaMNSDqLEbv2G/+JqnBCtZlMea0"
    "IiwTS1nsfScF8a9ngVEpTGHKaMdbNIQjKmc4PyQWRbQvSar47hfJvQGEMyZfKEc4FjyTrntN8FuPOw1rA5S39jGR16apGu2Q"
    "pNCFwi8xDLPHhtj8TzG8iRLoTNiGzbCsfBIWc8Nt/h5td2syNc5BNSkBU2nQWw5AdofkaxX5UJNpGtCNGirnBdlCdLsfk6Ji"
    "D6vAopLHMyQzoyaSued1vxfEY9Bm4NEogxlSmhDTQ3Wk7U/qCeKCuLeCNZMxoQVAHT7jM/B8J6yNRklFMTGPLZ8RYJpaz2Pp"
    "uI+PczIKk15jBlNGKtBIs9QBOE9Rx2Iup6Y63L/Ww4ySTJMXky+SG5gPKpHHOaT4bg/PwUFIFYcrkCOcCzYjUHLYdmRmJDoC"
    "bgrjiOcF042dxO69jvvjK96TrnBvHGdELr08vcbT0fA+QfD0JklxvCE88FsQg5HPg+D9XyOPvZ2X7DMfZQkrSDdKSjimVJZs"
    "FJI3/O6n4nhPOQhuDS0UOw4zQiJgmp4fP/B8F6iMQsdEH5rKltCIpBE5it36bZ/AZzYYp25rGltCErE0pZ7P0HBfJvJoGR6s"
    "phSWdDWgkKcnAucR2bscvies1nxnB+VfAcEVkzeYK5oLLnH3Oaj4zg/OwdvDCsGNyBXOAADl3HaL4jh/WxWDDBGDP5IjmAAb"
    "atZksaSz46yNTWE3/ruI+TcTIdPrS2NLZ8JXByuixvsuE99JpidiU92sc3aIGCSdExOPJ5gjkgcmqheq1Xw3C47BWcGD4s7n"
    "CuaBy5jbFrQxpyGFClicAnihucE0IF67HYkppRlMMpMhwXst/8XYOjFCvIYcpoRFcilLXc+k4L5OBHAhIsSl4Q0pC2cRBGTJ"
    "5YflAcW6ies1nxnB+XgFsDsLv3MZIXY3NNXXMaT4ih43B3EMD4czkhuYF0IrUFrIpnRWHCmiLwriiugBzopVv8p7fg/Z5zLk"
    "xXvy+MN6ITWoY+43nqeD010NQuSUFcMZ0AOtEDEtCF4f1vE4W7mZfrMx9lETNKNUYyONZ0xnQUwdf87r/keIx6FOgiIRBbIj"
    "MuAAPW8TnffcJ6yIPw2UfmMmU0IimHU2M3PquE+RbzgSq2pbGlM2Erk0xc7n029+HczYKkVpjBktCMuHEEXlTOgJ5AE9GTXT"
    "48hk1j9ggFxp/QE8oEkBehLXhbRjL4KMKxJf1iueByoxt+noPiOJ9XlMOYFuC+QK6ATUk6HD7b2PC/JNxmO1TYrhi+kE1Igt"
    "pch7vgezjsoMAnmRO/I6IfYiByehB8H6vj8Tczsv12a+4iZakHp0dJHs6SzYiWTueb1vx/EY5CHQRDoIplymbCUAvTmbEvnh"
    "uMAFKuCzHwXD+phIQ5tnhXEFdINpxSDc5j3/E+3j8kLA3qRnGFc0Jt2sXVbTz/A09+NQeEkuxlmlUTCHMCBn6BZ9GiJzMg9Z"
    "CdPq/i6NjkIaAkSSzmbJZ0ZOGd6TuTeeF4QMVHOyWTKZkHPj1PB5/4XhvVZeJk5RySxZzUhKISj2GP91xntIxHzEU7IYwpDP"
    "hqoiP02T9txHwcsmpyGLPYxQQhhdBMlBWVM54rmAsewg+o1Xw3B+dgrSGE4cvmjOgCyo5ty2k+I4X0sPfRYThTOQI54TRhaf"
    "J773O++IbEMdsHBfGE8wDqS8rfbr0+6+KbjMVmlRHEHdIJrRhDS472vE/CSOYHAjP91FxHGLYNupLTRTKjsuElFsF0ut+P47"
    "z0CYgUlHEsaMzYSaM687Zl9ALwwNZ9NW+V3XxUzsS4Ele8iWeUjLIlCR0MOyDJjsyIrjE1e7f1HCaU3mwgsKzGNLaERVER+g"
    "xfsuE95JJidilB2cSFsqudsExOXN54rlgBAktHEsqMy4SWSued1fxPCecxNiPHQhbKjMyMpBulJ1ZfRD8QENjnpTFltOGohK"
    "vgZ34PhvYZ3NE5DvCmHIaEVWJJq32PnN/8q+mAhLsSmFNacNYAyqCWB5pLXtSTOJ6zYfGcH5eBsICC6nY6RPsUgjUGiSSSx4"
    "7MhZ0XJ85mPqoqXyrMzSVPjdV7mUjDyNX2wrmqWLaIIrArVbkqDBUoQVZ/btfZs36Hw7et1r/57kLONz6F2lsngAAAKGbW9v"
    "dgAAAGxtdmhkAAAAAAAAAAAAAAAAAAAD6AAAASwAAQAAAQAAAAAAAAAAAAAAAAEAAAAAAAAAAAAAAAAAAAABAAAAAAAAAAAA"
    "AAAAAABAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAgAAAdV0cmFrAAAAXHRraGQAAAADAAAAAAAAAAAAAAABAAAA"
    "AAAAASwAAAAAAAAAAAAAAAEBAAAAAAEAAAAAAAAAAAAAAAAAAAABAAAAAAAAAAAAAAAAAABAAAAAAAAAAAAAAAAAAAAkZWR0"
    "cwAAABxlbHN0AAAAAAAAAAEAAAEsAAAAAAABAAAAAAFNbWRpYQAAACBtZGhkAAAAAAAAAAAAAAAAAAAfQAAACWBVxAAAAAAA"
    "LWhkbHIAAAAAAAAAAHNvdW4AAAAAAAAAAAAAAABTb3VuZEhhbmRsZXIAAAAA+G1pbmYAAAAQc21oZAAAAAAAAAAAAAAAJGRp"
    "bmYAAAAcZHJlZgAAAAAAAAABAAAADHVybCAAAAABAAAAvHN0YmwAAABYc3RzZAAAAAAAAAABAAAASGFsYWMAAAAAAAAAAQAA"
    "AAAAAAAAAAEAEAAAAAAfQAAAAAAAJGFsYWMAAAAAAAAQAAAQKAoOAQAAAAAgBAAB9AAAAB9AAAAAGHN0dHMAAAAAAAAAAQAA"
    "AAEAAAlgAAAAHHN0c2MAAAAAAAAAAQAAAAEAAAABAAAAAQAAABRzdHN6AAAAAAAACe0AAAABAAAAFHN0Y28AAAAAAAAAAQAA"
    "ACwAAAA9dWR0YQAAADVtZXRhAAAAAAAAACFoZGxyAAAAAAAAAABtZGlyYXBwbAAAAAAAAAAAAAAAAAhpbHN0"
)
