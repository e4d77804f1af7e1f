// The sound player's output written straight to the Windows audio engine
// (WASAPI, shared mode, event-driven), on a thread of its own.

#include "platform/qt/sound/wasapi_output.h"

#include <windows.h>
// After windows.h:
#include <audioclient.h>
#include <mmdeviceapi.h>
#include <mmreg.h>

#include <algorithm>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

#include "platform/qt/sound/outputs.h"
#include "platform/qt/sound/speaker_layout.h"

namespace zintar::qt {

namespace {

// What the engine keeps buffered of a playing clip, in 100 ns. The first
// samples of a sound go out with no wait behind it; it only bounds how late
// the output's thread may be before the sound has a gap.
constexpr REFERENCE_TIME kBufferHns = 300'000;  // 30 ms

#ifndef AUDCLNT_STREAMFLAGS_AUTOCONVERTPCM
constexpr DWORD AUDCLNT_STREAMFLAGS_AUTOCONVERTPCM = 0x80000000;
#endif
#ifndef AUDCLNT_STREAMFLAGS_SRC_DEFAULT_QUALITY
constexpr DWORD AUDCLNT_STREAMFLAGS_SRC_DEFAULT_QUALITY = 0x08000000;
#endif

// The class and interface identifiers, spelt out so that no compiler's
// __uuidof or import library is needed.
constexpr GUID kMMDeviceEnumerator = {0xBCDE0395, 0xE52F, 0x467C, {0x8E, 0x3D, 0xC4, 0x57, 0x92, 0x91, 0x69, 0x2E}};
constexpr GUID kIMMDeviceEnumerator = {0xA95664D2, 0x9614, 0x4F35, {0xA7, 0x46, 0xDE, 0x8D, 0xB6, 0x36, 0x17, 0xE6}};
constexpr GUID kIAudioClient = {0x1CB9AD4C, 0xDBFA, 0x4C32, {0xB1, 0x78, 0xC2, 0xF5, 0x68, 0xA7, 0x03, 0xB2}};
constexpr GUID kIAudioRenderClient = {0xF294ACFC, 0x3146, 0x4483, {0xA7, 0xBF, 0xAD, 0xDC, 0xA7, 0xC2, 0x60, 0xE2}};
constexpr GUID kSubtypePcm = {0x00000001, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};
constexpr GUID kSubtypeFloat = {0x00000003, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};

template <typename T>
void Release(T*& p) {
  if (p) p->Release();
  p = nullptr;
}

// `f` as the engine takes it, feeding the speakers `mask` names.
WAVEFORMATEXTENSIBLE ToWave(const SampleFormat& f, DWORD mask) {
  WAVEFORMATEXTENSIBLE w{};
  const auto bits = static_cast<WORD>(f.BytesPerSample() * 8);
  w.Format.wFormatTag = WAVE_FORMAT_EXTENSIBLE;
  w.Format.nChannels = static_cast<WORD>(f.channels);
  w.Format.nSamplesPerSec = static_cast<DWORD>(f.rate);
  w.Format.wBitsPerSample = bits;
  w.Format.nBlockAlign = static_cast<WORD>(f.BytesPerFrame());
  w.Format.nAvgBytesPerSec = w.Format.nSamplesPerSec * w.Format.nBlockAlign;
  w.Format.cbSize = sizeof(WAVEFORMATEXTENSIBLE) - sizeof(WAVEFORMATEX);
  w.Samples.wValidBitsPerSample = bits;
  w.dwChannelMask = mask;
  w.SubFormat = f.type == SampleFormat::Type::Float ? kSubtypeFloat : kSubtypePcm;
  return w;
}

// The engine's mix format as the source can write it, and the speakers it
// feeds; false for one the source cannot write (24-bit samples in three
// bytes, for one).
bool FromWave(const WAVEFORMATEX& w, SampleFormat& f, DWORD& mask) {
  bool isFloat = w.wFormatTag == WAVE_FORMAT_IEEE_FLOAT;
  bool isPcm = w.wFormatTag == WAVE_FORMAT_PCM;
  DWORD speakers = SpeakerLayout(w.nChannels);
  if (w.wFormatTag == WAVE_FORMAT_EXTENSIBLE && w.cbSize >= sizeof(WAVEFORMATEXTENSIBLE) - sizeof(WAVEFORMATEX)) {
    const auto& x = reinterpret_cast<const WAVEFORMATEXTENSIBLE&>(w);
    isFloat = IsEqualGUID(x.SubFormat, kSubtypeFloat);
    isPcm = IsEqualGUID(x.SubFormat, kSubtypePcm);
    speakers = x.dwChannelMask;
  }
  SampleFormat out;
  out.rate = static_cast<int>(w.nSamplesPerSec);
  out.channels = w.nChannels;
  if (isFloat && w.wBitsPerSample == 32) {
    out.type = SampleFormat::Type::Float;
  } else if (isPcm && w.wBitsPerSample == 16) {
    out.type = SampleFormat::Type::Int16;
  } else if (isPcm && w.wBitsPerSample == 32) {
    out.type = SampleFormat::Type::Int32;
  } else if (isPcm && w.wBitsPerSample == 8) {
    out.type = SampleFormat::Type::UInt8;
  } else {
    return false;
  }
  if (out.rate <= 0 || out.channels <= 0 || out.BytesPerFrame() != w.nBlockAlign) return false;
  f = out;
  mask = speakers;
  return true;
}

// One opened audio client and what goes with it; on the output's thread.
struct Client {
  IAudioClient* client = nullptr;
  IAudioRenderClient* render = nullptr;
  HANDLE event = nullptr;  // the engine asks for samples
  UINT32 bufferFrames = 0;
  UINT32 frameBytes = 0;
  bool running = false;

  Client() = default;
  Client(const Client&) = delete;
  Client& operator=(const Client&) = delete;
  ~Client() {
    if (client && running) client->Stop();
    Release(render);
    Release(client);
    if (event) CloseHandle(event);
  }
};

// The device's thread waits on its events and does everything with the
// lock held but the wait and the connecting, so that a request of the
// game's thread never waits for the engine to answer.
class WasapiDevice final : public SoundDevice {
 public:
  WasapiDevice() = default;
  ~WasapiDevice() override {
    {
      std::lock_guard lock(mutex_);
      quit_ = true;
    }
    if (wake_) SetEvent(wake_);
    if (thread_.joinable()) thread_.join();
    client_.reset();
    if (wake_) CloseHandle(wake_);
  }
  WasapiDevice(const WasapiDevice&) = delete;
  WasapiDevice& operator=(const WasapiDevice&) = delete;

  // Starts the device's thread; false when it cannot start.
  bool Run(const StartThread& start) {
    wake_ = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    if (!wake_) return false;
    try {
      thread_ = start([this] { Loop(); });
    } catch (const std::system_error&) {
      return false;
    }
    return true;
  }

  const char* Noun() const override { return "sound device"; }
  bool ConnectsInBackground() const override { return true; }
  void Lock() override { mutex_.lock(); }
  void Unlock() override { mutex_.unlock(); }

  void Open() override {
    connect_ = true;
    SetEvent(wake_);
  }

  void Close() override {
    client_.reset();
    connect_ = false;
    cut_ = false;
  }

  void RetryAfter(int ms) override {
    retryAt_ = GetTickCount64() + static_cast<ULONGLONG>(ms);
    SetEvent(wake_);
  }

  void Play(const std::shared_ptr<const Clip>&) override {
    cut_ = true;
    SetEvent(wake_);
  }

 private:
  void Loop() {
    const HRESULT com = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    std::unique_lock lock(mutex_);
    while (!quit_) {
      if (connect_) {
        connect_ = false;
        const SampleFormat wanted = policy_->Format();
        const bool mayChange = !policy_->FormatFixed();
        DWORD mask = maskFor_ == wanted ? mask_ : SpeakerLayout(wanted.channels);
        lock.unlock();
        SampleFormat got = wanted;
        std::unique_ptr<Client> client = Connect(wanted, mask, mayChange, got);
        lock.lock();
        if (quit_) break;
        if (client) {
          mask_ = mask;
          maskFor_ = got;
          client_ = std::move(client);
          policy_->Opened(got);
        } else {
          policy_->Failed();
        }
        continue;
      }
      DWORD timeout = INFINITE;
      if (retryAt_ != 0) {
        const ULONGLONG now = GetTickCount64();
        timeout = now >= retryAt_ ? 0 : static_cast<DWORD>(retryAt_ - now);
      }
      HANDLE events[2] = {wake_, client_ ? client_->event : nullptr};
      const DWORD count = client_ ? 2 : 1;
      lock.unlock();
      WaitForMultipleObjects(count, events, FALSE, timeout);
      lock.lock();
      if (quit_) break;
      if (retryAt_ != 0 && GetTickCount64() >= retryAt_) {
        retryAt_ = 0;
        policy_->Retry();
        continue;
      }
      if (!client_) continue;
      const bool cut = cut_;
      cut_ = false;
      if (!(cut ? Restart() : Serve())) {
        client_.reset();
        policy_->Failed();
      }
    }
    lock.unlock();
    client_.reset();
    if (SUCCEEDED(com)) CoUninitialize();
  }

  // Reaches the default device in `wanted`, feeding the speakers `mask`;
  // where the engine does not convert and `mayChange`, in its own mix
  // format, which `got` and `mask` then take. Null when no device answers.
  static std::unique_ptr<Client> Connect(const SampleFormat& wanted, DWORD& mask, bool mayChange,
                                         SampleFormat& got) {
    auto c = std::make_unique<Client>();
    IMMDeviceEnumerator* enumerator = nullptr;
    IMMDevice* endpoint = nullptr;
    bool ok = SUCCEEDED(CoCreateInstance(kMMDeviceEnumerator, nullptr, CLSCTX_ALL, kIMMDeviceEnumerator,
                                         reinterpret_cast<void**>(&enumerator))) &&
              SUCCEEDED(enumerator->GetDefaultAudioEndpoint(eRender, eConsole, &endpoint));
    auto activate = [&] {
      Release(c->client);
      return SUCCEEDED(endpoint->Activate(kIAudioClient, CLSCTX_ALL, nullptr, reinterpret_cast<void**>(&c->client)));
    };
    auto initialize = [&](const WAVEFORMATEX* wave, DWORD flags) {
      return SUCCEEDED(c->client->Initialize(AUDCLNT_SHAREMODE_SHARED, AUDCLNT_STREAMFLAGS_EVENTCALLBACK | flags,
                                             kBufferHns, 0, wave, nullptr));
    };
    SampleFormat format = wanted;
    if (ok) ok = activate();
    if (ok) {
      // The player's own format, which the engine converts to what it mixes.
      const WAVEFORMATEXTENSIBLE w = ToWave(wanted, mask);
      ok = initialize(&w.Format, AUDCLNT_STREAMFLAGS_AUTOCONVERTPCM | AUDCLNT_STREAMFLAGS_SRC_DEFAULT_QUALITY);
      // An engine that does not convert: its own mix format, while the
      // player has decoded nothing yet. The mix format's own speakers are
      // kept for every later connection in that format.
      if (!ok && mayChange) {
        WAVEFORMATEX* mix = nullptr;
        SampleFormat mixed;
        DWORD mixMask = 0;
        if (SUCCEEDED(c->client->GetMixFormat(&mix)) && mix && FromWave(*mix, mixed, mixMask) && activate() &&
            initialize(mix, 0)) {
          format = mixed;
          mask = mixMask;
          ok = true;
        }
        if (mix) CoTaskMemFree(mix);
      }
    }
    Release(endpoint);
    Release(enumerator);
    if (ok) ok = SUCCEEDED(c->client->GetBufferSize(&c->bufferFrames));
    if (ok) ok = (c->event = CreateEventW(nullptr, FALSE, FALSE, nullptr)) != nullptr;
    if (ok) ok = SUCCEEDED(c->client->SetEventHandle(c->event));
    if (ok) ok = SUCCEEDED(c->client->GetService(kIAudioRenderClient, reinterpret_cast<void**>(&c->render)));
    if (!ok) return nullptr;
    c->frameBytes = static_cast<UINT32>(format.BytesPerFrame());
    got = format;
    return c;
  }

  // Drops what the engine holds and starts the clip, if one sounds.
  bool Restart() {
    IAudioClient* client = client_->client;
    if (client_->running && FAILED(client->Stop())) return false;
    client_->running = false;
    if (FAILED(client->Reset())) return false;
    if (!policy_->Sounding()) return true;
    if (!Serve()) return false;
    if (FAILED(client->Start())) return false;
    client_->running = true;
    return true;
  }

  // Hands the engine what it has room for of the clip; stops the stream
  // once the clip has been heard to its end.
  bool Serve() {
    UINT32 padding = 0;
    if (FAILED(client_->client->GetCurrentPadding(&padding))) return false;
    const UINT32 room = client_->bufferFrames - std::min(padding, client_->bufferFrames);
    if (room > 0 && policy_->Sounding()) {
      BYTE* data = nullptr;
      if (FAILED(client_->render->GetBuffer(room, &data))) return false;
      const qint64 bytes =
          policy_->Feed(reinterpret_cast<char*>(data), static_cast<qint64>(room) * client_->frameBytes);
      const auto frames = static_cast<UINT32>(std::max<qint64>(bytes, 0) / client_->frameBytes);
      if (FAILED(client_->render->ReleaseBuffer(frames, 0))) return false;
    } else if (client_->running && !policy_->Sounding() && padding == 0) {
      // The clip has been heard to its end: the stream rests until the next.
      if (FAILED(client_->client->Stop())) return false;
      client_->running = false;
    }
    return true;
  }

  std::mutex mutex_;
  std::thread thread_;
  HANDLE wake_ = nullptr;  // an event: a request of the game's thread, or the end
  // With the lock held:
  bool quit_ = false;
  bool connect_ = false;  // Open was asked for
  bool cut_ = false;      // Play was asked for: drop what the engine holds
  ULONGLONG retryAt_ = 0;
  // The speakers of the last format opened, kept for the next connection in
  // that format: a mix format's own, or the standard layout of its count.
  DWORD mask_ = 0;
  SampleFormat maskFor_{0, 0, SampleFormat::Type::Int16};
  std::unique_ptr<Client> client_;
};

}  // namespace

std::unique_ptr<SoundDevice> MakeWasapiDevice() {
  return MakeWasapiDeviceWith([](std::function<void()> loop) { return std::thread(std::move(loop)); });
}

OutputChoice SystemOutput() { return {MakeWasapiDevice, "WASAPI"}; }

std::unique_ptr<SoundDevice> MakeWasapiDeviceWith(const StartThread& start) {
  auto device = std::make_unique<WasapiDevice>();
  if (!device->Run(start)) return nullptr;
  return device;
}

}  // namespace zintar::qt
