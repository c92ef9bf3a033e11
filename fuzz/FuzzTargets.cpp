/*
 * Lists the fuzz targets by name, each with the function that runs one input, so that a caller can
 * pick one at run time.
 */
#include "FuzzTargets.h"

namespace fuzz {

const std::vector<Target>& targets()
{
    // Built on the first call and shared by later ones.
    static const std::vector<Target> all = {
        {"archive", &archive::fuzzOne},   {"image", &image::fuzzOne},
        {"strings", &strings::fuzzOne},   {"imageset", &imageset::fuzzOne},
        {"font", &font::fuzzOne},         {"game", &game::fuzzOne},
        {"markup", &markup::fuzzOne},     {"http", &http::fuzzOne},
        {"worldscores", &worldscores::fuzzOne}, {"records", &records::fuzzOne},
        {"readutf", &readutf::fuzzOne},   {"sound", &sound::fuzzOne},
    };
    return all;
}

}  // namespace fuzz
