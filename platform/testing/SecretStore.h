#pragma once
// Test API: the desktop's secret store as the test chooses it, for as long as the object lives. Code under test
// that asks DesktopSecretStore() gets the given store, or, with none, a desktop that has no store at all, so a
// test never reads or writes the keyring of the user who runs it.

#include <string>

#include "platform/win/SecretStore.h"

namespace platform_testing {

class SecretStoreOverride {
 public:
  // `store` (not owned; null for a desktop without a store) must outlive the object.
  explicit SecretStoreOverride(TSecretStore* store);
  ~SecretStoreOverride();
  SecretStoreOverride(const SecretStoreOverride&) = delete;
  SecretStoreOverride& operator=(const SecretStoreOverride&) = delete;

 private:
  TSecretStore* previous_;
  bool hadPrevious_;
};

// The file the desktop's store opens its library from, so that a test can name one that is not there. Takes
// effect only before the store first needs its library (once per process).
void SetSecretStoreLibrary(const std::string& fileName);

}  // namespace platform_testing
