#include "ZStatics.h"

#include <algorithm>
#include <cstdlib>

namespace zdr {
namespace lang {

namespace {

ZStatics::Registry& processRegistry()
{
    static ZStatics::Registry registry;
    return registry;
}

void releaseAtExit()
{
    ZStatics::releaseAll();
}

} // namespace

bool ZStatics::Registry::add(ZPtrBase& global, int rank)
{
    for (const Registration& r : list)
        if (r.global == &global)
            return false;
    list.push_back(Registration{&global, rank, nextOrder++});
    return true;
}

void ZStatics::Registry::remove(ZPtrBase& global)
{
    list.erase(std::remove_if(list.begin(), list.end(),
                              [&global](const Registration& r) { return r.global == &global; }),
               list.end());
}

void ZStatics::Registry::releaseAll()
{
    // Taken out first: a destructor that registers or releases a global
    // during the walk works on an empty list.
    std::vector<Registration> pending;
    pending.swap(list);
    std::sort(pending.begin(), pending.end(), [](const Registration& a, const Registration& b) {
        if (a.rank != b.rank)
            return a.rank < b.rank;
        return a.order > b.order;
    });
    for (Registration& r : pending)
        r.global->release();
}

void ZStatics::add(ZPtrBase& global, int rank)
{
    // Hooked at every registration: the latest hook runs first at exit,
    // before the destructor of any global registered so far.
    if (processRegistry().add(global, rank))
        std::atexit(releaseAtExit);
}

void ZStatics::remove(ZPtrBase& global)
{
    processRegistry().remove(global);
}

void ZStatics::releaseAll()
{
    processRegistry().releaseAll();
}

int ZStatics::count()
{
    return processRegistry().count();
}

} // namespace lang
} // namespace zdr
