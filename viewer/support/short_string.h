// Length-prefixed byte string with a fixed capacity (at most 255 characters).
// A plain record: no heap, trivially copyable, so it can live in the viewer's
// memory block. Every operation that builds a string cuts at the capacity.
#pragma once

#include <cstdint>
#include <cstring>

template <int Capacity>
struct FixedString {
  static_assert(Capacity >= 1 && Capacity <= 255, "capacity is 1..255");
  uint8_t Length = 0;
  uint8_t Chars[Capacity] = {};

  static constexpr int Cap() { return Capacity; }
  uint8_t operator[](int index) const { return Chars[index]; }
  uint8_t& operator[](int index) { return Chars[index]; }
  bool Full() const { return Length >= Capacity; }
};

using ShortString = FixedString<255>;

template <int C>
inline void Clear(FixedString<C>& s) { s.Length = 0; }

template <int C>
inline bool Append(FixedString<C>& s, uint8_t ch) {
  if (s.Length >= C) return false;
  s.Chars[s.Length++] = ch;
  return true;
}

template <int C>
inline void AppendBytes(FixedString<C>& s, const uint8_t* bytes, int count) {
  for (int i = 0; i < count && s.Length < C; ++i) s.Chars[s.Length++] = bytes[i];
}

template <int C>
inline void AppendText(FixedString<C>& s, const char* text) {
  AppendBytes(s, reinterpret_cast<const uint8_t*>(text), static_cast<int>(std::strlen(text)));
}

template <int C, int D>
inline void AppendString(FixedString<C>& s, const FixedString<D>& other) {
  AppendBytes(s, other.Chars, other.Length);
}

template <int C>
inline void AppendRepeated(FixedString<C>& s, uint8_t ch, int count) {
  for (int i = 0; i < count && s.Length < C; ++i) s.Chars[s.Length++] = ch;
}

template <int C>
inline FixedString<C> MakeString(const char* text) {
  FixedString<C> s;
  AppendText(s, text);
  return s;
}

inline ShortString Str(const char* text) { return MakeString<255>(text); }

// Copy into a string of another capacity, cut at the target's capacity.
template <int C, int D>
inline FixedString<C> Convert(const FixedString<D>& other) {
  FixedString<C> s;
  AppendString(s, other);
  return s;
}

// The first `count` characters (all of them when shorter).
template <int C>
inline FixedString<C> Left(const FixedString<C>& s, int count) {
  FixedString<C> r;
  AppendBytes(r, s.Chars, count < s.Length ? count : s.Length);
  return r;
}

// Characters from 1-based position `from`, at most `count` of them.
template <int C>
inline FixedString<C> Mid(const FixedString<C>& s, int from, int count) {
  FixedString<C> r;
  if (from < 1) from = 1;
  if (from > s.Length) return r;
  int avail = s.Length - from + 1;
  AppendBytes(r, s.Chars + from - 1, count < avail ? count : avail);
  return r;
}

template <int C, int D>
inline bool Equal(const FixedString<C>& a, const FixedString<D>& b) {
  return a.Length == b.Length && std::memcmp(a.Chars, b.Chars, a.Length) == 0;
}

template <int C>
inline bool EqualText(const FixedString<C>& a, const char* text) {
  size_t n = std::strlen(text);
  return n == a.Length && std::memcmp(a.Chars, text, n) == 0;
}

// 1-based position of the first occurrence of `needle`, 0 when absent.
template <int C, int D>
inline int Find(const FixedString<C>& hay, const FixedString<D>& needle, int from = 1) {
  if (needle.Length == 0) return 0;
  for (int i = from - 1; i + needle.Length <= hay.Length; ++i)
    if (std::memcmp(hay.Chars + i, needle.Chars, needle.Length) == 0) return i + 1;
  return 0;
}

// A NUL-terminated copy for host calls (file names, messages).
template <int C>
inline void ToCString(const FixedString<C>& s, char* out, int outSize) {
  int n = s.Length < outSize - 1 ? s.Length : outSize - 1;
  std::memcpy(out, s.Chars, n);
  out[n] = 0;
}

// Inserts `ch` before 1-based position `at` (appends when `at` is past the
// end); a full string loses its last character, as the insert cuts at the capacity.
template <int C>
inline void InsertChar(FixedString<C>& s, uint8_t ch, int at) {
  if (at < 1) at = 1;
  if (at > s.Length + 1) at = s.Length + 1;
  if (at > C) return;
  int last = s.Length < C ? s.Length : C - 1;  // index the old tail ends at after the shift
  for (int i = last; i >= at; --i) s.Chars[i] = s.Chars[i - 1];
  s.Chars[at - 1] = ch;
  if (s.Length < C) ++s.Length;
}

// Removes up to `count` characters from 1-based position `at`; nothing when
// `at` is past the end.
template <int C>
inline void DeleteChars(FixedString<C>& s, int at, int count) {
  if (at < 1 || at > s.Length || count <= 0) return;
  int avail = s.Length - at + 1;
  if (count > avail) count = avail;
  std::memmove(s.Chars + at - 1, s.Chars + at - 1 + count, s.Length - (at - 1) - count);
  s.Length = static_cast<uint8_t>(s.Length - count);
}
