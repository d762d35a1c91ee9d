/*
 * Builds a headless machine in text mode for one scope and deletes it afterwards, releasing the
 * DOS memory block on both sides.
 */
#include "tests/support/machine_guard.h"

#include <cstdio>
#include <cstdlib>

#include "pc/dos/memory_block.h"

namespace pc {

MachineGuard::MachineGuard(Settings settings) {
  settings.display = Display::Headless;
  dos::release_block();
  machine_ = new Machine(settings);
  machine_->install_host(std::make_unique<HeadlessHost>(settings.keys));
  machine_->start_text_mode(settings.rows ? settings.rows : 25);
}

MachineGuard::~MachineGuard() {
  dos::release_block();
  delete machine_;
}

HeadlessHost* headless_host() {
  // The cast gives null for a host of another type, which ends the test run at once.
  auto* host = dynamic_cast<HeadlessHost*>(machine().host.get());
  if (!host) {
    std::fputs("test error: the machine's host is not headless\n", stderr);
    std::abort();
  }
  return host;
}

}  // namespace pc
