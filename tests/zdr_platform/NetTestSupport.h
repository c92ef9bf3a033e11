// Helpers shared by the connection tests of this folder.
#pragma once

#include "ZExceptionBase.h"
#include "ZTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

namespace nettest {

// Runs the statement and answers the code of the ZExceptionBase it threw (0 for none).
inline int thrownCode(const std::function<void()>& statement)
{
    int code = ztest::thrownCode(statement);
    return code == -1 ? 0 : code;
}

// Polls the condition (bounded) and answers its last value.
inline bool eventually(const std::function<bool()>& condition, int waitMs = 3000)
{
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

} // namespace nettest
