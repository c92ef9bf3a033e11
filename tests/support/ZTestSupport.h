#ifndef ZTESTSUPPORT_H
#define ZTESTSUPPORT_H

// Test helpers for the framework's exceptions and counted objects.

#include <gtest/gtest.h>

#include <string>

#include "ZExceptionBase.h"
#include "ZObject.h"

namespace ztest {

// Runs the statement and answers the code of the ZExceptionBase it threw
// (deleting it), or -1 when it threw nothing. Any other exception passes.
template<class F>
int thrownCode(F&& statement)
{
    try {
        statement();
    } catch (zdr::lang::ZExceptionBase* e) {
        int code = e->code;
        delete e;
        return code;
    }
    return -1;
}

inline std::string codeText(int code)
{
    if (code == -1)
        return "nothing";
    return std::string(zdr::lang::ZExceptionBase::getName(code));
}

template<class F>
::testing::AssertionResult throwsCode(F&& statement, int expected, const char* text)
{
    int code = thrownCode(statement);
    if (code == expected)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << text << " threw " << codeText(code) << ", expected "
                                         << codeText(expected);
}

template<class F>
::testing::AssertionResult throwsFamily(F&& statement, int family, const char* text)
{
    int code = thrownCode(statement);
    if (code != -1 && (code & family) == family)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << text << " threw " << codeText(code) << ", expected family "
                                         << codeText(family);
}

// An object that counts its destruction into a counter of the test.
class ZLifeProbe : public zdr::lang::ZObject {
public:
    explicit ZLifeProbe(int* destroyed) : destroyed(destroyed) {}
    ~ZLifeProbe() override
    {
        if (destroyed != nullptr)
            ++*destroyed;
    }

private:
    int* destroyed;
};

using ZLifeProbePtr = zdr::lang::ZPtr<ZLifeProbe>;

} // namespace ztest

// Expects the statement to throw a ZExceptionBase with exactly this code;
// the exception is deleted. Like every gtest assertion, a message can be
// streamed after it: EXPECT_ZTHROW(f(), code) << "case " << i;
#define EXPECT_ZTHROW(statement, expectedCode) \
    EXPECT_TRUE(::ztest::throwsCode([&]() { statement; }, (expectedCode), #statement))
#define ASSERT_ZTHROW(statement, expectedCode) \
    ASSERT_TRUE(::ztest::throwsCode([&]() { statement; }, (expectedCode), #statement))

// Expects a ZExceptionBase whose code belongs to the family.
#define EXPECT_ZTHROW_FAMILY(statement, family) \
    EXPECT_TRUE(::ztest::throwsFamily([&]() { statement; }, (family), #statement))

// Expects the statement to throw no ZExceptionBase.
#define EXPECT_NO_ZTHROW(statement) \
    EXPECT_TRUE(::ztest::throwsCode([&]() { statement; }, -1, #statement))

#endif
