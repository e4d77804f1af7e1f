// The sound player's Windows output where a test can reach it without a
// sound device: a device whose thread cannot start.

#include <system_error>

#include "fake_sound_device.h"
#include "platform/qt/sound/qt_sound.h"
#include "platform/qt/sound/wasapi_output.h"
#include "qt_fixture.h"
#include "sound_folder.h"

namespace zintar::qt::testing {
namespace {

std::thread NoThreadLeft(std::function<void()>) {
  throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
}

// A system out of threads gives no WASAPI device, not an error out of the
// player: the player goes on to the next output and plays there.
TEST(WasapiDevice, AThreadThatCannotStartGivesNoDeviceAndThePlayerTakesTheNext) {
  EXPECT_EQ(MakeWasapiDeviceWith(NoThreadLeft), nullptr);

  SoundFolder folder;
  folder.AddTone("short.wav", 880, 300);
  DeviceScript next;
  SoundOptions o;
  o.roots = {QDir::currentPath()};
  o.devices.push_back([] { return MakeWasapiDeviceWith(NoThreadLeft); });
  o.devices.push_back([&next] { return std::make_unique<FakeDevice>(next); });
  std::unique_ptr<QtSoundPlayer> p;
  ASSERT_NO_THROW(p = std::make_unique<QtSoundPlayer>(o));
  EXPECT_TRUE(p->DeviceWorks());
  EXPECT_EQ(next.opens, 1);
  p->Play("sound\\short.wav", kSndAsync);
  EXPECT_TRUE(p->Playing());
}

}  // namespace
}  // namespace zintar::qt::testing
