// The sound loaders: the input is loaded both as a WAV sample and as a MOD
// module; whatever loads is played for a few blocks through a mixer
// without an output device.
#include "FuzzTargets.h"

#include <vector>

#include "FuzzSupport.h"
#include "SoundKit.h"

namespace fuzz {
namespace sound {

namespace {

const int kBlockFrames = 512;
const int kBlocks = 4;

soundkit::Speaker& speaker()
{
    static soundkit::Speaker own;
    if (!own.isOpen()) {
        own.openWithoutDevice(22050, 16, true, 1, 2);
    }
    return own;
}

void playFewBlocks(soundkit::Speaker& mixer)
{
    std::vector<int16_t> block(kBlockFrames * 2);
    for (int i = 0; i < kBlocks; i++) {
        mixer.mix(block.data(), kBlockFrames);
    }
    mixer.stopSounds();
    mixer.stopMusic();
}

}  // namespace

int fuzzOne(const std::uint8_t* data, std::size_t size)
{
    soundkit::Speaker& mixer = speaker();
    soundkit::Sound sample;
    if (sample.load(data, size, 1) == soundkit::RESULT_OK) {
        sample.frames();
        int channel = mixer.playSound(sample, 0);
        if (channel >= 0) {
            mixer.channel(channel)->setPan(40);
        }
        playFewBlocks(mixer);
    }
    soundkit::Music module;
    if (module.load(data, size, 1) == soundkit::RESULT_OK) {
        mixer.playMusic(module, 0);
        playFewBlocks(mixer);
    }
    return 0;
}

}  // namespace sound
}  // namespace fuzz
