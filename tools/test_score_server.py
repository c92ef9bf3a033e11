"""Tests of the world-hiscore server: the exchange the game speaks."""

import os
import sys
import threading
import unittest
import http.client
from http.server import ThreadingHTTPServer

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import score_server  # noqa: E402

NONAME = "%4E%4F%4E%41%4D%45"


def enc(text):
    return "".join("%%%02X" % b for b in text.encode("utf-8"))


class ScoreServerTest(unittest.TestCase):
    def setUp(self):
        self.server = ThreadingHTTPServer(("127.0.0.1", 0), score_server.Handler)
        self.server.book = score_server.ScoreBook()
        self.server.verbose = False
        self.thread = threading.Thread(target=self.server.serve_forever, daemon=True)
        self.thread.start()

    def tearDown(self):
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

    def test_bad_requests(self):
        self.assertEqual(self.post("id=27&table=t", path="/other")[0], 404)
        self.assertEqual(self.post("table=t&count=10")[0], 400)
        self.assertEqual(self.post("id=x&table=t")[0], 400)


if __name__ == "__main__":
    unittest.main()
