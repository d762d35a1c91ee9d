#include "tests/fuzz/key_decoder/key_decoder_fuzz_body.h"

#include <string>

#include "pc/host/terminal/key_decoder.h"
#include "pc/host/terminal/key_sequences.h"

namespace key_decoder_fuzz {

namespace {

constexpr pc::KeyFlavour kFlavours[] = {pc::kXtermKeys, pc::kRxvtKeys, pc::kConsoleKeys};

// More quiet times than bytes can wait in the decoder: after these it must
// have settled.
constexpr int kMostQuietTimes = 64;

// Takes every decoded key; false when one is not a key a PC could give
// (no character and no scan code).
bool TakeKeys(pc::KeyDecoder& decoder, size_t& count) {
  pc::PcKey key;
  while (decoder.next_key(key)) {
    if (key.ch == 0 && key.scan == 0) return false;
    ++count;
  }
  return true;
}

bool SettleAndTake(pc::KeyDecoder& decoder, size_t& count) {
  for (int i = 0; i < kMostQuietTimes && decoder.pending(); ++i) decoder.timeout();
  return TakeKeys(decoder, count);
}

// The bytes of one table row as the terminal sends it (a modifier in place
// of "%m").
std::string RowBytes(const pc::KeySequence& row) {
  std::string bytes = row.bytes;
  size_t at = bytes.find("%m");
  if (at == std::string::npos) return bytes;
  return bytes.substr(0, at) + '5' + bytes.substr(at + 2);
}

// The keys that `bytes` give a decoder, followed by the quiet time.
bool KeysOf(pc::KeyDecoder& decoder, const std::string& bytes, pc::PcKey* keys, size_t& count) {
  count = 0;
  for (char c : bytes) decoder.feed(static_cast<uint8_t>(c));
  for (int i = 0; i < kMostQuietTimes && decoder.pending(); ++i) decoder.timeout();
  pc::PcKey key;
  while (decoder.next_key(key)) {
    if (count == 4) return false;
    keys[count++] = key;
  }
  return true;
}

}  // namespace

const char* FuzzKeyDecoder(const uint8_t* data, size_t size) {
  if (size == 0) return nullptr;
  const uint8_t selector = data[0];
  const pc::KeyFlavour flavour = kFlavours[selector % 3];
  pc::KeyDecoder decoder(flavour);
  if (decoder.unresolved_rows() != 0) return "the key table names a key that does not exist";

  size_t fed = 0, keys = 0;
  for (size_t i = 1; i < size; ++i) {
    if (data[i] == kQuietTime) {
      decoder.timeout();
    } else {
      decoder.feed(data[i]);
      ++fed;
    }
    if (!TakeKeys(decoder, keys)) return "a key with neither character nor scan code";
  }
  if (!SettleAndTake(decoder, keys)) return "a key with neither character nor scan code";
  if (decoder.pending()) return "bytes still wait after the terminal has long been quiet";
  if (keys > fed) return "more keys than bytes";

  // Whatever came before, the decoder is ready for the next key: a row of
  // the table gives exactly what it gives a decoder that has seen nothing else.
  size_t rows = 0;
  for (size_t i = 0; i < pc::kKeySequenceCount; ++i)
    if (pc::kKeySequences[i].flavours & flavour) ++rows;
  size_t pick = (selector / 3) % rows;
  const pc::KeySequence* probe = nullptr;
  for (size_t i = 0; i < pc::kKeySequenceCount && !probe; ++i)
    if ((pc::kKeySequences[i].flavours & flavour) && pick-- == 0) probe = &pc::kKeySequences[i];
  const std::string bytes = RowBytes(*probe);

  // The reference decoders are made once (the table is large) and are
  // settled again after every probe.
  static pc::KeyDecoder references[] = {pc::KeyDecoder(kFlavours[0]), pc::KeyDecoder(kFlavours[1]),
                                        pc::KeyDecoder(kFlavours[2])};
  pc::KeyDecoder& fresh = references[selector % 3];
  pc::PcKey expected[4], got[4];
  size_t expectedCount, gotCount;
  if (!KeysOf(fresh, bytes, expected, expectedCount) || expectedCount != 1)
    return "a row of the key table does not give one key on a fresh decoder";
  if (!KeysOf(decoder, bytes, got, gotCount) || gotCount != 1)
    return "after the input, a row of the key table does not give one key";
  if (got[0].ch != expected[0].ch || got[0].scan != expected[0].scan)
    return "after the input, a row of the key table gives another key";
  return nullptr;
}

}  // namespace key_decoder_fuzz
