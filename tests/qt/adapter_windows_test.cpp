// The Qt adapter's pieces that only Windows has: the toolkit left to its
// own choice of platform, the settings in the system registry, the
// processor's clock from the registry, and the time text of the user's
// locale as Windows itself writes it.

#include <QtGlobal>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "qt_fixture.h"
#include "registry_fixture.h"
#include "windows_system.h"

// The system's own interface last (see windows_api.h).
#include "windows_api.h"

namespace zintar::qt::testing {
namespace {

// ---------------------------------------------------------------- session

// Under wine a Windows program sees the Linux session's environment: on a
// Wayland desktop with XWayland, DISPLAY and WAYLAND_DISPLAY are both set.
// Qt for Windows has its Windows platform alone, and an X11 platform asked
// for there would keep the game from starting.
TEST(PrepareToolkit, LeavesTheWindowsPlatformToQtWhateverTheEnvironmentSays) {
  const char* names[] = {"QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "DISPLAY", "QT_XCB_NO_MITSHM"};
  std::map<std::string, std::optional<QByteArray>> saved;
  for (const char* name : names)
    saved[name] = qEnvironmentVariableIsSet(name) ? std::optional<QByteArray>(qgetenv(name)) : std::nullopt;
  qunsetenv("QT_QPA_PLATFORM");
  qunsetenv("QT_XCB_NO_MITSHM");
  qputenv("WAYLAND_DISPLAY", "wayland-0");
  qputenv("DISPLAY", ":0");
  PrepareToolkit();
  const bool platformSet = qEnvironmentVariableIsSet("QT_QPA_PLATFORM");
  const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
  const bool mitShmSet = qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM");
  for (const auto& [name, value] : saved) {
    if (value) qputenv(name.c_str(), *value);
    else qunsetenv(name.c_str());
  }
  EXPECT_FALSE(platformSet) << "the game asked for " << platform.toStdString();
  EXPECT_FALSE(mitShmSet);
}

// ---------------------------------------------------------------- registry

TEST_F(RegistryTest, TheProcessorKeyGivesTheSystemsClockRateAndTakesNoWrite) {
  const std::optional<std::uint32_t> mhz = SystemProcessorMHz();
  ASSERT_TRUE(mhz) << "the system keeps no ~MHz value";
  auto r = Open();
  EXPECT_TRUE(r->KeyExists(kProcessor));
  EXPECT_TRUE(r->OpenKey(kProcessor, false));
  EXPECT_EQ(r->ReadInteger("~MHz"), static_cast<std::int32_t>(*mhz));
  EXPECT_EQ(ErrorOf([&] { r->ReadInteger("Identifier"); }), "Failed to get data for 'Identifier'");
  EXPECT_EQ(ErrorOf([&] { r->WriteBool("~MHz", true); }), "Failed to set data for '~MHz'");
}

// The game's key in the current user's registry. The tests below make it
// afresh and put back afterwards whatever a player's game kept there.
constexpr const wchar_t* kUserKey = L"Software\\Kovamo soft\\Zintar";

class SystemRegistryTest : public ::testing::Test {
 protected:
  struct Value {
    std::wstring name;
    DWORD type;
    std::vector<BYTE> data;
  };

  void SetUp() override {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kUserKey, 0, KEY_READ, &key) == ERROR_SUCCESS) {
      existed_ = true;
      for (DWORD i = 0;; ++i) {
        wchar_t name[256];
        DWORD nameSize = 256, type = 0, dataSize = 0;
        if (RegEnumValueW(key, i, name, &nameSize, nullptr, &type, nullptr, &dataSize) != ERROR_SUCCESS) break;
        Value v{std::wstring(name, nameSize), type, std::vector<BYTE>(dataSize)};
        nameSize = 256;
        RegEnumValueW(key, i, name, &nameSize, nullptr, &type, v.data.data(), &dataSize);
        saved_.push_back(std::move(v));
      }
      RegCloseKey(key);
    }
    ASSERT_TRUE(Remove());
  }

  void TearDown() override {
    Remove();
    if (!existed_) return;
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kUserKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    for (const Value& v : saved_)
      RegSetValueExW(key, v.name.c_str(), 0, v.type, v.data.data(), static_cast<DWORD>(v.data.size()));
    RegCloseKey(key);
  }

  static bool Remove() {
    const LSTATUS s = RegDeleteTreeW(HKEY_CURRENT_USER, kUserKey);
    if (s != ERROR_SUCCESS && s != ERROR_FILE_NOT_FOUND) return false;
    RegDeleteKeyW(HKEY_CURRENT_USER, kUserKey);
    return true;
  }
  // A value of the game's key as Windows reads it: a 32-bit integer, or none.
  static std::optional<DWORD> Dword(const wchar_t* name) {
    DWORD value = 0;
    DWORD size = sizeof value;
    if (RegGetValueW(HKEY_CURRENT_USER, kUserKey, name, RRF_RT_REG_DWORD, nullptr, &value, &size) != ERROR_SUCCESS)
      return std::nullopt;
    return value;
  }
  // The registry accessor on the user's store, under the root the game names.
  static std::unique_ptr<QtRegistry> Open() {
    auto r = std::make_unique<QtRegistry>(QString(), QString());
    r->SetRootKey(RootKey::LocalMachine);
    return r;
  }

  bool existed_ = false;
  std::vector<Value> saved_;
};

TEST_F(SystemRegistryTest, SwitchesAreIntegerValuesUnderTheCurrentUsersKey) {
  {
    auto r = Open();
    EXPECT_FALSE(r->KeyExists(kSettings));
    ASSERT_TRUE(r->OpenKey(kSettings, true));
    r->WriteBool("SoundFon", true);
    r->WriteBool("BendForm", false);
    r->CloseKey();
  }
  EXPECT_EQ(Dword(L"SoundFon"), DWORD{1});
  EXPECT_EQ(Dword(L"BendForm"), DWORD{0});

  auto r = Open();
  EXPECT_TRUE(r->KeyExists(kSettings));
  r->OpenKey(kSettings, false);
  EXPECT_TRUE(r->ReadBool("SoundFon"));
  EXPECT_EQ(r->ReadInteger("BendForm"), 0);
  EXPECT_EQ(ErrorOf([&] { r->ReadBool("SoundReward"); }), "Failed to get data for 'SoundReward'");
}

// A switch kept as text (by a hand edit, or another program) is a value
// of the wrong type, whatever the text says.
TEST_F(SystemRegistryTest, ATextValueIsOfTheWrongType) {
  const wchar_t text[] = L"1";
  ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, kUserKey, L"SoundMiss", REG_SZ, text, sizeof text), ERROR_SUCCESS);
  auto r = Open();
  ASSERT_TRUE(r->KeyExists(kSettings));
  r->OpenKey(kSettings, false);
  EXPECT_EQ(ErrorOf([&] { r->ReadBool("SoundMiss"); }), "Invalid data type for 'SoundMiss'");
}

// ---------------------------------------------------------------- clock

// The time text in the user's long time format, as Windows itself writes it.
TEST(Clock, TimeTextIsTheUsersLongTimeFormat) {
  QTemporaryDir dir;
  std::vector<std::string> errors;
  QtPlatform platform(TestOptions(dir, errors));
  EXPECT_EQ(platform.TimeText(0.5), SystemTimeText(12, 0, 0));
  EXPECT_EQ(platform.TimeText((9 * 3600 + 5 * 60 + 7) / 86400.0), SystemTimeText(9, 5, 7));
  EXPECT_EQ(platform.TimeText((23 * 3600 + 59 * 60 + 59) / 86400.0), SystemTimeText(23, 59, 59));
}

}  // namespace
}  // namespace zintar::qt::testing
