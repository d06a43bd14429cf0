#!/usr/bin/env python3
"""Balance server of the balance-query tests, on 127.0.0.1 only.

Prints "PORT <n>" once it listens, then "REQ <path with query>" for every
request. The first path segment chooses the answer:
  /good/...     a complete answer
  /empty/...    a well-formed document without the answer's elements
  /nobalance/.. an answer of result 0 without a balance element
  /missing/...  404
  /slow/...     no answer until the client gives up
"""
import http.server
import sys
import threading
import time

GOOD = b"""<?xml version="1.0" encoding="UTF-8"?>
<protocol namespace="">
  <response>
    <result> 0 </result>
    <balance mbaccount=" 100@sip.example.net " value="12.50" currency="EUR"/>
  </response>
</protocol>
"""
EMPTY = b"""<?xml version="1.0" encoding="UTF-8"?>
<html><body>Service page</body></html>
"""
NO_BALANCE = b"""<?xml version="1.0"?>
<protocol namespace="Prepaid"><response><result>0</result></response></protocol>
"""


class Handler(http.server.BaseHTTPRequestHandler):
    def log_message(self, *args):
        pass

    def do_GET(self):
        print("REQ " + self.path, flush=True)
        kind = self.path.split("?")[0].split("/")[1]
        if kind == "slow":
            time.sleep(30)
            return
        body = {"good": GOOD, "empty": EMPTY, "nobalance": NO_BALANCE}.get(kind)
        if body is None:
            self.send_error(404)
            return
        self.send_response(200)
        self.send_header("Content-Type", "text/xml")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)


def main():
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    print("PORT %d" % server.server_address[1], flush=True)
    # Ends with the test: standard input closes when the test goes.
    threading.Thread(target=server.serve_forever, daemon=True).start()
    sys.stdin.read()
    server.shutdown()


if __name__ == "__main__":
    main()
