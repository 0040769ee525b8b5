#pragma once
// The desktop's secret store: where the user's passwords are kept for the program instead of in a file.
// On this desktop it is the Secret Service on the session bus, when one answers; a desktop without one (no
// session bus, no service on it, or a bus that does not answer in time) simply has no store, and callers keep
// the secret somewhere of their own. No wait for the store is unbounded, and a secret never appears in a
// message or on the standard error.

#include <string>

// One store of secrets, each named by a key of the program's choosing.
class TSecretStore {
 public:
  virtual ~TSecretStore() = default;

  // Whether the store answers now. Asked again on every call: a store may come or go while the program runs.
  virtual bool Available() = 0;
  // Keeps `secret` under `key`, replacing what was there; `label` is what the desktop's keyring tool shows
  // for it. False when the store did not take it.
  virtual bool Store(const std::string& key, const std::string& label, const std::string& secret) = 0;
  // True when the store answered: `found` says whether it has a secret under `key`, which is then in
  // `secret`. False when it could not be asked (`secret` and `found` unchanged).
  virtual bool Lookup(const std::string& key, std::string& secret, bool& found) = 0;
  // Forgets the secret under `key`; having none is no failure. False when the store could not be asked.
  virtual bool Remove(const std::string& key) = 0;
};

// The user's store on this desktop. The object lives as long as the program.
TSecretStore& DesktopSecretStore();
