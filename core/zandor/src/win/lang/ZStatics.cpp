#include "ZStatics.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace zdr {
namespace lang {

namespace {

struct Registration {
    ZPtrBase* global;
    int rank;
    long order;
};

std::vector<Registration>& registrations()
{
    static std::vector<Registration> list;
    return list;
}

long nextOrder = 0;

void releaseAtExit()
{
    ZStatics::releaseAll();
}

} // namespace

void ZStatics::add(ZPtrBase& global, int rank)
{
    std::vector<Registration>& list = registrations();
    for (const Registration& r : list)
        if (r.global == &global)
            return;
    list.push_back(Registration{&global, rank, nextOrder++});
    // Hooked at every registration: the latest hook runs first at exit,
    // before the destructor of any global registered so far.
    std::atexit(releaseAtExit);
}

void ZStatics::remove(ZPtrBase& global)
{
    std::vector<Registration>& list = registrations();
    list.erase(std::remove_if(list.begin(), list.end(),
                              [&global](const Registration& r) { return r.global == &global; }),
               list.end());
}

void ZStatics::releaseAll()
{
    std::vector<Registration> list;
    list.swap(registrations());
    std::sort(list.begin(), list.end(), [](const Registration& a, const Registration& b) {
        if (a.rank != b.rank)
            return a.rank < b.rank;
        return a.order > b.order;
    });
    for (Registration& r : list)
        r.global->release();
}

int ZStatics::count()
{
    return static_cast<int>(registrations().size());
}

} // namespace lang
} // namespace zdr
