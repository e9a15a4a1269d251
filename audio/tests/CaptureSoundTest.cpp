// The capture source and the gain indicator on the real sound server of the test command.
#include "audio/AudioCapture.h"
#include "audio/AudioException.h"
#include "audio/AudioIndicators.h"
#include "audio/EventHandler.h"
#include "audio/GainAnalysis.h"
#include "audio/tests/GuiPump.h"
#include "audio/tests/NullOutput.h"
#include "platform/GuiHandover.h"
#include "testsupport/ChildProcess.h"
#include "testsupport/NoiseFeed.h"
#include "testsupport/ScopedEnvironmentVariable.h"
#include "testsupport/TemporaryFolder.h"
#include "testsupport/TestSoundServer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <numbers>
#include <optional>
#include <thread>

namespace {

using namespace std::chrono_literals;
using audio::TDSAudioIn;
using audio::test::PumpFor;
using audio::test::PumpUntil;

// The capture as the recorder sets it up: a ring of 20 s, read every 50 ms. A ring of one look or
// two would count an overrun whenever the machine wakes the reader late, which a virtual machine's
// timers do by 50-100 ms now and then.
void UseRecorderRing(TDSAudioIn& source) {
    source.SetInBitsPerSample(16);
    source.SetInChannels(1);
    source.SetInSampleRate(44100);
    source.SetLatency(0);
    source.SetFramesInBuffer(20 * 44100);
    source.SetPollingInterval(50);
}

TEST(CaptureSound, CapturesTheSineInRealTime) {
    REQUIRE_TEST_SOUND_SERVER();
    auto source = audio::MakeComponent<TDSAudioIn>();
    UseRecorderRing(*source);
    auto output = audio::MakeComponent<audio::test::NullOutput>();
    output->keepSamples = true;
    output->SetInput(source.get());
    output->Run();
    ASSERT_TRUE(PumpUntil([&] { return output->bytes > 0; }, 5s));
    PumpFor(300ms); // the stream settles
    const std::int64_t before = output->bytes;
    const auto start = std::chrono::steady_clock::now();
    PumpFor(2000ms);
    const std::int64_t after = output->bytes;
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    output->Stop(false);
    EXPECT_EQ(output->ExceptionText(), "");
    EXPECT_NEAR(double(after - before) / seconds, 88200.0, 88200 * 0.05);
    EXPECT_EQ(source->OverrunCount(), 0u);

    // A 440 Hz sine at half the full amplitude: peak, level and zero crossings.
    const auto& samples = output->samples;
    ASSERT_GT(samples.size(), 44100u);
    const std::size_t from = samples.size() - 44100;
    double sum = 0;
    int peak = 0, crossings = 0;
    for (std::size_t i = from; i < samples.size(); ++i) {
        sum += double(samples[i]) * samples[i];
        peak = std::max(peak, std::abs(int(samples[i])));
        if (i > from && (samples[i - 1] < 0) != (samples[i] < 0))
            ++crossings;
    }
    EXPECT_NEAR(peak, 16384, 16384 * 0.05);
    EXPECT_NEAR(std::sqrt(sum / 44100), 16384 / std::sqrt(2.0), 16384 * 0.05);
    EXPECT_NEAR(crossings, 880, 10);
}

// A reader held up longer than the ring holds loses the sound the ring could not keep, counted to
// the frame where it was overwritten and told once. The ring is 200 ms: PipeWire may deliver a
// 100 ms ring's worth in one go now and then.
TEST(CaptureSound, AReaderHeldUpLongerThanARingOverruns) {
    REQUIRE_TEST_SOUND_SERVER();
    audio::AcquireEventThread();
    {
        TDSAudioIn source;
        UseRecorderRing(source);
        source.SetFramesInBuffer(8820);
        int delivered = 0;
        source.OnOverrun = [&](audio::TComponent*) { ++delivered; };
        source.Open();
        const void* block = nullptr;
        for (int i = 0; i < 6; ++i) {
            std::uint32_t bytes = 1 << 20;
            source.ReadBlock(block, bytes);
        }
        EXPECT_EQ(source.OverrunCount(), 0u);
        EXPECT_EQ(source.LostFrames(), 0);
        std::this_thread::sleep_for(600ms);
        std::uint32_t bytes = 1 << 20;
        source.ReadBlock(block, bytes);
        EXPECT_EQ(source.OverrunCount(), 1u);
        EXPECT_EQ(bytes, 17640u);
        // 650 ms went by unread (the hold and one polling interval), of which the ring kept 200.
        EXPECT_NEAR(double(source.LostFrames()), 0.45 * 44100, 0.1 * 44100);
        source.Close();
        EXPECT_TRUE(PumpUntil([&] { return delivered == 1; }));
    }
    audio::ReleaseEventThread();
}

TEST(CaptureSound, EchoPlaysOnTheDefaultOutputWhileCapturing) {
    REQUIRE_TEST_SOUND_SERVER();
    TDSAudioIn source;
    UseRecorderRing(source);
    source.SetEchoRecording(true);
    source.Open();
    EXPECT_TRUE(source.EchoRecording());
    std::int64_t total = 0;
    const auto end = std::chrono::steady_clock::now() + 1s;
    while (std::chrono::steady_clock::now() < end) {
        const void* block = nullptr;
        std::uint32_t bytes = 1 << 20;
        source.ReadBlock(block, bytes);
        total += bytes;
        source.SetEchoRecording(total < 40000); // muted half-way: silence is played instead
    }
    EXPECT_NEAR(double(total), 88200.0, 88200 * 0.2);
    EXPECT_EQ(source.OverrunCount(), 0u);
    source.Close();
}

// 32 minus the title gain of one interval of the server's sine, as the analysis gives it.
double ExpectedSineValue() {
    std::vector<double> samples(4410);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = std::round(16384 * std::sin(2 * std::numbers::pi * 440 * double(i) / 44100));
    const audio::TGainEntryPoints& gain = audio::GainLibrary().Require();
    std::lock_guard guard(audio::GainAnalysisLock());
    gain.InitGainAnalysis(44100);
    gain.AnalyzeSamples(samples.data(), samples.data(), 4410, 2);
    return 32.0 - gain.GetTitleGain();
}

TEST(CaptureSound, GainIndicatorReportsEveryIntervalOnTheGuiThread) {
    REQUIRE_TEST_SOUND_SERVER();
    auto source = audio::MakeComponent<TDSAudioIn>();
    UseRecorderRing(*source);
    auto indicator = audio::MakeComponent<audio::TGainIndicator>();
    indicator->SetInput(source.get());
    auto output = audio::MakeComponent<audio::test::NullOutput>();
    output->SetInput(indicator.get());
    std::vector<double> values;
    bool offGuiThread = false;
    indicator->OnGainData = [&](audio::TComponent* sender) {
        offGuiThread = offGuiThread || !platform::IsGuiThread();
        values.push_back(static_cast<audio::TGainIndicator*>(sender)->GainValue());
    };
    output->Run();
    ASSERT_TRUE(PumpUntil([&] { return values.size() >= 3; }, 5s));
    const std::size_t first = values.size();
    PumpFor(2000ms);
    const std::size_t reports = values.size() - first;
    output->Stop(false);
    EXPECT_TRUE(PumpUntil([&] { return !values.empty() && values.back() == 0.0; }));
    EXPECT_FALSE(offGuiThread);
    EXPECT_NEAR(double(reports), 20.0, 2.0);
    const double expected = ExpectedSineValue();
    // A handler reads the indicator's value when it runs: reports still queued at the stop read
    // the stop's 0, so only those handled while the chain ran are compared.
    for (std::size_t i = 1; i < first + reports; ++i)
        EXPECT_NEAR(values[i], expected, 0.5) << "report " << i;
    EXPECT_EQ(values.back(), 0.0);
    EXPECT_EQ(indicator->GainValue(), 0.0);
}

TEST(CaptureSound, UnreachableServerMeansNoDevices) {
    std::optional<testsupport::ScopedEnvironmentVariable> nowhere;
    nowhere.emplace("PULSE_SERVER", "unix:/nonexistent/station-no-server");
    TDSAudioIn source;
    nowhere.reset();
    EXPECT_EQ(source.Devices().Count, 0);
    try {
        source.Open();
        ADD_FAILURE() << "opened without a server";
    } catch (const audio::EAudioException& e) {
        EXPECT_STREQ(e.what(), "Invalid device number");
    }
}

// The noise feed's number in the source's device list, or -1.
int NoiseDevice(const TDSAudioIn& source) {
    for (int i = 0; i < source.Devices().Count; ++i)
        if (std::string(source.Devices().Devices[std::size_t(i)].Description.data()) ==
            testsupport::NoiseFeed::Description)
            return i;
    return -1;
}

// The noise feed captured while a parecord records the same source, into an output that keeps
// what it reads; and where a pass's first and last windows lie in the feed.
struct NoiseBesideASecondRecorder {
    testsupport::NoiseFeed feed;
    testsupport::TemporaryFolder folder;
    testsupport::ChildProcess other{
        {"parecord", std::string("--device=") + feed.SourceName, folder.Path() + "/other.wav"}};
    audio::TComponentPtr<TDSAudioIn> source = audio::MakeComponent<TDSAudioIn>();
    audio::TComponentPtr<audio::test::NullOutput> output =
        audio::MakeComponent<audio::test::NullOutput>();

    static constexpr std::size_t Window = 1024;

    // Whether the feed, the other recorder and the capture of the feed are under way.
    bool Ready() {
        if (!feed.Ready() || !other.Started())
            return false;
        PumpFor(500ms); // the feed and the other recorder are under way
        UseRecorderRing(*source);
        const int device = NoiseDevice(*source);
        if (device < 0)
            return false;
        source->SetDeviceNumber(device);
        output->keepSamples = true;
        output->SetInput(source.get());
        return true;
    }

    // Where in the feed the first and the last window of `samples` lie, and how well they match
    // (chance gives about 0.03; PipeWire's resampling leaves 0.75-0.9 of a match).
    struct Placed {
        std::ptrdiff_t head, tail;
        double headMatch, tailMatch;
    };
    Placed Place(const std::vector<std::int16_t>& samples) const {
        const std::size_t search = 15 * 44100;
        const auto [head, headMatch] = feed.Locate(samples.data(), Window, search);
        const auto [tail, tailMatch] =
            feed.Locate(samples.data() + samples.size() - Window, Window, search);
        return {std::ptrdiff_t(head), std::ptrdiff_t(tail), headMatch, tailMatch};
    }
};

// A participant switch keeps the capture: the second pass begins with the sample after the last
// one of the first, found by placing both in a known noise the server plays. A second recorder
// (parecord) on the same source all the while costs nothing either. On PulseAudio the two meet to
// the sample; PipeWire resamples the feed to its graph's rate and back, which may move where a
// window matches best by one sample. Opening a new stream for each pass lost 47-170 ms here.
TEST(CaptureSound, AKeptCaptureLosesNoSampleBetweenTwoPassesBesideASecondRecorder) {
    REQUIRE_TEST_SOUND_SERVER();
    NoiseBesideASecondRecorder rig;
    ASSERT_TRUE(rig.Ready());
    TDSAudioIn& source = *rig.source;
    audio::test::NullOutput& output = *rig.output;
    source.SetKeepCapture(true);

    std::vector<std::vector<std::int16_t>> passes;
    for (int pass = 0; pass < 2; ++pass) {
        if (pass == 1)
            source.SetKeepCapture(false);
        output.bytes = 0; // the worker's own reset comes a moment after the start
        output.Run();
        // A stream that joins a source another recorder holds at a long latency may wait up to
        // that long for its first sound; a kept one never waits again.
        ASSERT_TRUE(PumpUntil([&] { return output.bytes >= 2 * 44100; }, 5s)) << pass;
        output.Stop(false);
        EXPECT_EQ(output.ExceptionText(), "");
        // The first pass's own stream may have counted its wait for the first sound as lost (the
        // test below); the switch itself loses nothing.
        if (pass == 1) {
            EXPECT_EQ(source.LostFrames(), 0);
        }
        passes.push_back(output.samples);
        ASSERT_GE(passes.back().size(), 44100u) << pass;
    }
    EXPECT_FALSE(source.CaptureKept());
    EXPECT_FALSE(rig.other.Ended()) << "the second recorder gave up";

    const auto first = rig.Place(passes[0]);
    const auto second = rig.Place(passes[1]);
    EXPECT_GT(first.tailMatch, 0.5);
    EXPECT_GT(second.headMatch, 0.5);
    const double between = double(second.head) - double(first.tail + rig.Window);
    EXPECT_NEAR(between, 0.0, 1.0) << "samples between the passes: " << between;
}

// The first pass beside another recorder. With the capture opened ahead, as the exam page opens it,
// the file holds the sound from the pass's opening to its stop, in one piece. A capture opened by
// the pass itself, beside a parecord holding the source at its 2 s default, got its first sound
// about 2 s late on PulseAudio (1.04 s of 3 s in the file), and the sound of that wait never came:
// that wait is now counted as lost, so that the file and the loss together make up the answer.
TEST(CaptureSound, TheFirstPassBesideASecondRecorderHoldsOrCountsTheSoundFromItsOpeningToItsStop) {
    REQUIRE_TEST_SOUND_SERVER();
    for (const bool openedAhead : {true, false}) {
        SCOPED_TRACE(openedAhead ? "capture opened ahead" : "capture opened by the pass");
        NoiseBesideASecondRecorder rig;
        ASSERT_TRUE(rig.Ready());
        if (openedAhead) {
            rig.source->OpenCapture();
            PumpFor(1500ms); // the operator reads the instructions out
        }

        const auto started = std::chrono::steady_clock::now();
        rig.output->Run();
        PumpFor(3s);
        const auto stopAsked = std::chrono::steady_clock::now();
        rig.output->Stop(false);
        EXPECT_EQ(rig.output->ExceptionText(), "");
        EXPECT_FALSE(rig.other.Ended()) << "the second recorder gave up";

        const std::vector<std::int16_t>& samples = rig.output->samples;
        const double held = double(samples.size()) / 44100;
        const double lost = double(rig.source->LostFrames()) / 44100;
        // Within a server period (50 ms) and the worker's start on each side.
        const double answer = std::chrono::duration<double>(stopAsked - started).count();
        EXPECT_NEAR(held + lost, answer, 0.15) << "held " << held << " s, lost " << lost << " s";
        if (openedAhead) {
            EXPECT_EQ(lost, 0);
        }
        ASSERT_GE(samples.size(), 44100u);
        const auto placed = rig.Place(samples);
        EXPECT_GT(placed.headMatch, 0.5);
        EXPECT_GT(placed.tailMatch, 0.5);
        EXPECT_NEAR(double(placed.tail - placed.head), double(samples.size() - rig.Window), 1.0)
            << "a hole in the file";
    }
}

} // namespace
