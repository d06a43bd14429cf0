#!/usr/bin/env python3
"""Local XSI server for the server call-log tests.

Binds 127.0.0.1 on a free port, prints "PORT <n>" and serves until its
standard input closes.

  GET /com.broadsoft.xsi-actions/v2.0/user/<uid>/directories/CallLogs/<list>

answers from the folder <root>/<uid>:
  auth      "user:password": requests without that basic authentication get 401
  status    a status code answered instead of the list (with a short body)
  slow      seconds to wait before answering
  <list>.xml  the answer for the list ("All.xml" for the list of all calls)
Every request is appended to requests.log in the root folder as one JSON line
(path, authorization header, status) before its answer is sent, so a client
that has the answer always finds the request in the log.
"""
import argparse
import base64
import json
import os
import sys
import threading
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

PREFIX = "/com.broadsoft.xsi-actions/v2.0/user/"


def read(path):
    try:
        with open(path, "rb") as f:
            return f.read()
    except OSError:
        return None


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.0"

    def log_message(self, fmt, *args):
        pass

    def answer(self, code, body, extra=None):
        entry = {"path": self.path, "authorization": self.headers.get("Authorization", ""), "status": code}
        with LOCK:
            with open(os.path.join(ROOT, "requests.log"), "a") as f:
                f.write(json.dumps(entry) + "\n")
        self.send_response(code)
        self.send_header("Content-Type", "application/xml")
        self.send_header("Content-Length", str(len(body)))
        for key, value in (extra or {}).items():
            self.send_header(key, value)
        self.end_headers()
        self.wfile.write(body)

    def do_GET(self):
        self.serve()

    def serve(self):
        if not self.path.startswith(PREFIX):
            self.answer(404, b"not found")
            return 404
        rest = self.path[len(PREFIX):].split("/")
        if len(rest) != 4 or rest[1] != "directories" or rest[2] != "CallLogs":
            self.answer(404, b"not found")
            return 404
        folder = os.path.join(ROOT, os.path.basename(rest[0]))
        slow = read(os.path.join(folder, "slow"))
        if slow:
            time.sleep(float(slow.decode().strip()))
        auth = read(os.path.join(folder, "auth"))
        if auth is not None:
            wanted = "Basic " + base64.b64encode(auth.strip()).decode()
            if self.headers.get("Authorization", "") != wanted:
                self.answer(401, b"unauthorized", {"WWW-Authenticate": 'Basic realm="xsi"'})
                return 401
        status = read(os.path.join(folder, "status"))
        if status:
            code = int(status.decode().strip())
            self.answer(code, b"status")
            return code
        body = read(os.path.join(folder, (rest[3] or "All") + ".xml"))
        if body is None:
            self.answer(404, b"not found")
            return 404
        self.answer(200, body)
        return 200


def watch_stdin():
    sys.stdin.read()
    os._exit(0)


def main():
    global ROOT
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", required=True)
    args = parser.parse_args()
    ROOT = args.root
    server = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    threading.Thread(target=watch_stdin, daemon=True).start()
    print("PORT %d" % server.server_address[1], flush=True)
    server.serve_forever()


ROOT = "."
LOCK = threading.Lock()

if __name__ == "__main__":
    main()
