// Fuzzes the decoding of the sound files the game loads at start-up: any
// bytes in a file of the sound folder. Beyond running without a crash or
// undefined behaviour, a file gives either no clip (that sound is silent)
// or a well-formed one: in the format asked for, with at least one frame
// and whole frames only.

#include <fcntl.h>
#include <unistd.h>

#include <QFile>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/qt/sound/qt_sound.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

using zintar::fuzz::Require;

// The file each input is written to: one per process, in the temporary
// folder, removed when the process ends normally.
class InputFile {
 public:
  InputFile() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/zintar-sound-fuzz-XXXXXX";
    const int fd = mkstemp(pattern.data());
    Require(fd >= 0, "a temporary file can be made");
    close(fd);
    path_ = pattern;
  }
  ~InputFile() { unlink(path_.c_str()); }
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  QString Write(const std::uint8_t* data, std::size_t size) const {
    const int fd = open(path_.c_str(), O_WRONLY | O_TRUNC);
    Require(fd >= 0, "the temporary file opens");
    std::size_t done = 0;
    while (done < size) {
      const ssize_t n = write(fd, data + done, size - done);
      Require(n > 0, "the temporary file takes the input");
      done += static_cast<std::size_t>(n);
    }
    close(fd);
    return QFile::decodeName(path_.c_str());
  }

 private:
  std::string path_;
};

void CheckClip(const QString& file, int rate, int channels) {
  const auto clip = zintar::qt::DecodeClip(file, rate, channels);
  if (!clip) return;
  Require(clip->rate == rate, "a clip has the rate asked for");
  Require(clip->channels == channels, "a clip has the channels asked for");
  Require(!clip->samples.empty(), "a clip has samples");
  Require(clip->samples.size() % static_cast<std::size_t>(channels) == 0, "a clip holds whole frames");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const InputFile input;
  const QString file = input.Write(data, size);
  // The player's usual format, and a mono device at another rate.
  CheckClip(file, 44100, 2);
  CheckClip(file, 48000, 1);
  return 0;
}
