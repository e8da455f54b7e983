/*
 * Plays sound through a private PulseAudio daemon and decides from the level recorded at its null
 * sink whether anything was heard. The fixture starts the daemon for each test and PULSE_SERVER
 * leads both this process and the command-line tool to it. A recorder has to be running before
 * playback begins and is stopped after it, since its root mean square covers the whole recording,
 * silence included. The tests go from a plain tone, through the check for an output, to generated
 * voice files played as an announcement.
 */
#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "cli_runner.h"
#include "pulse_server.h"
#include "sound/sound_list.h"
#include "sound/voice_readiness.h"
#include "sound/wav_player.h"
#include "temp_app_dir.h"

namespace tillora {
namespace {

// Well above the null sink's digital silence (0) and far below a spoken word.
constexpr double kAudibleRms = 200.0;

// Half a second at 22050 Hz makes 11025 samples. A sine of amplitude 12000 has a root mean square
// of about 8485; if the recording spans 1.3 s with the silence around the tone, about 5260
// remains, still far above kAudibleRms.
void WriteSineWav(const std::string& path, double seconds) {
    SF_INFO info{};
    info.samplerate = 22050;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    ASSERT_NE(file, nullptr);
    std::vector<short> samples(static_cast<std::size_t>(seconds * info.samplerate));
    for (std::size_t i = 0; i < samples.size(); ++i) {
        samples[i] = static_cast<short>(12000 * std::sin(2 * M_PI * 440.0 * i / info.samplerate));
    }
    // The count is in samples, which equals frames here because the file is mono.
    sf_write_short(file, samples.data(), static_cast<sf_count_t>(samples.size()));
    sf_close(file);
}

class PulsePlayback : public ::testing::Test {
protected:
    // The daemon's constructor can only store its error; a fatal failure in SetUp keeps the test
    // body from running without a server.
    void SetUp() override { ASSERT_EQ(pulse_.Error(), ""); }

    test::PulseServer pulse_;
    TempAppDir appDir_;
};

TEST_F(PulsePlayback, PlaysAWavFileToTheSinkAndReturnsWhenDone) {
    const std::string wav = appDir_.File("tone.wav");
    WriteSineWav(wav, 0.5);
    const auto player = CreateSystemWavPlayer();

    test::SinkRecorder recorder(pulse_.Dir() + "/tone.raw");
    EXPECT_TRUE(player->play(wav));
    EXPECT_GT(recorder.Stop(), kAudibleRms);

    // A second recorder with its own file, so the tone above cannot count towards the level of the
    // missing file.
    test::SinkRecorder quiet(pulse_.Dir() + "/quiet.raw");
    EXPECT_FALSE(player->play(appDir_.File("missing.wav")));
    EXPECT_LT(quiet.Stop(), 1.0);
}

// The start-up's check: a sound server that takes a playback stream is an
// output; without one the cashier is warned.
TEST_F(PulsePlayback, AudioOutputIsFoundOnlyWhereASoundServerAnswers) {
    EXPECT_TRUE(AudioOutputAvailable());
    // Copied into a string because the pointer from getenv may no longer hold the old value after
    // setenv.
    const std::string server = std::getenv("PULSE_SERVER");
    setenv("PULSE_SERVER", ("unix:" + pulse_.Dir() + "/no-such-socket").c_str(), 1);
    EXPECT_FALSE(AudioOutputAvailable());
    setenv("PULSE_SERVER", server.c_str(), 1);
}

// The generated voice files are readable by the player's decoder, and a
// whole announcement made of them is heard.
TEST_F(PulsePlayback, GeneratedVoiceFilesAnnounceAPayment) {
    const std::string soundDir = appDir_.File("sound");
    const std::string tool = std::filesystem::path(TILLORA_TEST_DATA).parent_path().parent_path() /
                             "tools" / "make-voice-files";
    // The single quotes keep paths with spaces whole in the shell; only standard output is
    // dropped, so the tool's errors stay visible.
    ASSERT_EQ(std::system(("'" + tool + "' '" + soundDir + "' >/dev/null").c_str()), 0);

    std::vector<std::string> names = {"wxPay", "aliPay", "合计", "付款", "找零", "亿"};
    for (const char* amount : {"1234567.89", "10001.00", "0"}) {
        // The first entry is the key "x", which has no sound file, hence begin() + 1 below. The
        // first amount uses the digits 1 to 9, the second adds 零.
        const auto words = BuildSoundList("x", amount);
        names.insert(names.end(), words.begin() + 1, words.end());
    }
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        SF_INFO info{};
        SNDFILE* file = sf_open(SoundFilePath(name).c_str(), SFM_READ, &info);
        ASSERT_NE(file, nullptr);
        sf_close(file);
        EXPECT_GT(info.frames, info.samplerate / 10);  // some speech, not an empty file
        EXPECT_EQ(info.format & SF_FORMAT_TYPEMASK, SF_FORMAT_WAV);
        EXPECT_EQ(info.format & SF_FORMAT_SUBMASK, SF_FORMAT_PCM_16);
    }
    // Six names listed above, ten digits with 零, and the seven units 拾, 佰, 仟, 万, 元, 角 and 分 make
    // 23; the exact count also catches a file nobody asked for.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(soundDir),
                            std::filesystem::directory_iterator()),
              23);

    // tillora-cli plays it the way the payment does (one announcement thread);
    // a missing word is left out silently.
    std::filesystem::remove(SoundFilePath("元"));
    // The dry run lists the key, 贰 and 元 in speaking order and still exits with 0 although 元 was
    // just removed.
    const auto listed = test::RunCli(appDir_.File(""),
                                     {"voice", "--amount", "2.00", "--key", "aliPay", "--dry-run"});
    EXPECT_EQ(listed.exitCode, 0) << listed.err;
    EXPECT_EQ(listed.out, "file=" + SoundFilePath("aliPay") + "\nfile=" + SoundFilePath("贰") +
                              "\nmissing=" + SoundFilePath("元") + "\n");

    test::SinkRecorder recorder(pulse_.Dir() + "/voice.raw");
    const auto played =
        test::RunCli(appDir_.File(""), {"voice", "--amount", "2.00", "--key", "aliPay"});
    EXPECT_EQ(played.exitCode, 0) << played.err;
    EXPECT_NE(played.out.find("status=OK\n"), std::string::npos);
    EXPECT_GT(recorder.Stop(), kAudibleRms);
}

}  // namespace
}  // namespace tillora
