// The sound player's output written straight to the Windows audio engine
// (WASAPI, shared mode, event-driven), on a thread of its own.

#include "platform/qt/sound/wasapi_output.h"

#include <windows.h>
// After windows.h:
#include <audioclient.h>
#include <mmdeviceapi.h>
#include <mmreg.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>

namespace zintar::qt {

namespace {

// What the engine keeps buffered of a playing clip, in 100 ns. The first
// samples of a sound go out with no wait behind it; it only bounds how late
// the output's thread may be before the sound has a gap.
constexpr REFERENCE_TIME kBufferHns = 300'000;  // 30 ms

// The wait before trying a device again; doubled after each failure up to
// the longest.
constexpr DWORD kFirstRetryMs = 250;
constexpr DWORD kLongestRetryMs = 2000;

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

WAVEFORMATEXTENSIBLE ToWave(const SampleFormat& f) {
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
  w.dwChannelMask = f.channels == 1 ? SPEAKER_FRONT_CENTER : SPEAKER_FRONT_LEFT | SPEAKER_FRONT_RIGHT;
  w.SubFormat = f.type == SampleFormat::Type::Float ? kSubtypeFloat : kSubtypePcm;
  return w;
}

// The engine's mix format as the source can write it; false for one it
// cannot (24-bit samples in three bytes, for one).
bool FromWave(const WAVEFORMATEX& w, SampleFormat& f) {
  bool isFloat = w.wFormatTag == WAVE_FORMAT_IEEE_FLOAT;
  bool isPcm = w.wFormatTag == WAVE_FORMAT_PCM;
  if (w.wFormatTag == WAVE_FORMAT_EXTENSIBLE && w.cbSize >= sizeof(WAVEFORMATEXTENSIBLE) - sizeof(WAVEFORMATEX)) {
    const auto& x = reinterpret_cast<const WAVEFORMATEXTENSIBLE&>(w);
    isFloat = IsEqualGUID(x.SubFormat, kSubtypeFloat);
    isPcm = IsEqualGUID(x.SubFormat, kSubtypePcm);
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
  return true;
}

}  // namespace

struct WasapiOutput::Device {
  IAudioClient* client = nullptr;
  IAudioRenderClient* render = nullptr;
  HANDLE event = nullptr;  // the engine asks for samples
  UINT32 bufferFrames = 0;
  UINT32 frameBytes = 0;
  bool running = false;

  ~Device() {
    if (client && running) client->Stop();
    Release(render);
    Release(client);
    if (event) CloseHandle(event);
  }
};

WasapiOutput::WasapiOutput(ClipSource& source) : source_(source) {}

std::unique_ptr<WasapiOutput> WasapiOutput::Open(ClipSource& source, SampleFormat& format, int deadlineMs) {
  std::unique_ptr<WasapiOutput> out(new WasapiOutput(source));
  out->format_ = format;
  out->wake_ = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  if (!out->wake_) return nullptr;
  out->thread_ = std::thread([o = out.get()] { o->Run(); });

  // The game waits for the first device no longer than the deadline; the
  // output's thread goes on trying afterwards, in the format settled here.
  std::unique_lock lock(out->settleMutex_);
  out->settled_.wait_for(lock, std::chrono::milliseconds(deadlineMs), [&] { return out->hasSettled_; });
  out->formatFixed_ = true;
  format = out->format_;
  return out;
}

WasapiOutput::~WasapiOutput() {
  quit_ = true;
  if (wake_) SetEvent(wake_);
  if (thread_.joinable()) thread_.join();
  if (wake_) CloseHandle(wake_);
}

std::uint64_t WasapiOutput::Start(std::shared_ptr<const Clip> clip) {
  {
    std::lock_guard lock(mutex_);
    source_.Start(std::move(clip));
    restart_ = true;
  }
  SetEvent(wake_);
  return session_.load();
}

void WasapiOutput::Settle() {
  {
    std::lock_guard lock(settleMutex_);
    if (hasSettled_) return;
    hasSettled_ = true;
  }
  settled_.notify_all();
}

void WasapiOutput::Run() {
  const HRESULT com = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  DWORD retryMs = kFirstRetryMs;
  while (!quit_) {
    if (!device_) {
      const bool connected = Connect();
      Settle();
      if (!connected) {
        WaitForSingleObject(wake_, retryMs);
        retryMs = std::min(retryMs * 2, kLongestRetryMs);
        continue;
      }
      retryMs = kFirstRetryMs;
    }
    HANDLE events[2] = {device_->event, wake_};
    WaitForMultipleObjects(2, events, FALSE, INFINITE);
    if (quit_) break;
    std::lock_guard lock(mutex_);
    const bool ok = restart_ ? Restart() : Serve();
    restart_ = false;
    if (!ok) Lost();
  }
  device_.reset();
  if (SUCCEEDED(com)) CoUninitialize();
}

bool WasapiOutput::Connect() {
  auto device = std::make_unique<Device>();
  IMMDeviceEnumerator* enumerator = nullptr;
  IMMDevice* endpoint = nullptr;
  bool ok = SUCCEEDED(CoCreateInstance(kMMDeviceEnumerator, nullptr, CLSCTX_ALL, kIMMDeviceEnumerator,
                                       reinterpret_cast<void**>(&enumerator))) &&
            SUCCEEDED(enumerator->GetDefaultAudioEndpoint(eRender, eConsole, &endpoint));
  auto activate = [&] {
    Release(device->client);
    return SUCCEEDED(
        endpoint->Activate(kIAudioClient, CLSCTX_ALL, nullptr, reinterpret_cast<void**>(&device->client)));
  };
  auto initialize = [&](const WAVEFORMATEX* wave, DWORD flags) {
    return SUCCEEDED(device->client->Initialize(AUDCLNT_SHAREMODE_SHARED, AUDCLNT_STREAMFLAGS_EVENTCALLBACK | flags,
                                                kBufferHns, 0, wave, nullptr));
  };
  if (ok) ok = activate();
  if (ok) {
    // The player's own format, which the engine converts to what it mixes.
    const WAVEFORMATEXTENSIBLE wanted = ToWave(format_);
    ok = initialize(&wanted.Format, AUDCLNT_STREAMFLAGS_AUTOCONVERTPCM | AUDCLNT_STREAMFLAGS_SRC_DEFAULT_QUALITY);
    // An engine that does not convert: its own mix format, while the
    // player has decoded nothing yet.
    std::lock_guard lock(settleMutex_);
    if (!ok && !formatFixed_) {
      WAVEFORMATEX* mix = nullptr;
      SampleFormat mixed;
      if (SUCCEEDED(device->client->GetMixFormat(&mix)) && mix && FromWave(*mix, mixed) && activate() &&
          initialize(mix, 0)) {
        format_ = mixed;
        ok = true;
      }
      if (mix) CoTaskMemFree(mix);
    }
  }
  Release(endpoint);
  Release(enumerator);
  if (ok) ok = SUCCEEDED(device->client->GetBufferSize(&device->bufferFrames));
  if (ok) ok = (device->event = CreateEventW(nullptr, FALSE, FALSE, nullptr)) != nullptr;
  if (ok) ok = SUCCEEDED(device->client->SetEventHandle(device->event));
  if (ok)
    ok = SUCCEEDED(device->client->GetService(kIAudioRenderClient, reinterpret_cast<void**>(&device->render)));
  if (!ok) {
    if (!lostSaid_) {
      std::fputs("Zintar: no sound device answers; the game plays on without sound until one does\n", stderr);
      lostSaid_ = true;
    }
    return false;
  }
  source_.SetFormat(format_);
  device->frameBytes = static_cast<UINT32>(format_.BytesPerFrame());
  device_ = std::move(device);
  if (lostSaid_) {
    std::fputs("Zintar: a sound device is back; sounds play again\n", stderr);
    lostSaid_ = false;
  }
  session_ = ++sessions_;
  // A sound asked for while there was no device plays from here.
  std::lock_guard lock(mutex_);
  if (source_.Sounding() && !Restart()) {
    Lost();
    return false;
  }
  return true;
}

void WasapiOutput::Lost() {
  device_.reset();
  session_ = 0;
  if (!lostSaid_) {
    std::fputs("Zintar: the sound device has gone; the game plays on without sound until it is back\n", stderr);
    lostSaid_ = true;
  }
}

bool WasapiOutput::Restart() {
  IAudioClient* client = device_->client;
  if (device_->running && FAILED(client->Stop())) return false;
  device_->running = false;
  if (FAILED(client->Reset())) return false;
  if (!source_.Sounding()) return true;
  if (!Serve()) return false;
  if (FAILED(client->Start())) return false;
  device_->running = true;
  return true;
}

bool WasapiOutput::Serve() {
  UINT32 padding = 0;
  if (FAILED(device_->client->GetCurrentPadding(&padding))) return false;
  const UINT32 room = device_->bufferFrames - std::min(padding, device_->bufferFrames);
  if (room > 0 && source_.Sounding()) {
    BYTE* data = nullptr;
    if (FAILED(device_->render->GetBuffer(room, &data))) return false;
    const qint64 bytes = source_.ReadClip(reinterpret_cast<char*>(data), static_cast<qint64>(room) * device_->frameBytes);
    const auto frames = static_cast<UINT32>(std::max<qint64>(bytes, 0) / device_->frameBytes);
    if (FAILED(device_->render->ReleaseBuffer(frames, 0))) return false;
  } else if (device_->running && !source_.Sounding() && padding == 0) {
    // The clip has been heard to its end: the stream rests until the next.
    if (FAILED(device_->client->Stop())) return false;
    device_->running = false;
  }
  return true;
}

}  // namespace zintar::qt
