// Named resources of the mark-up (the engine's and a text's own): a table
// from lower-cased name to object, made by the first non-null value.
#pragma once

#include "ZObject.h"
#include "ZString.h"
#include "ZHashtable.h"

namespace gamelib {

// value replaces an earlier one under the name; null removes the name.
// Answers false when nothing was done (null into a table not yet made).
bool putNamedResource(zdr::util::ZHashtablePtr& table, zdr::lang::ZStringPtr name, zdr::lang::ZObjectPtr value);

// borrowed; null when absent or when there is no table
zdr::lang::ZObject* findNamedResource(const zdr::util::ZHashtablePtr& table, zdr::lang::ZStringPtr name);

}  // namespace gamelib
