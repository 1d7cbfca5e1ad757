"""An ICY station over TLS on 127.0.0.1 for the network tests.

Usage: tls_station.py CERT KEY AUDIOFILE TITLE. Answers every request with
"ICY 200 OK", a metadata block carrying TITLE every 8192 bytes and the audio
file once. Prints its port on the first line, then serves until terminated.
"""
import socket
import ssl
import sys
import threading

METAINT = 8192


def stream(audio, title):
    text = ("StreamTitle='%s';" % title).encode()
    blocks = (len(text) + 15) // 16
    meta = bytes([blocks]) + text.ljust(blocks * 16, b"\0")
    out = bytearray()
    for pos in range(0, len(audio), METAINT):
        piece = audio[pos:pos + METAINT]
        out += piece
        if len(piece) == METAINT:
            out += meta
    return bytes(out)


def serve(conn, body):
    try:
        request = b""
        while b"\r\n\r\n" not in request:
            data = conn.recv(4096)
            if not data:
                return
            request += data
        conn.sendall(b"ICY 200 OK\r\nicy-name:Secure Station\r\nContent-Type: audio/mpeg\r\n"
                     b"icy-metaint:%d\r\n\r\n" % METAINT)
        conn.sendall(body)
    except (OSError, ssl.SSLError):
        pass
    finally:
        conn.close()


def main():
    cert, key, audio_path, title = sys.argv[1:5]
    with open(audio_path, "rb") as f:
        body = stream(f.read(), title)
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(cert, key)
    listener = socket.socket()
    listener.bind(("127.0.0.1", 0))
    listener.listen(8)
    print(listener.getsockname()[1], flush=True)
    while True:
        raw, _ = listener.accept()
        try:
            conn = context.wrap_socket(raw, server_side=True)
        except (OSError, ssl.SSLError):
            raw.close()
            continue
        threading.Thread(target=serve, args=(conn, body), daemon=True).start()


if __name__ == "__main__":
    main()
