// A picture decoder that the test holds at a gate: while the gate is closed
// every decode it is given waits on its decoding thread, so that the test
// knows a decode is in flight. The decoder may also fail as a decoder can:
// out of memory, or bytes that do not decode.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <new>
#include <thread>

#include "PictureLoader.h"

namespace playtest {

class DecodeGate {
public:
    enum class Outcome { DECODED, OUT_OF_MEMORY, UNDECODABLE };

    // Every decode it starts from now on waits while the gate is closed.
    quorvia::PictureLoader::Decoder decoder(Outcome outcome = Outcome::DECODED)
    {
        std::shared_ptr<State> shared = state;
        return [shared, outcome](const std::vector<std::uint8_t>& bytes) {
            {
                std::unique_lock<std::mutex> hold(shared->lock);
                shared->entered++;
                shared->changed.notify_all();
                shared->changed.wait(hold, [&] { return !shared->closed; });
            }
            if (outcome == Outcome::OUT_OF_MEMORY) {
                throw std::bad_alloc();
            }
            if (outcome == Outcome::UNDECODABLE) {
                return std::unique_ptr<platform::display::Surface>();
            }
            return quorvia::PictureLoader::decodeImage(bytes);
        };
    }

    void close()
    {
        std::lock_guard<std::mutex> hold(state->lock);
        state->closed = true;
    }

    void open()
    {
        std::lock_guard<std::mutex> hold(state->lock);
        state->closed = false;
        state->changed.notify_all();
    }

    // Waits (10 s at most) until n decodes have reached the gate.
    bool awaitEntered(int n)
    {
        std::unique_lock<std::mutex> hold(state->lock);
        return state->changed.wait_for(hold, std::chrono::seconds(10), [&] { return state->entered >= n; });
    }

    // Runs work on a thread of its own: true when it ends while the gate
    // stays closed. Work that waits for a decode held at the gate would
    // never end: after 10 s the gate is opened to let it end, and the
    // answer is false.
    bool endsWhileClosed(const std::function<void()>& work)
    {
        std::promise<void> done;
        std::future<void> ended = done.get_future();
        std::thread worker([&] {
            work();
            done.set_value();
        });
        bool inTime = ended.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
        if (!inTime) {
            open();
        }
        worker.join();
        return inTime;
    }

    ~DecodeGate() { open(); }

private:
    struct State {
        std::mutex lock;
        std::condition_variable changed;
        bool closed = false;
        int entered = 0;
    };
    std::shared_ptr<State> state = std::make_shared<State>();
};

}  // namespace playtest
