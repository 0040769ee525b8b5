// A session bus of the test's own and, on it, a secret service with a keyring of its own: code that talks to the
// desktop's services is tried without touching those of whoever runs the tests.
#pragma once

#include <memory>
#include <string>

#include "tests/support/ChildProgram.h"

class PrivateSession {
public:
    // Whether this machine has the programs: the bus daemon, and a secret service.
    static bool HasBus();
    static bool HasSecretService();

    // Starts a bus that starts no services of its own, with its socket and files in `folder` (which must exist).
    explicit PrivateSession(const std::string& folder);
    ~PrivateSession();
    PrivateSession(const PrivateSession&) = delete;
    PrivateSession& operator=(const PrivateSession&) = delete;

    // The bus's address once it is up (its socket is there), or "" when it did not start.
    const std::string& address() const { return address_; }

    // Starts a secret service on the bus whose default keyring is created and unlocked with a password given
    // on its input, so nothing asks a person. It is ready once it owns its name on the bus, which the caller
    // finds out by asking.
    bool StartSecretService();

private:
    std::string folder_;
    std::string address_;
    std::unique_ptr<StartedProgram> bus_;
    std::unique_ptr<StartedProgram> secrets_;
};
