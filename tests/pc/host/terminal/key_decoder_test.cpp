// The key decoder against what each terminal family really sends.
#include "pc/host/terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "pc/keyboard/key_names.h"

namespace pc {
namespace {

struct Sent {
  const char* terminal;
  KeyFlavour flavour;
  const char* bytes;
  uint8_t ch, scan;
};

constexpr KeyFlavour X = kXtermKeys, R = kRxvtKeys, L = kConsoleKeys;

// What xterm, a VTE terminal, tmux, GNU screen, rxvt/urxvt and the Linux
// console send, and the PC key each must give.
const Sent kSent[] = {
    // xterm
    {"xterm", X, "\x1b[A", 0, 0x48}, {"xterm", X, "\x1b[B", 0, 0x50}, {"xterm", X, "\x1b[C", 0, 0x4D},
    {"xterm", X, "\x1b[D", 0, 0x4B}, {"xterm", X, "\x1bOA", 0, 0x48}, {"xterm", X, "\x1bOD", 0, 0x4B},
    {"xterm", X, "\x1bOH", 0, 0x47}, {"xterm", X, "\x1bOF", 0, 0x4F}, {"xterm", X, "\x1b[H", 0, 0x47},
    {"xterm", X, "\x1b[F", 0, 0x4F}, {"xterm", X, "\x1b[2~", 0, 0x52}, {"xterm", X, "\x1b[3~", 0, 0x53},
    {"xterm", X, "\x1b[5~", 0, 0x49}, {"xterm", X, "\x1b[6~", 0, 0x51},
    {"xterm", X, "\x1bOP", 0, 0x3B}, {"xterm", X, "\x1bOQ", 0, 0x3C}, {"xterm", X, "\x1bOR", 0, 0x3D},
    {"xterm", X, "\x1bOS", 0, 0x3E}, {"xterm", X, "\x1b[15~", 0, 0x3F}, {"xterm", X, "\x1b[17~", 0, 0x40},
    {"xterm", X, "\x1b[18~", 0, 0x41}, {"xterm", X, "\x1b[19~", 0, 0x42}, {"xterm", X, "\x1b[20~", 0, 0x43},
    {"xterm", X, "\x1b[21~", 0, 0x44}, {"xterm", X, "\x1b[23~", 0, 0x85}, {"xterm", X, "\x1b[24~", 0, 0x86},
    {"xterm", X, "\x1b[1;2P", 0, 0x54}, {"xterm", X, "\x1b[1;2R", 0, 0x56}, {"xterm", X, "\x1b[25~", 0, 0x54},
    {"xterm", X, "\x1b[28~", 0, 0x56}, {"xterm", X, "\x1b[15;2~", 0, 0x58}, {"xterm", X, "\x1b[1;5D", 0, 0x73},
    {"xterm", X, "\x1b[1;5C", 0, 0x74}, {"xterm", X, "\x1b[5;5~", 0, 0x84}, {"xterm", X, "\x1b[6;5~", 0, 0x76},
    {"xterm", X, "\x1b[1;3D", 0, 0x9B}, {"xterm", X, "\x1b[1;5H", 0, 0x77}, {"xterm", X, "\x1b[Z", 0, 0x0F},
    {"xterm", X, "\x1b" "c", 0, 0x2E}, {"xterm", X, "\x1bq", 0, 0x10}, {"xterm", X, "\x1b" "7", 0, 0x7E},
    {"xterm", X, "\r", 0x0D, 0x1C}, {"xterm", X, "\x7f", 0x08, 0x0E}, {"xterm", X, "\t", 0x09, 0x0F},
    {"xterm", X, "a", 'a', 0x1E}, {"xterm", X, "Z", 'Z', 0x2C}, {"xterm", X, " ", 0x20, 0x39},
    {"xterm", X, "\x03", 0x03, 0x2E}, {"xterm", X, "\x11", 0x11, 0x10},
    // VTE terminals (GNOME Terminal and friends), including the older SS3
    // form of modified F1-F4
    {"vte", X, "\x1bOH", 0, 0x47}, {"vte", X, "\x1bOF", 0, 0x4F}, {"vte", X, "\x1b[1;2P", 0, 0x54},
    {"vte", X, "\x1bO1;2P", 0, 0x54}, {"vte", X, "\x1bO1;2R", 0, 0x56}, {"vte", X, "\x1b[1;5D", 0, 0x73},
    {"vte", X, "\x1b[5;5~", 0, 0x84}, {"vte", X, "\x1b[6;5~", 0, 0x76}, {"vte", X, "\x1b[Z", 0, 0x0F},
    {"vte", X, "\x1b" "c", 0, 0x2E}, {"vte", X, "\x08", 0x08, 0x0E},
    // tmux (whatever the outer terminal, it sends its own forms)
    {"tmux", X, "\x1b[1~", 0, 0x47}, {"tmux", X, "\x1b[4~", 0, 0x4F}, {"tmux", X, "\x1bOP", 0, 0x3B},
    {"tmux", X, "\x1b[1;2P", 0, 0x54}, {"tmux", X, "\x1b[1;2R", 0, 0x56}, {"tmux", X, "\x1b[1;5D", 0, 0x73},
    {"tmux", X, "\x1b[1;5C", 0, 0x74}, {"tmux", X, "\x1b[5;5~", 0, 0x84}, {"tmux", X, "\x1b[6;5~", 0, 0x76},
    {"tmux", X, "\x1b[Z", 0, 0x0F}, {"tmux", X, "\x1b" "c", 0, 0x2E}, {"tmux", X, "\x1b[24~", 0, 0x86},
    // GNU screen
    {"screen", X, "\x1b[1~", 0, 0x47}, {"screen", X, "\x1b[4~", 0, 0x4F}, {"screen", X, "\x1bOP", 0, 0x3B},
    {"screen", X, "\x1b[23~", 0, 0x85}, {"screen", X, "\x1bOA", 0, 0x48}, {"screen", X, "\x1b[1;5D", 0, 0x73},
    {"screen", X, "\x1b[Z", 0, 0x0F},
    // rxvt and urxvt
    {"rxvt", R, "\x1b[11~", 0, 0x3B}, {"rxvt", R, "\x1b[12~", 0, 0x3C}, {"rxvt", R, "\x1b[13~", 0, 0x3D},
    {"rxvt", R, "\x1b[14~", 0, 0x3E}, {"rxvt", R, "\x1b[7~", 0, 0x47}, {"rxvt", R, "\x1b[8~", 0, 0x4F},
    {"rxvt", R, "\x1b[25~", 0, 0x56}, {"rxvt", R, "\x1b[26~", 0, 0x57}, {"rxvt", R, "\x1b[34~", 0, 0x5D},
    {"rxvt", R, "\x1b[23$", 0, 0x87}, {"rxvt", R, "\x1b[24$", 0, 0x88}, {"rxvt", R, "\x1b[11^", 0, 0x5E},
    {"rxvt", R, "\x1b[7^", 0, 0x77}, {"rxvt", R, "\x1b[8$", 0, 0x4F}, {"rxvt", R, "\x1b[5^", 0, 0x84},
    {"rxvt", R, "\x1b[6^", 0, 0x76}, {"rxvt", R, "\x1b[3@", 0, 0x93}, {"rxvt", R, "\x1bOd", 0, 0x73},
    {"rxvt", R, "\x1bOc", 0, 0x74}, {"rxvt", R, "\x1bOa", 0, 0x8D}, {"rxvt", R, "\x1b[d", 0, 0x4B},
    {"rxvt", R, "\x1b[a", 0, 0x48}, {"rxvt", R, "\x1b[Z", 0, 0x0F}, {"rxvt", R, "\x1b" "c", 0, 0x2E},
    {"rxvt", R, "\x1b[2~", 0, 0x52}, {"rxvt", R, "\x1b[25^", 0, 0x60},
    // The Linux console
    {"linux", L, "\x1b[[A", 0, 0x3B}, {"linux", L, "\x1b[[B", 0, 0x3C}, {"linux", L, "\x1b[[C", 0, 0x3D},
    {"linux", L, "\x1b[[D", 0, 0x3E}, {"linux", L, "\x1b[[E", 0, 0x3F}, {"linux", L, "\x1b[17~", 0, 0x40},
    {"linux", L, "\x1b[1~", 0, 0x47}, {"linux", L, "\x1b[4~", 0, 0x4F}, {"linux", L, "\x1b[25~", 0, 0x56},
    {"linux", L, "\x1b[28~", 0, 0x58}, {"linux", L, "\x1b[A", 0, 0x48}, {"linux", L, "\x1b[Z", 0, 0x0F},
    {"linux", L, "\x1b" "c", 0, 0x2E}, {"linux", L, "\x7f", 0x08, 0x0E},
};

std::string describe(const Sent& s) {
  std::string out = std::string(s.terminal) + " ";
  for (const char* p = s.bytes; *p; ++p) {
    if (*p == 0x1b)
      out += "ESC ";
    else if (static_cast<unsigned char>(*p) < 0x20 || *p == 0x7f) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "%02X ", static_cast<unsigned char>(*p));
      out += hex;
    } else
      out += *p;
  }
  return out;
}

std::vector<PcKey> drain(KeyDecoder& d) {
  std::vector<PcKey> keys;
  PcKey k;
  while (d.next_key(k)) keys.push_back(k);
  return keys;
}

// Feeds `bytes` whole or one at a time; a lone Esc (or an ESC O that is
// Alt-O) needs the quiet time, as in the terminal.
std::vector<PcKey> decode(KeyFlavour flavour, const std::string& bytes, bool one_at_a_time) {
  KeyDecoder d(flavour);
  if (one_at_a_time)
    for (char c : bytes) d.feed(static_cast<uint8_t>(c));
  else
    d.feed(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<int>(bytes.size()));
  if (d.pending()) d.timeout();
  return drain(d);
}

TEST(KeyDecoder, EveryTerminalsSequencesGiveTheirPcKeys) {
  for (const Sent& s : kSent) {
    for (bool one_at_a_time : {false, true}) {
      std::vector<PcKey> keys = decode(s.flavour, s.bytes, one_at_a_time);
      ASSERT_EQ(keys.size(), 1u) << describe(s) << (one_at_a_time ? " (byte by byte)" : "");
      EXPECT_EQ(keys[0].ch, s.ch) << describe(s);
      EXPECT_EQ(keys[0].scan, s.scan) << describe(s) << " gave " << key_name(keys[0]);
    }
  }
}

TEST(KeyDecoder, SequencesArrivingBackToBackAreSeparated) {
  // A burst as a fast typist (or key repeat) produces it, in one read.
  std::string burst;
  std::vector<std::pair<uint8_t, uint8_t>> expected;
  for (const Sent& s : kSent)
    if (s.flavour == kXtermKeys && s.bytes[0] == 0x1b && s.bytes[1] != 0 && s.bytes[2] != 0) {
      burst += s.bytes;
      expected.push_back({s.ch, s.scan});
    }
  std::vector<PcKey> keys = decode(kXtermKeys, burst, false);
  ASSERT_EQ(keys.size(), expected.size());
  for (size_t i = 0; i < keys.size(); ++i) {
    EXPECT_EQ(keys[i].ch, expected[i].first) << i;
    EXPECT_EQ(keys[i].scan, expected[i].second) << i;
  }
}

TEST(KeyDecoder, EscAloneWaitsForTheQuietTime) {
  KeyDecoder d;
  d.feed(0x1b);
  EXPECT_TRUE(d.pending());
  EXPECT_TRUE(drain(d).empty()) << "Esc must not be given before the delay";
  d.timeout();
  std::vector<PcKey> keys = drain(d);
  ASSERT_EQ(keys.size(), 1u);
  EXPECT_EQ(keys[0].ch, 0x1b);
  EXPECT_EQ(keys[0].scan, 0x01);
  EXPECT_FALSE(d.pending());
}

TEST(KeyDecoder, TimedOutPrefixesAreKeysNotLostBytes) {
  struct Case {
    const char* bytes;
    std::vector<std::pair<uint8_t, uint8_t>> keys;
  };
  const Case cases[] = {
      {"\x1bO", {{0, 0x18}}},                         // Alt-O: its ESC O looked like SS3
      {"\x1b[", {{0x1b, 0x01}, {'[', 0}}},            // Esc, then [
      {"\x1b\x1b", {{0x1b, 0x01}, {0x1b, 0x01}}},     // Esc twice
      {"\x1b[1;", {{0x1b, 0x01}, {'[', 0}, {'1', 0x02}, {';', 0}}},
  };
  for (const Case& c : cases) {
    std::vector<PcKey> keys = decode(kXtermKeys, c.bytes, true);
    ASSERT_EQ(keys.size(), c.keys.size()) << c.bytes + 1;
    for (size_t i = 0; i < keys.size(); ++i) {
      EXPECT_EQ(keys[i].ch, c.keys[i].first) << c.bytes + 1 << " key " << i;
      EXPECT_EQ(keys[i].scan, c.keys[i].second) << c.bytes + 1 << " key " << i;
    }
  }
}

TEST(KeyDecoder, UnknownSequencesAreSwallowedWhole) {
  // Focus reports, a modifier xterm has but the PC does not, a keypad SS3.
  for (const char* unknown : {"\x1b[I", "\x1b[1;9A", "\x1b[99~", "\x1bOj", "\x1b[[Z"}) {
    std::vector<PcKey> keys = decode(kXtermKeys, std::string(unknown) + "x", true);
    ASSERT_EQ(keys.size(), 1u) << unknown + 1;
    EXPECT_EQ(keys[0].ch, 'x') << unknown + 1;
  }
}

TEST(KeyDecoder, Utf8CharactersBecomeCp437) {
  std::vector<PcKey> keys = decode(kXtermKeys, "\xc3\xa9\xc3\x9c\xe2\x82\xac!", true);  // é Ü € !
  ASSERT_EQ(keys.size(), 3u) << "the euro sign has no CP437 code and is dropped";
  EXPECT_EQ(keys[0].ch, 0x82);
  EXPECT_EQ(keys[1].ch, 0x9A);
  EXPECT_EQ(keys[2].ch, '!');
}

TEST(KeyDecoder, TableNamesOnlyKnownKeysAndNoSequenceTwice) {
  for (KeyFlavour f : {kXtermKeys, kRxvtKeys, kConsoleKeys}) {
    KeyDecoder d(f);
    EXPECT_EQ(d.unresolved_rows(), 0) << "flavour " << int(f);
    std::map<std::string, std::string> seen;
    for (size_t i = 0; i < kKeySequenceCount; ++i) {
      const KeySequence& row = kKeySequences[i];
      if (!(row.flavours & f)) continue;
      auto [it, fresh] = seen.emplace(row.bytes, row.key);
      EXPECT_TRUE(fresh) << "flavour " << int(f) << ": " << row.key << " and " << it->second << " share bytes";
    }
  }
}

// Mouse reports as xterm, VTE, tmux and others send them, with keys
// around them: what comes out, in order ("m" a marker key with its event).
TEST(KeyDecoder, MouseReportsBecomeMarkerKeysWithTheirEvents) {
  struct Out {
    char what;  // 'k' key (its character), 'u' wheel up, 'd' wheel down, 'p' press
    int ch_or_col, row;
  };
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<Out> out;
  };
  const std::string zeros(40, '0');
  const Case cases[] = {
      {"wheel up", "\x1b[<64;10;5M", {{'u', 10, 5}}},
      {"wheel down", "\x1b[<65;80;25M", {{'d', 80, 25}}},
      {"left press, release ignored", "\x1b[<0;33;12M\x1b[<0;33;12m", {{'p', 33, 12}}},
      {"Ctrl and Shift do not change the button", "\x1b[<80;2;3M\x1b[<20;4;5M", {{'u', 2, 3}, {'p', 4, 5}}},
      {"right and middle buttons, motion: nothing", "\x1b[<2;1;1M\x1b[<1;1;1M\x1b[<32;1;1M", {}},
      {"wide terminal", "\x1b[<64;300;120M", {{'u', 300, 120}}},
      {"the older form: 32 above each value", "\x1b[M`*%\x1b[M !!", {{'u', 10, 5}, {'p', 1, 1}}},
      {"keys around a report keep their order", "a\x1b[<65;1;2Mb", {{'k', 'a', 0}, {'d', 1, 2}, {'k', 'b', 0}}},
      {"a broken report is swallowed", "\x1b[<64;1xq", {{'k', 'q', 0}}},
      {"a key sequence inside a broken report", "\x1b[<64\x1b[A", {{'k', 0, 0}}},
      {"a report longer than the decoder holds is swallowed whole", "\x1b[<0;20;" + zeros + "12Mq", {{'k', 'q', 0}}},
      {"a key sequence after the swallowed part", "\x1b[<0;" + zeros + "\x1b[Aq", {{'k', 0, 0}, {'k', 'q', 0}}},
  };
  for (const Case& c : cases) {
    for (bool one_at_a_time : {false, true}) {
      KeyDecoder d;
      std::string bytes = c.bytes;
      if (one_at_a_time)
        for (char b : bytes) d.feed(static_cast<uint8_t>(b));
      else
        d.feed(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<int>(bytes.size()));
      EXPECT_FALSE(d.pending()) << c.name << ": a whole report must not wait for the Esc delay";
      std::vector<Out> got;
      PcKey k;
      MouseEvent e;
      while (d.next_key(k, &e)) {
        if (k.ch == 0 && k.scan == kMouseEventScan)
          got.push_back({e.kind == MouseKind::WheelUp ? 'u' : e.kind == MouseKind::WheelDown ? 'd' : 'p', e.col, e.row});
        else
          got.push_back({'k', k.ch, 0});
      }
      ASSERT_EQ(got.size(), c.out.size()) << c.name << (one_at_a_time ? " (byte by byte)" : "");
      for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].what, c.out[i].what) << c.name << " item " << i;
        EXPECT_EQ(got[i].ch_or_col, c.out[i].ch_or_col) << c.name << " item " << i;
        EXPECT_EQ(got[i].row, c.out[i].row) << c.name << " item " << i;
      }
    }
  }
}

TEST(KeyDecoder, FlavourFollowsTerm) {
  EXPECT_EQ(key_flavour_for_term("rxvt-unicode-256color"), kRxvtKeys);
  EXPECT_EQ(key_flavour_for_term("linux"), kConsoleKeys);
  EXPECT_EQ(key_flavour_for_term("xterm-256color"), kXtermKeys);
  EXPECT_EQ(key_flavour_for_term("tmux-256color"), kXtermKeys);
  EXPECT_EQ(key_flavour_for_term(nullptr), kXtermKeys);
}

}  // namespace
}  // namespace pc
