// A fresh headless machine for one test (or one benchmark run), removed
// again at the end of the scope, so that no test sees another's state.
// Only tests and benchmarks link this.
#pragma once

#include <memory>

#include "pc/host/headless/headless_host.h"
#include "pc/machine.h"
#include "pc/settings.h"

namespace pc {

class MachineGuard {
 public:
  // Headless whatever the settings say; text mode with `settings.rows`
  // rows (25 when 0), keys from `settings.keys`.
  explicit MachineGuard(Settings settings = Settings());
  ~MachineGuard();
  MachineGuard(const MachineGuard&) = delete;
  MachineGuard& operator=(const MachineGuard&) = delete;

  Machine& operator*() { return *machine_; }
  Machine* operator->() { return machine_; }

 private:
  Machine* machine_;
};

// The headless host of the running test's machine; aborts when the test
// installed another host.
HeadlessHost* headless_host();

}  // namespace pc
