#!/usr/bin/env python3
"""Local HTTP(S) server for the task-action tests.

Binds 127.0.0.1 on a free port (or --port), prints "PORT <n>" and serves
until it is killed or its standard input closes.

  GET  /files/<name>              a file of the root folder
  GET  /redirect/<n>/<name>       302 to /redirect/<n-1>/<name>, at 0 to /files/<name>
  GET  /status/<code>             that status with a short body
  GET  /auth/<token>/<name>       /files/<name> behind basic authentication; token is
                                  the URL-safe base64 of "user:password"
  GET  /slow-header               never answers
  GET  /slow-body/<length>        announces <length> bytes, sends two, then stalls
  GET  /body/<hex>                200 with the bytes given in hex (Content-Length set)
  GET  /nolength/<text>           200 with the text and no Content-Length
  GET  /empty                     200 with an empty body
  GET  /big/<n>                   n bytes
  GET  /held/<name>               /files/<name> once the file "release-<name>" exists in the
                                  root folder (logged before it waits)
  GET  /echo/<any>?<query>        a phonebook directory page with one entry whose name is the
                                  query text as received (still percent-encoded)
  GET  /service.do?<query>        the redirect service, answered as the file "service.json" of the root
                                  says (read at each request; none: 404), a JSON object:
                                    "auth": "user:password"  401 until basic authentication matches
                                    "slow": true              never answers
                                    "status": 302, "location": "<url>"   a redirect (Location sent as given)
                                    "status": <code>          that status with a short body
  POST, PUT /upload/<name>        stores the body as uploads/<name>
  DELETE /upload/<name>           removes uploads/<name>
Every request is appended to requests.log in the root folder as one JSON line
(method, path, headers, body length).
"""
import argparse
import base64
import json
import os
import ssl
import sys
import threading
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from xml.sax.saxutils import escape as xml_escape


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.0"

    def log_message(self, fmt, *args):
        pass

    def record(self, body_length):
        entry = {"method": self.command, "path": self.path,
                 "headers": {k: v for k, v in self.headers.items()}, "length": body_length}
        with LOCK:
            with open(os.path.join(ROOT, "requests.log"), "a") as f:
                f.write(json.dumps(entry) + "\n")

    def send_bytes(self, code, data, length=True):
        self.send_response(code)
        self.send_header("Content-Type", "application/octet-stream")
        if length:
            self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)

    def serve_file(self, name):
        path = os.path.join(ROOT, os.path.basename(name))
        if not os.path.isfile(path):
            self.send_bytes(404, b"not found")
            return
        with open(path, "rb") as f:
            self.send_bytes(200, f.read())

    def demand_auth(self):
        self.send_response(401)
        self.send_header("WWW-Authenticate", 'Basic realm="test"')
        self.send_header("Content-Length", "6")
        self.end_headers()
        self.wfile.write(b"denied")

    def service(self):
        path = os.path.join(ROOT, "service.json")
        if not os.path.isfile(path):
            self.send_bytes(404, b"no service")
            return
        with open(path) as f:
            answer = json.load(f)
        if "auth" in answer:
            expected = "Basic " + base64.b64encode(answer["auth"].encode()).decode()
            if self.headers.get("Authorization") != expected:
                self.demand_auth()
                return
        if answer.get("slow"):
            time.sleep(120)
            return
        status = int(answer.get("status", 404))
        if "location" in answer:
            self.send_response(status)
            self.send_header("Location", answer["location"])
            self.send_header("Content-Length", "0")
            self.end_headers()
        else:
            self.send_bytes(status, b"service body")

    def do_GET(self):
        self.record(0)
        parts = self.path.split("?")[0].strip("/").split("/")
        kind = parts[0]
        if kind == "service.do" and len(parts) == 1:
            self.service()
        elif kind == "files" and len(parts) == 2:
            self.serve_file(parts[1])
        elif kind == "redirect" and len(parts) == 3:
            n = int(parts[1])
            target = "/files/%s" % parts[2] if n <= 0 else "/redirect/%d/%s" % (n - 1, parts[2])
            self.send_response(302)
            self.send_header("Location", target)
            self.send_header("Content-Length", "0")
            self.end_headers()
        elif kind == "status" and len(parts) == 2:
            self.send_bytes(int(parts[1]), b"status body")
        elif kind == "auth" and len(parts) == 3:
            expected = "Basic " + base64.b64encode(base64.urlsafe_b64decode(parts[1])).decode()
            if self.headers.get("Authorization") != expected:
                self.demand_auth()
            else:
                self.serve_file(parts[2])
        elif kind == "slow-header":
            time.sleep(120)
        elif kind == "slow-body" and len(parts) == 2:
            self.send_response(200)
            self.send_header("Content-Length", parts[1])
            self.end_headers()
            self.wfile.write(b"OK")
            self.wfile.flush()
            time.sleep(120)
        elif kind == "body" and len(parts) == 2:
            self.send_bytes(200, bytes.fromhex(parts[1]))
        elif kind == "nolength" and len(parts) == 2:
            self.send_bytes(200, parts[1].encode(), length=False)
        elif kind == "empty":
            self.send_bytes(200, b"")
        elif kind == "big" and len(parts) == 2:
            self.send_bytes(200, b"x" * int(parts[1]))
        elif kind == "held" and len(parts) == 2:
            release = os.path.join(ROOT, "release-" + os.path.basename(parts[1]))
            while not os.path.exists(release):
                time.sleep(0.01)
            self.serve_file(parts[1])
        elif kind == "echo":
            query = self.path.split("?", 1)[1] if "?" in self.path else ""
            page = ("<IPPhoneDirectory><DirectoryEntry><Name>%s</Name><Telephone>1</Telephone>"
                    "</DirectoryEntry></IPPhoneDirectory>" % xml_escape(query))
            self.send_bytes(200, page.encode())
        else:
            self.send_bytes(404, b"not found")

    def read_body(self):
        length = int(self.headers.get("Content-Length", "0"))
        return self.rfile.read(length) if length > 0 else b""

    def store(self):
        body = self.read_body()
        self.record(len(body))
        parts = self.path.strip("/").split("/")
        if len(parts) != 2 or parts[0] != "upload":
            self.send_bytes(404, b"not found")
            return
        folder = os.path.join(ROOT, "uploads")
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, os.path.basename(parts[1])), "wb") as f:
            f.write(body)
        self.send_bytes(200, b"stored")

    do_POST = store
    do_PUT = store

    def do_DELETE(self):
        self.record(len(self.read_body()))
        parts = self.path.strip("/").split("/")
        path = os.path.join(ROOT, "uploads", os.path.basename(parts[-1]))
        if os.path.isfile(path):
            os.remove(path)
            self.send_bytes(200, b"deleted")
        else:
            self.send_bytes(404, b"not found")


def watch_stdin():
    sys.stdin.read()
    os._exit(0)


def main():
    global ROOT
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", required=True)
    parser.add_argument("--cert")
    parser.add_argument("--key")
    parser.add_argument("--port", type=int, default=0)
    args = parser.parse_args()
    ROOT = args.root
    server = ThreadingHTTPServer(("127.0.0.1", args.port), Handler)
    server.daemon_threads = True
    if args.cert:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(args.cert, args.key)
        server.socket = context.wrap_socket(server.socket, server_side=True)
    threading.Thread(target=watch_stdin, daemon=True).start()
    print("PORT %d" % server.server_address[1], flush=True)
    server.serve_forever()


ROOT = "."
LOCK = threading.Lock()
if __name__ == "__main__":
    main()
