// The world-hiscore exchange in the running game: against the project's
// score server, and against peers of the test's own that never answer,
// refuse, send mark-up or send far too much.
#include "FlowFixture.h"
#include "LoopbackPeer.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <memory>
#include <thread>

#include "GameActions.h"
#include "HiscoreTable.h"

// posix_spawn takes the child's environment as an argument, and POSIX leaves it to the program to
// declare this variable.
extern char** environ;

using namespace flowtest;
using quorvia::Game;
using quorvia::GameAction;

namespace {

// tools/score_server.py on 127.0.0.1 with a port of its own.
class ScoreServer {
public:
    // Starts the script with port 0, then reads its output up to the first line end to learn which
    // port it got. Every failure leaves port at 0, which the test checks before it goes on.
    ScoreServer()
    {
        int out[2];
        if (::pipe(out) != 0) {
            return;
        }
        std::string script = std::string(QUORVIA_SOURCE_DIR) + "/tools/score_server.py";
        const char* argv[] = {"/usr/bin/python3", script.c_str(), "--host", "127.0.0.1", "--port", "0", nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The child's standard output becomes the pipe. The parent closes its own write end after
        // the spawn; otherwise a server that dies early would never give end of file, and the loop
        // below would wait out its ten seconds.
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        int rc = posix_spawn(&pid, argv[0], &actions, nullptr, const_cast<char**>(argv), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        if (rc != 0) {
            // The destructor signals only a pid above zero. After a failed spawn the value is
            // unspecified, so it is set back here.
            pid = -1;
            ::close(out[0]);
            return;
        }
        // "listening on 127.0.0.1:PORT"
        std::string line;
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (line.find('\n') == std::string::npos && std::chrono::steady_clock::now() < end) {
            // A wait of 100 ms at a time lets the loop look at its deadline even when the server
            // prints nothing.
            pollfd p = {out[0], POLLIN, 0};
            if (::poll(&p, 1, 100) <= 0) {
                continue;
            }
            char c;
            if (::read(out[0], &c, 1) != 1) {
                break;
            }
            line += c;
        }
        ::close(out[0]);
        size_t colon = line.rfind(':');
        if (line.find("listening on") != std::string::npos && colon != std::string::npos) {
            port = std::atoi(line.c_str() + colon + 1);
        }
    }
    // Asks the server to end, gives it about two seconds (200 waits of 10 ms), then forces it. The
    // child is reaped on each path, so no zombie is left behind.
    ~ScoreServer()
    {
        if (pid > 0) {
            ::kill(pid, SIGTERM);
            // bounded: a server that does not end on SIGTERM is killed
            for (int i = 0; i < 200 && ::waitpid(pid, nullptr, WNOHANG) == 0; i++) {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            // When the loop has already reaped the child, this call returns -1 and not 0, so
            // SIGKILL is never sent to a pid that may belong to another process by then.
            if (::waitpid(pid, nullptr, WNOHANG) == 0) {
                ::kill(pid, SIGKILL);
                ::waitpid(pid, nullptr, 0);
            }
        }
    }
    pid_t pid = -1;
    int port = 0;
};

// Points the game's request address at a port on the loopback.
class ServerSetting {
public:
    // Keeps the variable's old value for the destructor. Declare it after the server or peer it
    // points at: the variable is then restored before that peer goes away.
    explicit ServerSetting(int port)
    {
        const char* old = std::getenv(quorvia::HiscoreTable::SCORE_SERVER_VARIABLE);
        had = old != nullptr;
        // A copy, because the pointer from getenv may no longer be valid after the setenv below.
        saved = old ? old : "";
        std::string value = "127.0.0.1:" + std::to_string(port);
        ::setenv(quorvia::HiscoreTable::SCORE_SERVER_VARIABLE, value.c_str(), 1);
    }
    ~ServerSetting()
    {
        if (had) {
            ::setenv(quorvia::HiscoreTable::SCORE_SERVER_VARIABLE, saved.c_str(), 1);
        } else {
            ::unsetenv(quorvia::HiscoreTable::SCORE_SERVER_VARIABLE);
        }
    }
    // Tells a variable that was unset from one that was set but empty, so the destructor can
    // restore either state.
    bool had;
    std::string saved;
};

// Reads the request head, then runs the reply; notes when the game closes.
struct Peer {
    using Reply = std::function<void(int fd)>;

    explicit Peer(Reply reply)
        : reply(std::move(reply)), peer([this](int fd) { serve(fd); })
    {
    }

    // After the reply the connection is kept open until the game closes it, so a test can tell
    // that the game let go of its socket. Bytes that still arrive are read and dropped; a result
    // of zero or an error counts as the close.
    void serve(int fd)
    {
        std::string head = testpeer::readUntil(fd, "\r\n\r\n");
        peer.record(head);
        this->reply(fd);
        // wait for the game's side to close (bounded)
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        // Short polls of 20 ms let the thread notice a stop request soon, even when the game sends
        // nothing.
        while (!peer.stopping() && std::chrono::steady_clock::now() < end) {
            pollfd p = {fd, POLLIN, 0};
            if (::poll(&p, 1, 20) > 0) {
                char buf[4096];
                if (::recv(fd, buf, sizeof buf, 0) <= 0) {
                    closedByGame++;
                    return;
                }
            }
        }
    }

    // Blocks until the game has closed n connections (bounded).
    bool waitClosed(int n)
    {
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (closedByGame < n && std::chrono::steady_clock::now() < end) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // At least n, so a further connection closed in the meantime does not make the wait fail.
        return closedByGame >= n;
    }

    Reply reply;
    // Counted while serving a connection and read by the test at the same time, hence atomic.
    std::atomic<int> closedByGame{0};
    // Declared last, so it is built after the reply and the counter that serve uses, and is
    // destroyed before them.
    testpeer::LoopbackPeer peer;
};

// Writes every byte while the game reads; false when the peer is gone, when
// stop is set or when the game has read nothing for a second.
bool writeWhileRead(int fd, const std::string& bytes, const std::atomic<bool>& stop)
{
    size_t done = 0;
    while (done < bytes.size() && !stop) {
        pollfd p = {fd, POLLOUT, 0};
        // A second without room in the send buffer means that the game has stopped reading, so the
        // caller can give up.
        if (::poll(&p, 1, 1000) <= 0) {
            return false;
        }
        // MSG_NOSIGNAL turns a connection closed by the game into an error result; a SIGPIPE would
        // end the whole test program. MSG_DONTWAIT sends only what fits now, so the loop gets back
        // to its look at stop.
        ssize_t r = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL | MSG_DONTWAIT);
        // The buffer filled up again after the poll: nothing was sent, so wait once more.
        if (r < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            continue;
        }
        if (r <= 0) {
            return false;
        }
        done += size_t(r);
    }
    // False also when stop ended the loop part way through.
    return done == bytes.size();
}

// There is no Content-Length, so the body lasts until the connection ends. A peer that keeps it
// open therefore keeps the reply incomplete.
std::string httpReply(const std::string& status, const std::string& body)
{
    return "HTTP/1.1 " + status + "\r\nContent-Type: text/plain\r\nConnection: close\r\n\r\n" + body;
}

class WorldTest : public ::testing::Test {
protected:
    WorldTest() : run("world") {}

    // A skip or a failed assertion here also keeps the test body from running, so the tests can
    // rely on a started game that shows its main menu.
    void SetUp() override
    {
        if (!haveRealData()) {
            GTEST_SKIP() << "no data set at " << realDataSet() << " (run tools/build-data.sh)";
        }
        run.start();
        ASSERT_TRUE(run.game);
        ASSERT_TRUE(run.toMainMenu());
    }

    // Ticks (with a little real time for the socket's thread) until done.
    bool tickUntil(const std::function<bool()>& done, int limit = 3000)
    {
        // The condition is tested before each tick and once more after the last. With 2 ms of
        // sleep a round, the default limit of 3000 allows at least six seconds.
        for (int i = 0; i < limit; i++) {
            if (done()) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            run.tick();
        }
        return done();
    }

    bool loadingBoxOnTop() { return run.topShows(L"LOADING_MSG"); }
    bool worldScreenOnTop() { return run.topShows(L"REFRESH_HISCORE"); }

    // Only posts the action; the screens change in a later tick, so callers tick before they look.
    void post(int type) { run.game->view->postAction(GameAction::KIND_PLAIN, type); }

    // Reads the normal table's reply only, not the hardcore one's.
    std::string reply() { return run.game->hiscores->reply->toString()->toUtf8(); }

    GameRun run;
};

}  // namespace

TEST_F(WorldTest, SubmitAfterNameEntryThenShowTheKeptReplyThenRefresh)
{
    ScoreServer server;
    ASSERT_GT(server.port, 0) << "score server did not start";
    ServerSetting setting(server.port);

    // a finished game's entry, then the question after the name entry: yes
    run.game->hiscores->addScore(ZStringPtr(L"ANNA"), 120);
    run.game->view->askRefreshWorldHiscores();
    run.ticks(5);
    // The left key answers yes, which marks the table as submitted at once, before any reply has
    // come.
    run.menuKey(KEY_SOFT_LEFT);
    EXPECT_TRUE(run.game->hiscores->submitted);
    ASSERT_TRUE(tickUntil([&] { return worldScreenOnTop(); })) << "reply so far: " << reply();
    EXPECT_FALSE(run.game->requestPending);
    EXPECT_FALSE(GameRun::findKeyed(run.top().get(), L"LOADING_MSG"));
    // A row is rank, name and score with -*- between them. The entry went to the server and came
    // back, since the test wrote it only to the local table.
    EXPECT_NE(std::string::npos, reply().find("1-*-ANNA-*-120")) << reply();
    EXPECT_EQ(run.game->hiscores.get(), run.game->exchangeTable.get());

    // asked again in this run: the kept reply, no request
    run.menuKey(KEY_SOFT_RIGHT);  // back
    post(GameAction::ACTION_WORLD_HISCORES_NORMAL);
    run.tick();
    EXPECT_TRUE(worldScreenOnTop());
    EXPECT_FALSE(run.game->requestPending);

    // refresh: a new request with the other table's entry on the server
    run.game->hardcoreHiscores->addScore(ZStringPtr(L"BORIS"), 300);
    run.menuKey(KEY_SOFT_LEFT);  // REFRESH_HISCORE
    // Either state is right: the local server may have answered by the time the key has been
    // handled.
    EXPECT_TRUE(run.game->requestPending || worldScreenOnTop());
    // The screen alone would not do as a condition, because it was on top before the refresh too;
    // the flag shows that the new request has ended.
    ASSERT_TRUE(tickUntil([&] { return !run.game->requestPending && worldScreenOnTop(); }));
    EXPECT_NE(std::string::npos, reply().find("1-*-ANNA-*-120")) << reply();
    // BORIS was added to the hardcore table only, so finding him in the normal table's reply would
    // mean that the two were mixed.
    EXPECT_EQ(std::string::npos, reply().find("BORIS")) << "tables are kept apart: " << reply();
}

TEST_F(WorldTest, PeerThatNeverAnswersKeepsTheBoxUntilCancel)
{
    // The reply does nothing, so the peer takes the request and then just waits for the game to
    // close.
    Peer silent([](int) {});
    ServerSetting setting(silent.peer.port());
    post(GameAction::ACTION_WORLD_HISCORES_NORMAL);
    run.tick();
    ASSERT_TRUE(loadingBoxOnTop());
    ASSERT_TRUE(tickUntil([&] { return silent.peer.received().find("\r\n\r\n") != std::string::npos; }));
    std::string head = silent.peer.received();
    // Position 0: the request line must be the very first thing sent.
    EXPECT_EQ(0u, head.find("POST /servlet/submit_scores_pos?id=27&table=zennik_1&count=10")) << head;
    EXPECT_NE(std::string::npos, head.find("Content-Type: text/xml\r\nUser-Agent: Mozilla/5.0\r\n"
                                           "Accept-Language: en\r\nAccept-Charset: utf-8; q=0.8\r\n"
                                           "Accept: */*\r\nConnection: close\r\n\r\n"))
        << head;
    run.ticks(2);
    EXPECT_EQ(head.find("\r\n\r\n") + 4, silent.peer.received().size()) << "no body";
    run.ticks(100);  // four seconds of silence
    EXPECT_TRUE(loadingBoxOnTop());
    EXPECT_TRUE(run.game->requestPending);

    run.menuKey(KEY_SOFT_RIGHT);  // CANCEL
    EXPECT_TRUE(run.mainMenuOnTop());
    EXPECT_FALSE(run.game->requestPending);
    EXPECT_FALSE(run.game->connection);
    // With the flag still set, the next request would show a kept reply although none ever came.
    EXPECT_FALSE(run.game->hiscores->submitted);
    EXPECT_TRUE(silent.waitClosed(1)) << "cancel closes the socket";

    // the next request fetches anew
    post(GameAction::ACTION_WORLD_HISCORES_NORMAL);
    run.tick();
    EXPECT_TRUE(loadingBoxOnTop());
    // A second accepted connection proves that the game asked the network again.
    EXPECT_TRUE(tickUntil([&] { return silent.peer.accepted() == 2; }));
}

// A port on the loopback with nobody listening.
int closedPort()
{
    // Port 0 in the zeroed address lets the system choose a free port, and getsockname reads back
    // which one. The socket never listens and is closed again, so a connection to that port is
    // refused.
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
}

// No server, a refusal, a 404 or a broken status line: the box says that
// the exchange failed, keeps CANCEL, and the socket is closed.
TEST_F(WorldTest, FailedExchangeSaysSoInTheBoxAndKeepsCancel)
{
    struct Case {
        const char* name;
        std::function<void(int fd)> reply;  // null: nobody listens
    };
    const Case cases[] = {
        {"no server", nullptr},
        {"500", [](int fd) { testpeer::writeAll(fd, httpReply("500 Internal Server Error", "oops")); }},
        {"404", [](int fd) { testpeer::writeAll(fd, httpReply("404 Not Found", "not here")); }},
        {"broken status line", [](int fd) { testpeer::writeAll(fd, "<html><body>not here</body></html>\r\n\r\n"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<Peer> peer;
        if (c.reply) {
            peer.reset(new Peer(c.reply));
        }
        // The peer comes first because its port is needed here; with no peer the address leads to
        // a port where the connection is refused.
        ServerSetting setting(peer ? peer->peer.port() : closedPort());
        post(GameAction::ACTION_WORLD_HISCORES_NORMAL);
        run.tick();
        ASSERT_TRUE(tickUntil([&] { return run.topShows(L"WORLD_SCORES_FAILED"); }, 1500))
            << "the box never said that the exchange failed";
        EXPECT_FALSE(loadingBoxOnTop());
        EXPECT_FALSE(run.game->requestPending);
        EXPECT_FALSE(run.game->connection);
        if (peer) {
            EXPECT_TRUE(peer->waitClosed(1)) << "the failed request's socket is closed";
        }
        // The error pages carry text such as "oops", and none of it may end up as the table's
        // reply.
        EXPECT_EQ("", reply());
        EXPECT_TRUE(run.topShows(L"CANCEL"));
        run.ticks(10);
        // Cancel leads back to the main menu, so each case starts from the same screen as the
        // first.
        run.menuKey(KEY_SOFT_RIGHT);
        EXPECT_TRUE(run.mainMenuOnTop());
        EXPECT_FALSE(run.game->hiscores->submitted) << "the next request fetches anew";
    }
}

// The screen after an exchange says which table it shows: the world's, or
// the player's own when the server's table came back empty.
TEST_F(WorldTest, ShownTableIsLabelled)
{
    struct Case {
        const char* name;
        std::string body;
        const wchar_t* title;
    };
    // The title follows from the rows found and not from the status: all three replies are 200 OK,
    // but only the first holds a row in the format.
    const Case cases[] = {
        {"rows", "1-*-ANNA-*-9\n", L"WORLD_SCORES_TITLE"},
        {"empty", "", L"LOCAL_SCORES_TITLE"},
        {"no row in the format", "<html>maintenance</html>\n", L"LOCAL_SCORES_TITLE"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string body = c.body;
        // Only the write side is shut down: the game sees the end of the body, while the peer can
        // still read and so notice when the game closes.
        Peer server([body](int fd) {
            testpeer::writeAll(fd, httpReply("200 OK", body));
            ::shutdown(fd, SHUT_WR);
        });
        ServerSetting setting(server.peer.port());
        // the normal and the hardcore table in turn, each fetched once
        post(n++ % 2 == 0 ? GameAction::ACTION_WORLD_HISCORES_NORMAL : GameAction::ACTION_WORLD_HISCORES_HARDCORE);
        ASSERT_TRUE(tickUntil([&] { return !run.game->requestPending && !loadingBoxOnTop(); }));
        ASSERT_TRUE(tickUntil([&] { return run.topShows(c.title); }, 50)) << "no label";
        run.ticks(10);
        run.menuKey(KEY_SOFT_RIGHT);
        ASSERT_TRUE(run.mainMenuOnTop());
        // The third case uses the normal table again. With its flag left set, the game would show
        // the row kept from the first case and fetch nothing.
        run.game->hiscores->submitted = false;
        run.game->hardcoreHiscores->submitted = false;
    }
}

TEST_F(WorldTest, ReplyInPiecesIsShownOnceThePeerCloses)
{
    // Declared before the peer, whose thread reads it, so it is still there until the peer has
    // been destroyed.
    std::atomic<bool> second{false};
    Peer slow([&](int fd) {
        testpeer::writeAll(fd, httpReply("200 OK", "1-*-ANNA-*-9\n"));
        // The second condition lets the peer end when an assertion fails before the flag is set.
        while (!second && !slow.peer.stopping()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        testpeer::writeAll(fd, "2-*-BEN-*-8\n");
        ::shutdown(fd, SHUT_WR);
    });
    ServerSetting setting(slow.peer.port());
    post(GameAction::ACTION_WORLD_HISCORES_NORMAL);
    // The first piece is in the table's reply before the exchange is complete, so having text is
    // no sign that the reply is whole.
    ASSERT_TRUE(tickUntil([&] { return reply() == "1-*-ANNA-*-9\n"; }));
    run.ticks(10);
    EXPECT_TRUE(loadingBoxOnTop()) << "not complete while the peer keeps the connection";
    EXPECT_TRUE(run.game->requestPending);
    second = true;
    ASSERT_TRUE(tickUntil([&] { return worldScreenOnTop(); }));
    // The second piece is added after the first and does not replace it.
    EXPECT_EQ("1-*-ANNA-*-9\n2-*-BEN-*-8\n", reply());
}

TEST_F(WorldTest, MarkupInTheReplyIsShownAsText)
{
    Peer markup([](int fd) {
        testpeer::writeAll(fd, httpReply("200 OK", "1-*-<FONT FACE=%NOPE%><b>EVIL</b>-*-99\n2-*-<IMG SRC=x>-*-7\n"));
    });
    ServerSetting setting(markup.peer.port());
    post(GameAction::ACTION_WORLD_HISCORES_NORMAL);
    ASSERT_TRUE(tickUntil([&] { return worldScreenOnTop(); }));
    // The reply is kept as it was received, tags included, so the tags are still there when the
    // table is built and painted from it.
    EXPECT_NE(std::string::npos, reply().find("<b>EVIL</b>"));
    run.ticks(5);  // painted without a failure
    EXPECT_TRUE(worldScreenOnTop());
}

TEST_F(WorldTest, HugeReplyIsCutAtTheCapAndShown)
{
    std::atomic<bool> stop{false};
    Peer flood([&](int fd) {
        // 64 KiB without a line end, sent up to 64 times: after the one valid row the reply is a
        // single endless line.
        std::string chunk(64 * 1024, 'x');
        testpeer::writeAll(fd, "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n1-*-BIG-*-5\n");
        for (int i = 0; i < 64 && !stop; i++) {  // up to 4 MiB
            if (!writeWhileRead(fd, chunk, stop)) {
                return;
            }
        }
    });
    ServerSetting setting(flood.peer.port());
    post(GameAction::ACTION_WORLD_HISCORES_NORMAL);
    ASSERT_TRUE(tickUntil([&] { return worldScreenOnTop(); }, 6000));
    stop = true;
    // Exactly the cap: the reply is neither dropped for being too long nor allowed to pass it.
    EXPECT_EQ(Game::MAX_REPLY_CHARS, run.game->hiscores->reply->length());
    // The cut takes the end of the reply, so the row sent first survives.
    EXPECT_EQ(0u, reply().find("1-*-BIG-*-5\n"));
    EXPECT_FALSE(run.game->requestPending);
}

TEST_F(WorldTest, CompletionAfterTheBoxWasClosedLeavesTheScreensAlone)
{
    // Holds the answer back until the box is gone, which fixes the order that the test is about.
    std::atomic<bool> answer{false};
    Peer late([&](int fd) {
        while (!answer && !late.peer.stopping()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        testpeer::writeAll(fd, httpReply("200 OK", "1-*-LATE-*-1\n"));
    });
    ServerSetting setting(late.peer.port());
    GUIEngine& engine = *GUIEngine::getInstance();
    post(GameAction::ACTION_WORLD_HISCORES_NORMAL);
    run.tick();
    ASSERT_TRUE(loadingBoxOnTop());
    // The number of screens without the loading box, to compare with once the late reply is in.
    int under = engine.screens->size() - 1;
    ASSERT_TRUE(tickUntil([&] { return late.peer.received().find("\r\n\r\n") != std::string::npos; }));

    engine.popScreen();  // the box closed without a cancel, as its left-key binding does
    run.tick();
    ASSERT_TRUE(run.mainMenuOnTop());
    // Closing the box does not end the request; only cancel does. The reply can therefore still
    // arrive.
    EXPECT_TRUE(run.game->requestPending);
    answer = true;
    ASSERT_TRUE(tickUntil([&] { return !run.game->requestPending; }));
    run.ticks(3);
    EXPECT_TRUE(run.mainMenuOnTop()) << "the main menu stays";
    // The main menu on top is not enough: the same count shows that no screen was added or removed
    // beneath it either.
    EXPECT_EQ(under, engine.screens->size());
    EXPECT_EQ("1-*-LATE-*-1\n", reply());

    // the kept reply is shown next time
    post(GameAction::ACTION_WORLD_HISCORES_NORMAL);
    // One tick is enough because the kept reply needs no exchange.
    run.tick();
    EXPECT_TRUE(worldScreenOnTop());
}

namespace {

// The world table's text on the top screen: its mark-up source.
std::string worldTableMarkup(GUIWidget* screen)
{
    // Goes through the layers in order and returns the first text with a line break in its source.
    // Layers without children and widgets without text are passed over; with no match the result
    // is empty.
    for (int layer = 0; layer < GUIWidget::LAYER_COUNT; layer++) {
        zdr::util::ZVectorPtr children = screen->getChildren(layer);
        for (int i = 0; children && i < children->size(); i++) {
            GUIWidget* child = static_cast<GUIWidget*>(children->elementAt(i));
            if (child->getText() && child->getText()->source &&
                child->getText()->source->indexOf(ZStringPtr(L"<BR>")) >= 0) {
                return child->getText()->source->toUtf8();
            }
        }
    }
    return "";
}

int countOf(const std::string& text, const std::string& what)
{
    int n = 0;
    // Each search starts behind the last match, so matches do not overlap: "aa" occurs once in
    // "aaa". The text looked for must not be empty, as a step of zero would find the same place
    // for ever.
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) {
        n++;
    }
    return n;
}

}  // namespace

// A peer that would send 100 MB of valid lines: each tick reads a few KB at
// most, so frames keep coming; the reading stops at the cap, the socket is
// closed, and the table shows no more rows than a table holds.
TEST_F(WorldTest, FloodIsReadAFewKilobytesATickAndStopsAtTheCap)
{
    std::atomic<bool> stop{false};
    Peer flood([&](int fd) {
        std::string lines;
        // A row has 13 characters, so 80660 rows make just over 1 MiB, and a hundred rounds about
        // 100 MiB.
        while (lines.size() < 1024 * 1024) {
            lines += "1-*-SAME-*-5\n";
        }
        testpeer::writeAll(fd, "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n");
        for (int i = 0; i < 100 && !stop; i++) {  // up to 100 MiB
            if (!writeWhileRead(fd, lines, stop)) {
                return;
            }
        }
    });
    ServerSetting setting(flood.peer.port());
    post(GameAction::ACTION_WORLD_HISCORES_NORMAL);
    int largestStep = 0;
    int before = 0;
    bool shown = tickUntil(
        [&] {
            int now = run.game->hiscores->reply->length();
            // The condition runs once before each tick, so the growth since the last call is what
            // a single tick has read.
            largestStep = std::max(largestStep, now - before);
            before = now;
            return worldScreenOnTop();
        },
        6000);
    // Set before the assertion, so the peer stops writing even when the test ends there.
    stop = true;
    ASSERT_TRUE(shown);
    EXPECT_LE(largestStep, Game::MAX_REPLY_READ_PER_TICK) << "one tick read too much";
    EXPECT_EQ(Game::MAX_REPLY_CHARS, run.game->hiscores->reply->length());
    EXPECT_FALSE(run.game->requestPending);
    EXPECT_TRUE(flood.waitClosed(1)) << "the socket is closed at the cap";
    std::string table = worldTableMarkup(run.top().get());
    // Thousands of valid rows fit under the cap, yet the table must show exactly as many as its
    // size; a missing row fails as well as an extra one.
    EXPECT_EQ(run.game->hiscores->size, countOf(table, "<BR>")) << "rows past the table's size are not shown";
}
