// The lines of one string-table resource, read once: a load that meets the
// same file again (a second include, a value include) takes them from here.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "ZExceptionBase.h"
#include "ZObject.h"
#include "ZString.h"

namespace gamelib {

class StringFile;
using StringFilePtr = zdr::lang::ZPtr<StringFile>;

class StringFile : public zdr::lang::ZObject {
public:
    // Reads the resource at path through the resource lookup. A failure
    // while reading is kept with the lines read before it; a failure to
    // open the resource leaves at once.
    static StringFilePtr read(zdr::lang::ZStringPtr path, bool utf);

    // Throws a copy of the exception that cut the reading short, if any.
    void throwFailure() const;

    // Every line followed by "\n" (made once); empty when the resource is
    // missing. Throws the reading's failure.
    zdr::lang::ZStringPtr text();

    bool found = false;
    std::vector<zdr::lang::ZStringPtr> lines;
    // Units of text the lines hold, counting one more for each line.
    std::int64_t size = 0;

private:
    std::unique_ptr<zdr::lang::ZExceptionBase> failure;
    zdr::lang::ZStringPtr joined;
};

}  // namespace gamelib
