"""Tests of the world-hiscore server: the exchange the game speaks."""

import os
import socket
import sys
import threading
import time
import unittest
import http.client

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import score_server  # noqa: E402

NONAME = "%4E%4F%4E%41%4D%45"


def enc(text):
    return "".join("%%%02X" % b for b in text.encode("utf-8"))


class ScoreServerTest(unittest.TestCase):
    IDLE_TIMEOUT = 0.5
    MAX_CONNECTIONS = 3

    def setUp(self):
        self.server = score_server.ScoreServer(("127.0.0.1", 0), score_server.ScoreBook(),
                                               idle_timeout=self.IDLE_TIMEOUT,
                                               max_connections=self.MAX_CONNECTIONS)
        self.sockets = []
        self.thread = threading.Thread(target=self.server.serve_forever, daemon=True)
        self.thread.start()

    def tearDown(self):
        for s in self.sockets:
            s.close()
        self.server.shutdown()
        self.server.server_close()

    def post(self, query, path=score_server.SUBMIT_PATH):
        conn = http.client.HTTPConnection("127.0.0.1", self.server.server_address[1], timeout=5)
        conn.request("POST", path + "?" + query, headers={"Content-Type": "text/xml"})
        resp = conn.getresponse()
        body = resp.read().decode("latin-1")
        conn.close()
        return resp.status, body

    def submit(self, table, entries, count=10):
        query = "id=27&table=%s&count=%d&tmp=%s" % (table, count, NONAME)
        for i, (name, score) in enumerate(entries):
            query += "&n%d=%s&s%d=%d" % (i, enc(name), i, score)
        return self.post(query)

    def test_fresh_table_sends_nothing_back(self):
        status, body = self.post("id=27&table=zennik_1&count=10&tmp=%s&n0=%s&s0=0" % (NONAME, NONAME))
        self.assertEqual((status, body), (200, ""))

    def test_best_score_per_name_ranked_per_table(self):
        self.submit("zennik_1", [("ANNA", 150), ("BOB", 90)])
        self.submit("zennik_1", [("BOB", 300), ("ANNA", 100)])
        self.submit("zennik_2", [("CARL", 50)])
        self.assertEqual(self.submit("zennik_1", []),
                         (200, "1-*-BOB-*-300\n2-*-ANNA-*-150\n"))
        self.assertEqual(self.submit("zennik_2", []), (200, "1-*-CARL-*-50\n"))

    def test_count_limits_the_reply(self):
        self.submit("t", [("A", 3), ("B", 2), ("C", 1)])
        self.assertEqual(self.submit("t", [], count=2), (200, "1-*-A-*-3\n2-*-B-*-2\n"))

    def test_names_cannot_break_the_line_format(self):
        self.submit("t", [("X-*-Y\nZ", 5)])
        status, body = self.submit("t", [])
        self.assertEqual(body.count("\n"), 1)
        self.assertEqual(body.count("-*-"), 2)

    def test_no_name_can_forge_a_separator(self):
        # each case: a name sent, and what the table shows of it
        cases = [
            ("X-*-*-99999", "X-99999"),
            ("-*-*-*-*-", "-"),
            ("A-*-*-*-B", "A-B"),
            ("ends-*", "ends-"),
            ("ends-*-*", "ends-"),
            ("*-starts", "*-starts"),
        ]
        for name, shown in cases:
            with self.subTest(name=name):
                table = "sep%d" % cases.index((name, shown))
                status, body = self.submit(table, [(name, 5)])
                self.assertEqual((status, body), (200, "1-*-%s-*-5\n" % shown))

    def connect(self):
        s = socket.create_connection(("127.0.0.1", self.server.server_address[1]), timeout=5)
        self.sockets.append(s)
        return s

    def test_idle_connections_are_closed(self):
        half_sent = self.connect()
        half_sent.sendall(b"POST /servlet/submit_scores_pos?id=27&table=t HTTP/1.1\r\nHost: x\r\n")
        silent = self.connect()
        body_missing = self.connect()
        body_missing.sendall(b"POST " + score_server.SUBMIT_PATH.encode() +
                             b"?id=27&table=t HTTP/1.1\r\nContent-Length: 100\r\n\r\nab")
        start = time.monotonic()
        for s in (half_sent, silent, body_missing):
            self.assertEqual(s.recv(1024), b"")
        self.assertLess(time.monotonic() - start, 4.0)

    def test_connections_past_the_cap_are_refused_and_slots_come_back(self):
        held = [self.connect() for _ in range(self.MAX_CONNECTIONS)]
        time.sleep(0.1)  # the server has taken them all
        extra = self.connect()
        self.assertTrue(extra.recv(1024).startswith(b"HTTP/1.1 503"))
        for s in held:
            s.close()
        deadline = time.monotonic() + 4.0
        while True:
            try:
                self.assertEqual(self.submit("t", [("A", 1)]), (200, "1-*-A-*-1\n"))
                break
            except (AssertionError, ConnectionError, http.client.HTTPException):
                if time.monotonic() > deadline:
                    raise
                time.sleep(0.05)

    def test_bad_requests(self):
        self.assertEqual(self.post("id=27&table=t", path="/other")[0], 404)
        self.assertEqual(self.post("table=t&count=10")[0], 400)
        self.assertEqual(self.post("id=x&table=t")[0], 400)


if __name__ == "__main__":
    unittest.main()
