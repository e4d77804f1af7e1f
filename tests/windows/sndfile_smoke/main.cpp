// Reads each WAV file named on the command line with libsndfile and prints
// one line a file: its name, frames, sample rate, channels, and the sum of
// the absolute values of its 16-bit samples (so that the samples were read,
// not only the header). Ends with 1 at the first file it cannot read.
#include <sndfile.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

int main(int argc, char* argv[]) {
  for (int i = 1; i < argc; ++i) {
    SF_INFO info{};
    SNDFILE* file = sf_open(argv[i], SFM_READ, &info);
    if (file == nullptr) {
      std::fprintf(stderr, "%s: %s\n", argv[i], sf_strerror(nullptr));
      return 1;
    }
    std::vector<short> samples(static_cast<std::size_t>(info.frames * info.channels));
    const sf_count_t read = sf_readf_short(file, samples.data(), info.frames);
    sf_close(file);
    if (read != info.frames) {
      std::fprintf(stderr, "%s: read %lld of %lld frames\n", argv[i], static_cast<long long>(read),
                   static_cast<long long>(info.frames));
      return 1;
    }
    std::int64_t sum = 0;
    for (const short s : samples) sum += std::abs(static_cast<int>(s));
    std::printf("%s %lld %d %d %lld\n", argv[i], static_cast<long long>(info.frames), info.samplerate,
                info.channels, static_cast<long long>(sum));
  }
  return 0;
}
