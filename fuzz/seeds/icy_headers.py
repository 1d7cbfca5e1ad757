"""Seeds for fuzz_icy_headers: server header blocks, one line per LF."""

from seedlib import write_all

ICECAST = (
    "HTTP/1.1 200 OK\r\nServer: Icecast 2.4.4\r\nContent-Type: audio/mpeg\r\n"
    "icy-br:128\r\nicy-genre:Jazz\r\nicy-name:Jazz FM\r\nicy-url:http://jazz.example\r\n"
    "icy-metaint:16000\r\n\r\n"
)
SHOUTCAST = (
    "ICY 200 OK\r\nicy-notice1:<BR>This stream requires Winamp<BR>\r\n"
    "icy-name:Radio One\r\nicy-genre:Pop\r\nicy-url:http://r1.example\r\n"
    "content-type:audio/aacp\r\nicy-pub:1\r\nicy-metaint:8192\r\nicy-br:64,64\r\n\r\n"
)
REDIRECT = (
    "HTTP/1.1 302 Found\r\nLocation: /live\r\nContent-Length: 0\r\n\r\n"
    "HTTP/1.0 200 OK\r\nContent-Type: application/ogg; charset=x\r\nicy-name:After\r\n\r\n"
)
ODD = (
    "ICY 200 OK\r\n\0\r\nicy-name:Behind a NUL line\r\nICY-METAINT: 00042 \r\n"
    "icy-metaint:-1\r\nicy-metaint:99999999999999999999\r\nContent-Length: -1\r\n\r\n"
)
FTP = "220 Ready\r\n331 Password\r\n230 In\r\n"

write_all({
    "icecast": ICECAST.encode(),
    "shoutcast": SHOUTCAST.encode(),
    "redirect": REDIRECT.encode(),
    "odd": ODD.encode("latin-1"),
    "ftp": FTP.encode(),
    "bare_lf": ICECAST.replace("\r\n", "\n").encode(),
})
