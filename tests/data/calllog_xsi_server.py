#!/usr/bin/env python3
"""Local XSI server for the tests of the server call log and the XSI services.

Binds 127.0.0.1 on a free port, prints "PORT <n>" and serves until its
standard input closes. Every request is answered from the folder
<root>/<uid> of its user id:

  GET /com.broadsoft.xsi-actions/v2.0/user/<uid>/directories/CallLogs/<list>
      <list>.xml   the answer for the list ("All.xml" for the list of all calls)

  GET, PUT, POST, DELETE /com.broadsoft.xsi-actions/<version>/user/<uid>/<rest>
      (for example <rest> = services/SimultaneousRingPersonal, or the call
      documents calls, calls/<id>, calls/<id>/Park, calls/parkretrieve; any
      version; percent-encoded parts stay encoded in the file names)
      <rest>.xml            the document a GET answers (an empty file: an empty
                            200; missing: 404)
      <rest>.<METHOD>.xml   the body a PUT, POST or DELETE answers (missing: an
                            empty 200)
      <rest>.status         a status code answered instead (any method)
      <rest>.page           a page size: the GET answer is a directory document
                            whose entries are cut to the page that the query's
                            "start" (from 1) and "results" (default the page
                            size) ask for, with "startIndex", "numberOfRecords"
                            and "totalAvailableRecords" set to match
      <rest>.total          a "totalAvailableRecords" given instead of the count
      <rest>.query          the query a GET must carry ("start" and "results"
                            left out), else 400
      <rest>.<METHOD>.status  a status code answered instead to that method
      <rest>.hold           while it exists the answer to <rest> waits (the
                            request is already logged)
      A PUT or POST whose Content-Type is not "application/xml" with a
      charset is answered 415. A query string is not part of <rest>.

  GET, PUT, POST, DELETE .../user/<uid>/services/BroadWorksAnywhere[/Location/<n>]
      the anywhere locations, kept in <uid>/anywhere.json ({"alert": bool,
      "locations": [{"phoneNumber", "countryCode", "description", "active",
      "outboundAlternateNumber", "broadworksCallControl",
      "useDiversionInhibitor", "answerConfirmationRequired"}, ...]}; missing:
      no location), so a change shows in the next list. GET of the list or of
      one location answers it (a <rest>.xml file answers instead when there is
      one); PUT changes the location <n> to the body's
      values, possibly its number; POST adds the body's location; DELETE
      removes <n>. A location that is missing: 404; a POST of a number that is
      there: 409. <rest>.status answers instead, as above.

  POST .../user/<uid>/directories/Personal
  DELETE .../user/<uid>/directories/Personal/<name>
      the personal directory, kept in directories/Personal.xml (so a change
      shows in the next GET): a POST adds the "entry" (name, number) of its
      body's "Personal" document (namespaces dropped; 400 when it has none);
      a DELETE removes the first entry of that name (one path segment,
      percent-decoded; 404 when there is none). The .status files above
      answer instead.

Files of the user folder for every request:
  auth      "user:password": requests without that basic authentication get 401
  status    a status code answered instead of the document (with a short body)
  slow      seconds to wait before answering
  hold      while it exists the answer waits (the request is already logged),
            at most --hold-limit seconds (120 by default): a test holds
            requests in flight without timing anything
Every request is appended to requests.log in the root folder as one JSON line
before its answer is sent, so a client that has the answer always finds the
request in the log: method, path (with its query), authorization,
content_type, status, and
body (the file below <root>/bodies/ holding the request body, "" for none).
"""
import argparse
import base64
import json
import os
import sys
import threading
import time
import xml.etree.ElementTree as ElementTree
from urllib.parse import parse_qsl, quote, unquote
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

ACTIONS = "/com.broadsoft.xsi-actions/"
CALLLOG_PREFIX = ACTIONS + "v2.0/user/"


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

    def read_body(self):
        length = int(self.headers.get("Content-Length", "0") or "0")
        return self.rfile.read(length) if length > 0 else b""

    def record(self, code):
        global SEQUENCE
        with LOCK:
            body_name = ""
            if self.body:
                SEQUENCE += 1
                body_name = "bodies/%d.bin" % SEQUENCE
                os.makedirs(os.path.join(ROOT, "bodies"), exist_ok=True)
                with open(os.path.join(ROOT, body_name), "wb") as f:
                    f.write(self.body)
            entry = {
                "method": self.command,
                "path": self.path,
                "authorization": self.headers.get("Authorization", ""),
                "content_type": self.headers.get("Content-Type", ""),
                "status": code,
                "body": body_name,
            }
            with open(os.path.join(ROOT, "requests.log"), "a") as f:
                f.write(json.dumps(entry) + "\n")

    def answer(self, code, body, folder=None, extra=None, resource=None):
        self.record(code)
        if folder is not None:
            deadline = time.time() + HOLD_LIMIT
            holds = [os.path.join(folder, "hold")] + ([resource + ".hold"] if resource else [])
            while any(os.path.exists(h) for h in holds) and time.time() < deadline:
                time.sleep(0.01)
        self.send_response(code)
        self.send_header("Content-Type", "application/xml")
        self.send_header("Content-Length", str(len(body)))
        for key, value in (extra or {}).items():
            self.send_header(key, value)
        self.end_headers()
        self.wfile.write(body)

    def do_GET(self):
        self.serve()

    def do_PUT(self):
        self.serve()

    def do_POST(self):
        self.serve()

    def do_DELETE(self):
        self.serve()

    def user_folder(self, uid):
        """The folder of a user, after its slow, auth and status files."""
        folder = os.path.join(ROOT, os.path.basename(uid))
        slow = read(os.path.join(folder, "slow"))
        if slow:
            time.sleep(float(slow.decode().strip()))
        auth = read(os.path.join(folder, "auth"))
        if auth is not None:
            wanted = "Basic " + base64.b64encode(auth.strip()).decode()
            if self.headers.get("Authorization", "") != wanted:
                self.answer(401, b"unauthorized", folder, {"WWW-Authenticate": 'Basic realm="xsi"'})
                return None
        status = read(os.path.join(folder, "status"))
        if status:
            self.answer(int(status.decode().strip()), b"status", folder)
            return None
        return folder

    def serve(self):
        self.body = self.read_body()
        path = self.path.split("?", 1)[0]
        if path.startswith(CALLLOG_PREFIX):
            rest = path[len(CALLLOG_PREFIX):].split("/")
            if len(rest) == 4 and rest[1] == "directories" and rest[2] == "CallLogs" and self.command == "GET":
                self.serve_calllog(rest)
                return
        if not path.startswith(ACTIONS):
            self.answer(404, b"not found")
            return
        raw = path[len(ACTIONS):].split("/")
        if (len(raw) >= 5 and raw[1] == "user" and raw[3:5] == ["directories", "Personal"] and
                self.command in ("POST", "DELETE")):
            folder = self.user_folder(unquote(raw[2]))
            if folder is None or self.serve_personal(folder, raw[5:]):
                return
        # Segments are percent-decoded; one that decodes to a "/" is no file.
        parts = [unquote(p) for p in raw]
        if len(parts) < 4 or parts[1] != "user" or any(p in ("", ".", "..") or "/" in p for p in parts[3:]):
            self.answer(404, b"not found")
            return
        folder = self.user_folder(parts[2])
        if folder is None:
            return
        if parts[3:5] == ["services", "BroadWorksAnywhere"]:
            if self.serve_anywhere(folder, parts[5:]):
                return
        self.serve_resource(folder, os.path.join(*parts[3:]))

    def serve_personal(self, folder, rest):
        """POST and DELETE of the personal directory; False leaves the request
        to the files. rest: the raw segments after directories/Personal."""
        base = os.path.join(folder, "directories", "Personal")
        target = base if not rest else os.path.join(base, os.path.basename(unquote(rest[0])))
        if ((self.command == "POST" and rest) or (self.command == "DELETE" and len(rest) != 1) or
                os.path.exists(target + ".status") or os.path.exists(target + "." + self.command + ".status")):
            return False
        if self.command == "POST":
            kind = self.headers.get("Content-Type", "").replace(" ", "").lower()
            if not kind.startswith("application/xml;") or "charset=" not in kind:
                return False
        with LOCK:
            try:
                store = ElementTree.fromstring(read(base + ".xml") or b"<Personal/>")
            except ElementTree.ParseError:
                store = ElementTree.Element("Personal")
            code = 200
            if self.command == "POST":
                entry = personal_entry(self.body)
                if entry is None:
                    code = 400
                else:
                    added = ElementTree.SubElement(store, "entry")
                    for name in ("name", "number"):
                        ElementTree.SubElement(added, name).text = entry[name]
            else:
                name = unquote(rest[0])
                found = [e for e in store.findall("entry") if (e.findtext("name") or "") == name]
                if found:
                    store.remove(found[0])
                else:
                    code = 404
            if code == 200:
                os.makedirs(os.path.dirname(base), exist_ok=True)
                with open(base + ".xml", "wb") as f:
                    f.write(ElementTree.tostring(store, encoding="utf-8", xml_declaration=True))
        self.answer(code, b"", folder, resource=target)
        return True

    def serve_anywhere(self, folder, rest):
        """The anywhere store; False leaves the request to the files."""
        base = os.path.join(folder, "services", "BroadWorksAnywhere", *rest)
        if os.path.exists(base + ".status") or (self.command == "GET" and os.path.exists(base + ".xml")):
            return False
        if rest and (len(rest) != 2 or rest[0] != "Location"):
            return False
        if self.command in ("PUT", "POST"):
            kind = self.headers.get("Content-Type", "").replace(" ", "").lower()
            if not kind.startswith("application/xml;") or "charset=" not in kind:
                return False
        path = os.path.join(folder, "anywhere.json")
        with LOCK:
            try:
                with open(path) as f:
                    store = json.load(f)
            except (OSError, ValueError):
                store = {}
            store.setdefault("locations", [])
            if not rest:
                if self.command != "GET":
                    return False
                prefix = self.path.split("?", 1)[0]
                body, code = anywhere_list_xml(store, prefix[prefix.index("/v"):]), 200
            else:
                number = rest[1]
                found = [l for l in store["locations"] if l.get("phoneNumber") == number]
                code, body = 200, b""
                if self.command == "GET":
                    if found:
                        body = anywhere_location_xml(found[0])
                    else:
                        code = 404
                elif self.command == "DELETE":
                    if found:
                        store["locations"].remove(found[0])
                    else:
                        code = 404
                elif self.command in ("PUT", "POST"):
                    try:
                        values = anywhere_from_body(self.body)
                    except ElementTree.ParseError:
                        values = None
                    if values is None:
                        code = 400
                    elif self.command == "PUT":
                        if found:
                            found[0].update(values)
                        else:
                            code = 404
                    else:
                        values.setdefault("phoneNumber", number)
                        if any(l.get("phoneNumber") == values["phoneNumber"] for l in store["locations"]):
                            code = 409
                        else:
                            store["locations"].append(values)
                if code == 200 and self.command != "GET":
                    with open(path, "w") as f:
                        json.dump(store, f)
        self.answer(code, body, folder)
        return True

    def serve_calllog(self, rest):
        folder = self.user_folder(rest[0])
        if folder is None:
            return
        body = read(os.path.join(folder, (rest[3] or "All") + ".xml"))
        if body is None:
            self.answer(404, b"not found", folder)
            return
        self.answer(200, body, folder)

    def serve_resource(self, folder, rest):
        base = os.path.join(folder, rest)
        status = read(base + "." + self.command + ".status") or read(base + ".status")
        if status:
            self.answer(int(status.decode().strip()), b"status", folder, resource=base)
            return
        if self.command in ("PUT", "POST"):
            kind = self.headers.get("Content-Type", "").replace(" ", "").lower()
            if not kind.startswith("application/xml;") or "charset=" not in kind:
                self.answer(415, b"unsupported media type", folder)
                return
        if self.command == "GET":
            body = read(base + ".xml")
            if body is None:
                self.answer(404, b"not found", folder)
                return
            query = self.path.split("?", 1)[1] if "?" in self.path else ""
            wanted = read(base + ".query")
            if wanted is not None and strip_paging(query) != wanted.decode().strip():
                self.answer(400, b"unexpected query", folder)
                return
            page = read(base + ".page")
            if page is not None:
                body = cut_page(body, int(page.decode().strip()), query, read(base + ".total"))
        else:
            body = read(base + "." + self.command + ".xml") or b""
        self.answer(200, body, folder, resource=base)


def strip_paging(query):
    """The query without its paging parameters, as the client sent it."""
    kept = [part for part in query.split("&") if part and not part.startswith(("start=", "results="))]
    return "&".join(kept)


ENTRY_NAMES = ("entry", "directoryDetails", "commonPhoneEntry", "contact")


def cut_page(body, page_size, query, total_text):
    """The entries of one page of a directory document."""
    params = dict(parse_qsl(query))
    start = max(int(params.get("start", "1")), 1)
    results = int(params.get("results", str(page_size)))
    root = ElementTree.fromstring(body)
    holders = [root] + [root.find(name) for name in ("groupDirectory", "enterpriseDirectory", "contacts")]
    holder = next((h for h in holders if h is not None and any(c.tag in ENTRY_NAMES for c in h)), root)
    entries = [c for c in holder if c.tag in ENTRY_NAMES]
    kept = entries[start - 1:start - 1 + results]
    for entry in entries:
        if entry not in kept:
            holder.remove(entry)
    fields = {"startIndex": str(start), "numberOfRecords": str(len(kept)),
              "totalAvailableRecords": total_text.decode().strip() if total_text else str(len(entries))}
    for name, value in fields.items():
        node = root.find(name)
        if node is None:
            node = ElementTree.Element(name)
            root.insert(0, node)
        node.text = value
    return ElementTree.tostring(root, encoding="utf-8", xml_declaration=True)


ANYWHERE_TEXTS = ("phoneNumber", "description", "outboundAlternateNumber")
ANYWHERE_FLAGS = ("active", "broadworksCallControl", "useDiversionInhibitor", "answerConfirmationRequired")
XSI_NS = "http://schema.broadsoft.com/xsi"


def xml_text(text):
    return (text.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")
            .replace('"', "&quot;"))


def personal_entry(body):
    """Name and number of the entry of a personal document, or None."""
    try:
        root = ElementTree.fromstring(body)
    except ElementTree.ParseError:
        return None
    if root.tag.split("}", 1)[-1] != "Personal":
        return None
    for child in root:
        if child.tag.split("}", 1)[-1] == "entry":
            values = {"name": "", "number": ""}
            for field in child:
                name = field.tag.split("}", 1)[-1]
                if name in values:
                    values[name] = field.text or ""
            return values
    return None


def anywhere_from_body(body):
    """The location of a single-location document (namespaces dropped)."""
    root = ElementTree.fromstring(body)
    values = {}
    for child in root:
        name = child.tag.split("}", 1)[-1]
        text = child.text or ""
        if name in ANYWHERE_FLAGS:
            values[name] = text == "true"
        elif name in ANYWHERE_TEXTS:
            values[name] = text
    return values


def anywhere_location_xml(location):
    out = '<?xml version="1.0" encoding="UTF-8"?>\n<BroadWorksAnywhereLocation xmlns="%s">' % XSI_NS
    for name in ANYWHERE_TEXTS:
        out += "<%s>%s</%s>" % (name, xml_text(location.get(name, "")), name)
    for name in ANYWHERE_FLAGS:
        out += "<%s>%s</%s>" % (name, "true" if location.get(name) else "false", name)
    return (out + "</BroadWorksAnywhereLocation>").encode()


def anywhere_list_xml(store, prefix):
    out = '<?xml version="1.0" encoding="UTF-8"?>\n<BroadWorksAnywhere xmlns="%s">' % XSI_NS
    out += "<alertAllLocationsForClickToDialCalls>%s</alertAllLocationsForClickToDialCalls><locations>" % (
        "true" if store.get("alert") else "false")
    for location in store["locations"]:
        number = location.get("phoneNumber", "")
        out += "<location><phoneNumber>%s</phoneNumber><description>%s</description>" % (
            xml_text(number), xml_text(location.get("description", "")))
        out += "<active>%s</active>" % ("true" if location.get("active") else "false")
        out += "<locationUri>%s</locationUri></location>" % xml_text(
            prefix + "/Location/" + quote(number, safe="+"))
    return (out + "</locations></BroadWorksAnywhere>").encode()


def watch_stdin():
    sys.stdin.read()
    os._exit(0)


def main():
    global ROOT, HOLD_LIMIT
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", required=True)
    parser.add_argument("--hold-limit", type=float, default=HOLD_LIMIT,
                        help="seconds at most that a hold keeps an answer back")
    args = parser.parse_args()
    ROOT = args.root
    HOLD_LIMIT = args.hold_limit
    server = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    threading.Thread(target=watch_stdin, daemon=True).start()
    print("PORT %d" % server.server_address[1], flush=True)
    server.serve_forever()


ROOT = "."
HOLD_LIMIT = 120
SEQUENCE = 0
LOCK = threading.Lock()

if __name__ == "__main__":
    main()
