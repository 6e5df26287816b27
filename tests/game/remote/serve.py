#!/usr/bin/env python3
"""The remote test server: good and broken documents and pictures on
127.0.0.1, on a port the system picks (printed first, on its own line)."""
import http.server
import json
import socketserver
import struct
import sys
import time
import zlib


def png(w, h, rgb=(200, 60, 40)):
    raw = b"".join(b"\x00" + bytes(rgb) * w for _ in range(h))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xffffffff)

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


GOOD_PNG = png(4, 3)
APPS = {"responseCode": "1", "arrlstOurApps": [
    {"title": "Rally_One", "desc": "Dirt<br/>roads", "img_url": "", "redirect_url":
     "https://play.google.com/store/apps/details?id=com.valtrik.rally"},
    {"title": "Brimhollow", "desc": "us", "img_url": "", "redirect_url":
     "https://play.google.com/store/apps/details?id=com.valtrik.brimhollow"},
    {"title": "Keep", "desc": "keep", "img_url": "", "redirect_url":
     "https://play.google.com/store/apps/details?id=com.valtrik.brimhollow&hl=en"},
]}

DOCS = {
    "/good/version.json": (200, b'{"vCode": "5"}'),
    "/same/version.json": (200, b'{"vCode": "4"}'),
    "/malformed/version.json": (200, b'{"vCode": "5"'),
    "/nonobject/version.json": (200, b'["5"]'),
    "/missing/version.json": (200, b'{"code": "5"}'),
    "/badvcode/version.json": (200, b'{"vCode": "5x"}'),
    "/numvcode/version.json": (200, b'{"vCode": 5}'),
    "/huge/version.json": (200, b'{"vCode": "5", "pad": "' + b"x" * (300 * 1024) + b'"}'),
    "/notfound/version.json": (404, b"not here"),
    "/broken/version.json": (500, b"boom"),
    "/img/good.png": (200, GOOD_PNG),
    "/img/truncated.png": (200, GOOD_PNG[:30]),
    "/img/text.png": (200, b"<html>not a picture</html>"),
    "/img/wide.png": (200, png(2000, 1)),
    "/img/huge.png": (200, png(8, 8) + b"\x00" * (3 * 1024 * 1024)),
}


class Handler(http.server.BaseHTTPRequestHandler):
    def log_message(self, *args):
        pass

    def send(self, status, body, headers=()):
        self.send_response(status)
        for k, v in headers:
            self.send_header(k, v)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def do_GET(self):
        path = self.path
        base = self.headers.get("Host", "")
        if path.startswith("/slow/"):
            time.sleep(4)
            return self.send(200, b'{"vCode": "5"}')
        if path.endswith("/ourapps.json"):
            apps = json.loads(json.dumps(APPS))
            for i, a in enumerate(apps["arrlstOurApps"]):
                a["img_url"] = "http://%s/img/%s" % (base, ["good.png", "text.png", "truncated.png"][i])
            if path.startswith("/nocode/"):
                del apps["responseCode"]
            return self.send(200, json.dumps(apps).encode())
        if path.startswith("/loop/"):  # redirects forever
            n = int(path.split("/")[2] or 0)
            return self.send(302, b"", [("Location", "/loop/%d/version.json" % (n + 1))])
        if path.startswith("/foreign/"):
            return self.send(302, b"", [("Location", "file:///etc/passwd")])
        if path.endswith("/privacy.html"):
            if self.headers.get("privacy") != "Custom Header":
                return self.send(400, b"missing header")
            return self.send(200, b"<html><body>Privacy</body></html>")
        status, body = DOCS.get(path, (404, b"no such document"))
        self.send(status, body)


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True


def main():
    server = Server(("127.0.0.1", 0), Handler)
    print(server.server_address[1], flush=True)
    # The test closes our stdin when it is done; a lost parent ends us too.
    import threading
    threading.Thread(target=server.serve_forever, daemon=True).start()
    sys.stdin.read()
    server.shutdown()


if __name__ == "__main__":
    main()
