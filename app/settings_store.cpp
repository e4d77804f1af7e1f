// Loading and saving the five switches under the settings key.

#include "app/settings_store.h"

namespace zintar {

SettingsStore::SettingsStore(Platform& platform, GameState& state, WindowSet& windows)
    : state_(state), windows_(windows), registry_(platform.CreateRegistry()) {}

void SettingsStore::Load() {
  registry_->SetRootKey(RootKey::LocalMachine);
  if (!registry_->KeyExists(kSettingsKeyPath)) return;
  registry_->OpenKey(kSettingsKeyPath, true);
  for (const char* name : kSwitches) windows_.mainWindow->Get<MenuItem>(name).SetChecked(registry_->ReadBool(name));
  registry_->OpenKey(kProcessorKeyPath, false);
  state_.CpuMHz = registry_->ReadInteger("~MHz");
}

void SettingsStore::Save() {
  Keep();
  registry_.reset();
}

void SettingsStore::Keep() {
  if (!registry_) return;
  registry_->OpenKey(kSettingsKeyPath, true);
  for (const char* name : kSwitches) registry_->WriteBool(name, windows_.mainWindow->Get<MenuItem>(name).Checked());
  registry_->CloseKey();
}

}  // namespace zintar
