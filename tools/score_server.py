#!/usr/bin/env python3
"""A small world-hiscore server for the game.

It answers the submission request the game sends:

    POST /servlet/submit_scores_pos?id=G&table=T&count=N&tmp=D&n0=..&s0=..&n1=..

The names (and the default name in "tmp") are percent-encoded bytes of the
game's modified UTF-8. Each name keeps its best score per game id and table.
Entries with the default name or a score of 0 or less are empty places and
are not kept. The reply is the table, best first, one line per place:

    place-*-name-*-score

It listens on the loopback address by default; the table is kept in memory,
or in a JSON file given with --store. A connection that sends nothing for
--idle-timeout seconds is closed, and at most --max-connections are served
at once: further ones get 503 and are closed.
"""

import argparse
import json
import os
import sys
import threading
import urllib.parse
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

SUBMIT_PATH = "/servlet/submit_scores_pos"
MAX_URL = 16 * 1024
MAX_NAME = 64
MAX_ENTRIES_SENT = 100
MAX_TABLE = 1000
DEFAULT_COUNT = 10
SEPARATOR = "-*-"
IDLE_TIMEOUT = 10.0
MAX_CONNECTIONS = 64
BUSY_REPLY = (b"HTTP/1.1 503 Service Unavailable\r\nContent-Length: 0\r\n"
              b"Connection: close\r\n\r\n")


def decode_name(raw):
    """Percent-decoded bytes of a name, as text."""
    text = urllib.parse.unquote_to_bytes(raw).decode("utf-8", errors="replace")
    # The reply format is line based with "-*-" between the fields: a name
    # holds no separator, not even one that a removal joins ("-*-*-"), and
    # does not end in "-*", which would make one with the next field.
    text = text.replace("\r", " ").replace("\n", " ")
    while SEPARATOR in text:
        text = text.replace(SEPARATOR, "-")
    text = text[:MAX_NAME]
    while text.endswith("-*"):
        text = text[:-1]
    return text


def parse_int(text, default=None):
    try:
        return int(text, 10)
    except (TypeError, ValueError):
        return default


class ScoreBook:
    """Best score per name, per (game id, table id)."""

    def __init__(self, store_path=None):
        self.lock = threading.Lock()
        self.store_path = store_path
        self.tables = {}
        if store_path and os.path.exists(store_path):
            with open(store_path, "r", encoding="utf-8") as f:
                self.tables = json.load(f)

    def submit(self, key, default_name, entries):
        with self.lock:
            table = self.tables.setdefault(key, {})
            for name, score in entries:
                if name == default_name or score <= 0:
                    continue
                if score > table.get(name, 0):
                    table[name] = score
            if len(table) > MAX_TABLE:
                best = sorted(table.items(), key=lambda e: (-e[1], e[0]))[:MAX_TABLE]
                self.tables[key] = table = dict(best)
            self._save()
            return sorted(table.items(), key=lambda e: (-e[1], e[0]))

    def _save(self):
        if not self.store_path:
            return
        tmp = self.store_path + ".tmp"
        with open(tmp, "w", encoding="utf-8") as f:
            json.dump(self.tables, f)
            f.flush()
            os.fsync(f.fileno())
        os.replace(tmp, self.store_path)


def parse_submission(query):
    """(key, count, default name, [(name, score)]) from the request's query."""
    params = {}
    for part in query.split("&"):
        if not part:
            continue
        key, _, value = part.partition("=")
        params[key] = value
    game_id = parse_int(params.get("id"))
    table_id = urllib.parse.unquote(params.get("table", ""))
    if game_id is None or not table_id:
        return None
    count = parse_int(params.get("count"), DEFAULT_COUNT)
    count = max(1, min(count, MAX_TABLE))
    default_name = decode_name(params.get("tmp", ""))
    entries = []
    for i in range(MAX_ENTRIES_SENT):
        name = params.get("n%d" % i)
        score = parse_int(params.get("s%d" % i))
        if name is None or score is None:
            break
        entries.append((decode_name(name), score))
    return ("%d/%s" % (game_id, table_id), count, default_name, entries)


def reply_text(ranked, count):
    lines = []
    for place, (name, score) in enumerate(ranked[:count], start=1):
        lines.append("%d-*-%s-*-%d\n" % (place, name, score))
    return "".join(lines)


class ScoreServer(ThreadingHTTPServer):
    """One thread per connection, at most max_connections at once; each
    connection is closed after idle_timeout seconds without data."""

    daemon_threads = True

    def __init__(self, address, book, idle_timeout=IDLE_TIMEOUT, max_connections=MAX_CONNECTIONS,
                 verbose=False):
        super().__init__(address, Handler)
        self.book = book
        self.idle_timeout = idle_timeout
        self.verbose = verbose
        self.slots = threading.BoundedSemaphore(max_connections)

    def process_request(self, request, client_address):
        if not self.slots.acquire(blocking=False):
            self.refuse(request)
            return
        try:
            super().process_request(request, client_address)
        except BaseException:
            self.slots.release()
            raise

    def process_request_thread(self, request, client_address):
        try:
            super().process_request_thread(request, client_address)
        finally:
            self.slots.release()

    def refuse(self, request):
        try:
            request.settimeout(1.0)
            request.sendall(BUSY_REPLY)
        except OSError:
            pass
        self.shutdown_request(request)


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    server_version = "ScoreServer/1.0"

    def setup(self):
        self.timeout = self.server.idle_timeout
        super().setup()

    def do_POST(self):
        self.handle_submit()

    def do_GET(self):
        self.handle_submit()

    def handle_submit(self):
        if len(self.path) > MAX_URL:
            return self.send_text(414, "too long\n")
        path, _, query = self.path.partition("?")
        if path != SUBMIT_PATH:
            return self.send_text(404, "not found\n")
        length = parse_int(self.headers.get("Content-Length"), 0)
        if 0 < length <= MAX_URL:
            self.rfile.read(length)
        submission = parse_submission(query)
        if submission is None:
            return self.send_text(400, "bad request\n")
        key, count, default_name, entries = submission
        ranked = self.server.book.submit(key, default_name, entries)
        self.send_text(200, reply_text(ranked, count))

    def send_text(self, status, text):
        body = text.encode("latin-1", errors="replace")
        self.send_response(status)
        self.send_header("Content-Type", "text/plain; charset=iso-8859-1")
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Connection", "close")
        self.end_headers()
        self.wfile.write(body)
        self.close_connection = True

    def log_message(self, fmt, *args):
        if self.server.verbose:
            sys.stderr.write("%s - %s\n" % (self.address_string(), fmt % args))


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--host", default="127.0.0.1", help="address to listen on (default 127.0.0.1)")
    parser.add_argument("--port", type=int, default=8080, help="port (0 picks a free one)")
    parser.add_argument("--store", help="JSON file that keeps the tables between runs")
    parser.add_argument("--idle-timeout", type=float, default=IDLE_TIMEOUT,
                        help="seconds a connection may send nothing (default %g)" % IDLE_TIMEOUT)
    parser.add_argument("--max-connections", type=int, default=MAX_CONNECTIONS,
                        help="connections served at once (default %d)" % MAX_CONNECTIONS)
    parser.add_argument("--verbose", action="store_true")
    args = parser.parse_args(argv)
    if args.idle_timeout <= 0 or args.max_connections < 1:
        parser.error("--idle-timeout and --max-connections must be positive")

    server = ScoreServer((args.host, args.port), ScoreBook(args.store), args.idle_timeout,
                         args.max_connections, args.verbose)
    host, port = server.server_address[:2]
    print("listening on %s:%d" % (host, port), flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    finally:
        server.server_close()


if __name__ == "__main__":
    main()
