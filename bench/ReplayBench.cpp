// What the recording of a replay adds to each frame of a program: the
// recorder over a machine that answers at once, a frame being what vandrel's
// is (a keyboard read, a look for events, the clock read on each side of a
// sleep and spun on, a 640 x 480 picture presented), written to a file as it
// goes. ReplayCost.sh sets it beside the game's own CPU time.

#include "replay/ReplayRecorder.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

class CQuietMachine final : public host::CBackend {
public:
    const char* GetName() const override { return "bench"; }
    uint32_t ReadClock() override { return m_nClock; }
    void Sleep(uint32_t nMilliseconds) override { m_nClock += nMilliseconds; }
    bool OpenDisplay() override { return true; }
    host::SRect GetDesktopRect() override { return host::SRect{0, 0, 1024, 768}; }
    void Tick() { ++m_nClock; }

private:
    uint32_t m_nClock = 0;
};

void BM_RecordFrame(benchmark::State& state)
{
    const std::string path = std::string(std::getenv("TMPDIR") != nullptr ? std::getenv("TMPDIR") : "/tmp") +
                             "/replay-bench.qrp";
    auto pMachine = std::make_unique<CQuietMachine>();
    CQuietMachine* pClock = pMachine.get();
    host::CReplayRecorder recorder(std::move(pMachine), path.c_str());
    std::vector<uint32_t> screen(1024 * 768, 0x202020);
    host::SPixelView view;
    view.m_pPixels = reinterpret_cast<const uint8_t*>(screen.data());
    view.m_nWidth = 1024;
    view.m_nHeight = 768;
    view.m_nPitch = 1024 * 4;
    recorder.SetScreen(view);
    host::SNativeWindow window;
    window.m_id = 0x10;
    window.m_rcClient = host::SRect{192, 144, 832, 624};
    std::vector<uint8_t> keys(host::kKeyCodeCount);
    std::vector<host::SBackendEvent> events;
    uint32_t nFrame = 0;
    for (auto _ : state) {
        ++nFrame;
        recorder.ReadKeyboard(keys.data());
        events.clear();
        recorder.PumpEvents(events);
        // The picture changes a little each frame, as a game's does.
        screen[size_t(200 + nFrame % 400) * 1024 + 300] = nFrame;
        recorder.ReadClock();
        recorder.Sleep(13);
        for (int i = 0; i < 3; ++i) {
            pClock->Tick();
            recorder.ReadClock();
            recorder.ReadClock();
        }
        recorder.PresentNativeWindow(window);
        recorder.OnScreenPresented();
    }
    state.SetItemsProcessed(int64_t(state.iterations()));
    std::remove(path.c_str());
}
BENCHMARK(BM_RecordFrame);

}  // namespace

BENCHMARK_MAIN();
