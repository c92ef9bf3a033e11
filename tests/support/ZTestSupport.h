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
// the exception is deleted.
#define EXPECT_ZTHROW(statement, expectedCode)                                               \
    do {                                                                                     \
        int ztestCode_ = ::ztest::thrownCode([&]() { statement; });                          \
        EXPECT_EQ(ztestCode_, (expectedCode))                                                \
            << "statement: " #statement << "\n  threw " << ::ztest::codeText(ztestCode_)     \
            << ", expected " << ::ztest::codeText(expectedCode);                             \
    } while (0)

#define ASSERT_ZTHROW(statement, expectedCode)                                               \
    do {                                                                                     \
        int ztestCode_ = ::ztest::thrownCode([&]() { statement; });                          \
        ASSERT_EQ(ztestCode_, (expectedCode))                                                \
            << "statement: " #statement << "\n  threw " << ::ztest::codeText(ztestCode_)     \
            << ", expected " << ::ztest::codeText(expectedCode);                             \
    } while (0)

// Expects a ZExceptionBase whose code belongs to the family.
#define EXPECT_ZTHROW_FAMILY(statement, family)                                              \
    do {                                                                                     \
        int ztestCode_ = ::ztest::thrownCode([&]() { statement; });                          \
        EXPECT_TRUE(ztestCode_ != -1 && (ztestCode_ & (family)) == (family))                 \
            << "statement: " #statement << "\n  threw " << ::ztest::codeText(ztestCode_);    \
    } while (0)

// Expects the statement to throw no ZExceptionBase.
#define EXPECT_NO_ZTHROW(statement)                                                          \
    do {                                                                                     \
        int ztestCode_ = ::ztest::thrownCode([&]() { statement; });                          \
        EXPECT_EQ(ztestCode_, -1) << "statement: " #statement << "\n  threw "                \
                                  << ::ztest::codeText(ztestCode_);                          \
    } while (0)

#endif
