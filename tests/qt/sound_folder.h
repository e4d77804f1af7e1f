#pragma once
// A working folder of sound files for the sound player's tests: sine tones
// written as 16-bit WAV files into its sound/ folder, made current for the
// test, as the game's working folder is.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace zintar::qt::testing {

inline constexpr int kRate = 44100;

// A sine tone as interleaved 16-bit samples.
inline std::vector<std::int16_t> Tone(double hz, int ms, double amplitude, int rate, int channels) {
  const int frames = rate * ms / 1000;
  std::vector<std::int16_t> s(static_cast<std::size_t>(frames * channels));
  for (int i = 0; i < frames; ++i)
    for (int c = 0; c < channels; ++c)
      s[static_cast<std::size_t>(i * channels + c)] =
          static_cast<std::int16_t>(std::lround(amplitude * 32767 * std::sin(2 * std::numbers::pi * hz * i / rate)));
  return s;
}

inline void WriteWav(const QString& path, const std::vector<std::int16_t>& samples, int rate, int channels) {
  auto le32 = [](QByteArray& b, quint32 v) {
    for (int i = 0; i < 4; ++i) b.append(static_cast<char>((v >> (8 * i)) & 0xFF));
  };
  auto le16 = [](QByteArray& b, quint16 v) {
    b.append(static_cast<char>(v & 0xFF));
    b.append(static_cast<char>(v >> 8));
  };
  const auto data = static_cast<quint32>(samples.size() * 2);
  QByteArray b("RIFF");
  le32(b, 36 + data);
  b.append("WAVEfmt ");
  le32(b, 16);
  le16(b, 1);
  le16(b, static_cast<quint16>(channels));
  le32(b, static_cast<quint32>(rate));
  le32(b, static_cast<quint32>(rate * channels * 2));
  le16(b, static_cast<quint16>(channels * 2));
  le16(b, 16);
  b.append("data");
  le32(b, data);
  b.append(reinterpret_cast<const char*>(samples.data()), static_cast<qsizetype>(data));
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(b);
}

// A working folder with a sound/ folder of tones, made current for the
// test, as the game's working folder is.
class SoundFolder {
 public:
  SoundFolder() : previous_(QDir::currentPath()) {
    EXPECT_TRUE(dir_.isValid());
    QDir(dir_.path()).mkdir("sound");
    QDir::setCurrent(dir_.path());
  }
  ~SoundFolder() { QDir::setCurrent(previous_); }
  void AddTone(const char* name, double hz, int ms, int rate = kRate, int channels = 2) {
    WriteWav(dir_.filePath(QStringLiteral("sound/") + name), Tone(hz, ms, 0.5, rate, channels), rate, channels);
  }
  void AddFile(const char* name, const QByteArray& bytes) {
    QFile f(dir_.filePath(QStringLiteral("sound/") + name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
  QString Path() const { return dir_.path(); }

 private:
  QTemporaryDir dir_;
  QString previous_;
};

}  // namespace zintar::qt::testing
