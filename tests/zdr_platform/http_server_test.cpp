// One exchange each with Python's http.server on 127.0.0.1, started here.
#include "NetTestSupport.h"
#include "ZHttpConnection.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

// POSIX leaves this declaration to the program. Passing it on gives the server the environment of
// the test.
extern char** environ;

using namespace zdr::microedition::io;
using zdr::lang::ZString;
using zdr::lang::ZStringPtr;
using nettest::eventually;

namespace {

const char* PYTHON = "/usr/bin/python3";

// Reads from a pipe until the marker came, the writer closed or waitMs passed.
std::string readPipeUntil(int fd, char marker, int waitMs)
{
    std::string got;
    // The wait applies to each poll, not to the whole call, and the result may hold bytes beyond
    // the marker.
    while (got.find(marker) == std::string::npos) {
        pollfd p = {fd, POLLIN, 0};
        if (poll(&p, 1, waitMs) <= 0)
            break;
        char buf[256];
        ssize_t n = read(fd, buf, sizeof buf);
        if (n <= 0)
            break;
        got.append(buf, size_t(n));
    }
    return got;
}

// Each test gets its own folder and server process. GoogleTest calls TearDown even when SetUp
// skipped or failed half-way, so the fields start with values that mean "nothing to undo".
class PythonHttpServer : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (access(PYTHON, X_OK) != 0)
            GTEST_SKIP() << "no " << PYTHON;
        char pattern[] = "/tmp/http_server_test_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
        // 3000 bytes need several reads of the 700-byte buffer. A 0xFF at 0, 251, 502 and so on
        // checks that such bytes pass unharmed; position 1 holds 'b'.
        for (int i = 0; i < 3000; ++i)
            content += char(i % 251 == 0 ? 0xFF : 'a' + i % 26);
        std::ofstream(folder + "/hello.txt", std::ios::binary) << content;

        int out[2];
        ASSERT_EQ(pipe(out), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The child writes its standard output into the pipe, while its error output, where the
        // request log goes, is dropped.
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        std::string dir = folder;
        // Port "0" lets the system choose a free port, and "-u" stops Python from buffering the
        // line that names it.
        const char* argv[] = {PYTHON, "-u", "-m", "http.server", "0", "--bind", "127.0.0.1",
                              "--directory", dir.c_str(), nullptr};
        ASSERT_EQ(posix_spawn(&pid, PYTHON, &actions, nullptr, const_cast<char**>(argv), environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        // With this copy closed, a server that dies at the start ends the pipe, and the read below
        // returns early instead of waiting ten seconds.
        close(out[1]);
        // "Serving HTTP on 127.0.0.1 port N (...)"
        // The pipe stays open until the server ends: a closed pipe would end it.
        output = out[0];
        std::string said = readPipeUntil(output, '\n', 10000);
        size_t at = said.find(" port ");
        ASSERT_NE(at, std::string::npos) << said;
        // " port " has six characters, so the number starts at that offset, and atoi stops at the
        // blank after it.
        port = std::atoi(said.c_str() + at + 6);
        ASSERT_GT(port, 0);
    }

    void TearDown() override
    {
        if (pid > 0) {
            kill(pid, SIGTERM);
            // Waiting reaps the process, so the server is gone before its pipe is closed and its
            // folder removed.
            waitpid(pid, nullptr, 0);
        }
        if (output >= 0)
            close(output);
        if (!folder.empty())
            std::system(("rm -rf '" + folder + "'").c_str());
    }

    ZHttpConnectionPtr request(const std::string& path, bool post = false)
    {
        ZHttpConnectionPtr c = ZHttpConnection::open(
            ZString::fromUtf8("http://127.0.0.1:" + std::to_string(port) + path), 3, true);
        if (post)
            c->setRequestMethod(ZHttpConnection::POST());
        c->setRequestProperty(ZStringPtr(L"User-Agent"), ZStringPtr(L"Mozilla/5.0"));
        c->setRequestProperty(ZStringPtr(L"Accept"), ZStringPtr(L"*/*"));
        c->setRequestProperty(ZStringPtr(L"Connection"), ZStringPtr(L"close"));
        // State 1 is left on success and on failure alike; the next check tells which it was.
        EXPECT_TRUE(eventually([&] { return c->getState() != 1; }));
        EXPECT_EQ(c->getState(), 2);
        c->sendRequest();
        EXPECT_TRUE(eventually([&] { return c->pollResponse(); }, 10000));
        return c;
    }

    static std::string readBody(zdr::io::ZInputStreamPtr in)
    {
        std::string body;
        char buf[700];
        eventually([&] {
            int n = in->read(buf, sizeof buf);
            if (n > 0)
                body.append(buf, size_t(n));
            return n < 0;
        }, 10000);
        return body;
    }

    pid_t pid = -1;
    int output = -1;
    int port = 0;
    std::string folder;
    std::string content;
};

} // namespace

TEST_F(PythonHttpServer, GetsAFileAndAMissingOne)
{
    ZHttpConnectionPtr c = request("/hello.txt");
    EXPECT_EQ(c->getResponseCode(), 200);
    EXPECT_EQ(c->getLength(), int(content.size()));
    // Header values keep the blank after the colon, hence the trim.
    EXPECT_EQ(c->getType()->trim()->toUtf8(), "text/plain");
    EXPECT_EQ(readBody(c->openInputStream()), content);

    ZHttpConnectionPtr missing = request("/no-such-file");
    EXPECT_EQ(missing->getResponseCode(), 404);
}

TEST_F(PythonHttpServer, PostIsAnsweredNotImplemented)
{
    ZHttpConnectionPtr c = request("/servlet/submit_scores_pos?id=1&table=0", true);
    // Python's stock handler serves GET and HEAD only and answers other methods with 501.
    EXPECT_EQ(c->getResponseCode(), 501);
}
