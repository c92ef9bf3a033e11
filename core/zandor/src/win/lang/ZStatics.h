#ifndef ZSTATICS_H
#define ZSTATICS_H

#include <vector>

#include "ZObject.h"

namespace zdr {
namespace lang {

// The one ordered place where the global smart pointers of the system are
// released at exit. C++ gives no order to static destructors across files,
// so each global registers here and releaseAll() releases them by rank:
// the lower rank first; within one rank the later registration first.
//
// Release order (first to last):
//   RELEASE_SMS_CONNECTIONS, RELEASE_PLAYING_CHANNELS, RELEASE_CURRENT_MIDLET,
//   RELEASE_FONT_CACHE, RELEASE_SYSTEM_ERR, RELEASE_SYSTEM_OUT   (runtime)
//   RELEASE_DISPLAY_KIT, RELEASE_GUI_TOOLKIT, RELEASE_GAME_LIBRARY, RELEASE_GAME
//
// Use: define the global, then register it in the same file right after it,
// so its own destructor is queued before the registry's exit hook:
//
//     ZVectorPtr ZSMSConnection::connections;
//     static ZStatics::Entry connectionsEntry(ZSMSConnection::connections,
//                                             ZStatics::RELEASE_SMS_CONNECTIONS);
//
// A global may also be registered later, when it is first assigned.
// releaseAll() runs from an exit hook installed by each registration, and
// may be called earlier (the host calls it after its EndApp); it releases
// each pointer once (an object still held
// elsewhere lives on) and forgets the registrations.
class ZStatics {
public:
    enum Rank {
        RELEASE_SMS_CONNECTIONS = 100,
        RELEASE_PLAYING_CHANNELS = 110,
        RELEASE_CURRENT_MIDLET = 120,
        RELEASE_FONT_CACHE = 130,
        RELEASE_SYSTEM_ERR = 140,
        RELEASE_SYSTEM_OUT = 150,
        RELEASE_DISPLAY_KIT = 200,
        RELEASE_GUI_TOOLKIT = 300,
        RELEASE_GAME_LIBRARY = 400,
        RELEASE_GAME = 500,
    };

    // Registers a global pointer; registering one pointer again does nothing.
    static void add(ZPtrBase& global, int rank);
    // Forgets a pointer without releasing it (for a global that ends early).
    static void remove(ZPtrBase& global);
    // Releases every registered pointer in rank order.
    static void releaseAll();
    // Number of registered pointers.
    static int count();

    // Registers a global at static initialisation.
    struct Entry {
        Entry(ZPtrBase& global, int rank) { ZStatics::add(global, rank); }
    };

    // An ordered list of pointers to release; the functions above work on
    // the process-wide one (which also installs the exit hook).
    class Registry {
    public:
        // answers false when the pointer was registered already
        bool add(ZPtrBase& global, int rank);
        void remove(ZPtrBase& global);
        void releaseAll();
        int count() const { return static_cast<int>(list.size()); }

    private:
        struct Registration {
            ZPtrBase* global;
            int rank;
            long order;
        };
        std::vector<Registration> list;
        long nextOrder = 0;
    };
};

} // namespace lang
} // namespace zdr

#endif
