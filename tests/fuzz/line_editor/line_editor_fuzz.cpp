// Feeds arbitrary keys to the line editor on a fresh headless machine and
// checks what must hold whatever is typed: the text stays within the field
// (or the initial text, which can only shrink) and holds accepted characters
// only (or glyphs typed by their codes, with scan code 0), and nothing
// outside the edit's row changes.
//
// Input: width, column, initial length, then initial bytes, then keys as
// (character, scan code) pairs; character 0 is an extended key.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "pc/exit_chain.h"
#include "pc/host/headless/headless_host.h"
#include "pc/text/text_video.h"
#include "tests/support/machine_guard.h"
#include "viewer/support/keyboard.h"
#include "viewer/support/start_up.h"

namespace {

constexpr int EditRow = 12;
constexpr int MaxKeys = 200;

uint8_t Take(const uint8_t*& data, size_t& size) {
  if (size == 0) return 0;
  --size;
  return *data++;
}

void Check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  pc::MachineGuard guard;
  SupportUnitsStartUp();

  // The field and the initial text stay on the row, with room for the
  // blank that a delete writes behind the text.
  const int width = 1 + Take(data, size) % 50;
  const int column = 1 + Take(data, size) % (80 - width - 12);
  const int initialLength = Take(data, size) % (width + 10);
  ShortString initial;
  for (int i = 0; i < initialLength; ++i) Append(initial, static_cast<uint8_t>(0x20 + Take(data, size) % 94));

  bool typedByCode[256] = {};
  for (int i = 0; i < MaxKeys && size >= 2; ++i) {
    pc::PcKey key{Take(data, size), Take(data, size)};
    if (pc::is_job_control_key(key.ch, key.scan)) continue;  // the shell's keys: Ctrl-C would end the run
    if (key.ch != 0 && key.scan == 0) typedByCode[key.ch] = true;
    pc::headless_host()->add_key(key);
  }
  pc::headless_host()->add_key(pc::PcKey{0x0D, 0x1C});  // every edit ends

  uint8_t before[pc::kTextMemoryBytes];
  std::memcpy(before, pc::text_cells(), sizeof before);

  uint8_t lastKey = 0;
  ShortString text =
      EditLine(static_cast<uint8_t>(column), EditRow, static_cast<uint16_t>(width), initial, lastKey);

  Check(text.Length <= (width > initialLength ? width : initialLength));
  for (int i = 0; i < text.Length; ++i) Check(InAcceptedChars(text[i]) || typedByCode[text[i]]);
  for (int i = 0; i < pc::kTextMemoryBytes; ++i)
    if (i / 160 != EditRow - 1) Check(pc::text_cells()[i] == before[i]);
  return 0;
}
