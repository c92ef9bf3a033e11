/*
 * Keeps resources under lower-cased names, so that storing and finding ignore case.
 */
#include "GUIResourceTable.h"

#include "GUIChecks.h"

namespace gamelib {

using zdr::lang::ZObject;
using zdr::lang::ZObjectPtr;
using zdr::lang::ZStringPtr;
using zdr::util::ZHashtable;
using zdr::util::ZHashtablePtr;

bool putNamedResource(ZHashtablePtr& table, ZStringPtr name, ZObjectPtr value)
{
    requireNonNull(name.get());
    ZStringPtr key = name->toLowerCase();
    // Null is not stored but removes the entry. With no table there is nothing to remove, and the
    // false tells GUIText::setResource() that it can keep its parsed text.
    if (value.isNull()) {
        if (table.isNull())
            return false;
        table->remove(key);
        return true;
    }
    if (table.isNull())
        table = new ZHashtable(11, 75);
    table->put(key, value);
    return true;
}

ZObject* findNamedResource(const ZHashtablePtr& table, ZStringPtr name)
{
    if (table.isNull())
        return nullptr;
    requireNonNull(name.get());
    return table->get(name->toLowerCase());
}

}  // namespace gamelib
