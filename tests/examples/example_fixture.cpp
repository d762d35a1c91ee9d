#include "tests/examples/example_fixture.h"

#include "pc/crt/crt.h"
#include "pc/keyboard/keyboard.h"
#include "pc/machine.h"
#include "pc/vga/vga_state.h"

namespace examples_test {

pc::Settings settings_with(const std::string& keys, pc::Adapter adapter) {
  pc::Settings s;
  s.keys = keys;
  s.adapter = adapter;
  return s;
}

const uint8_t* last_frame() { return pc::vga_state().last_frame; }
const uint8_t (*last_dac())[3] { return pc::vga_state().last_dac; }

bool keyboard_empty() { return !pc::key_in_buffer() && !pc::machine().crt.has_pending_scan; }

}  // namespace examples_test
