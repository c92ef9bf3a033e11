// Every host test runs on the headless drivers with a registry of its own
// process, however the test runner was started.
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

struct HeadlessEnvironment {
    HeadlessEnvironment()
    {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        std::string registry = "host_registry_" + std::to_string(getpid()) + ".sqlite";
        setenv("QUORVIA_REGISTRY", registry.c_str(), 0);
    }
};

HeadlessEnvironment headless;

}  // namespace
