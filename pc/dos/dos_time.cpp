#include "pc/dos/dos_time.h"

#include "pc/dos/dos_state.h"

namespace pc::dos {

void get_date(uint16_t& year, uint16_t& month, uint16_t& day, uint16_t& day_of_week) {
  const DosState& s = dos_state();
  struct tm tm = {};
  if (s.date_set) {
    tm.tm_year = s.year - 1900;
    tm.tm_mon = s.month - 1;
    tm.tm_mday = s.day;
    tm.tm_hour = 12;
    timegm(&tm);  // fills in the day of the week
  } else {
    time_t now = time(nullptr);
    localtime_r(&now, &tm);
  }
  year = static_cast<uint16_t>(tm.tm_year + 1900);
  month = static_cast<uint16_t>(tm.tm_mon + 1);
  day = static_cast<uint16_t>(tm.tm_mday);
  day_of_week = static_cast<uint16_t>(tm.tm_wday);
}

bool set_date(uint16_t year, uint16_t month, uint16_t day) {
  static const uint8_t kDaysInMonth[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (year < 1980 || year > 2099 || month < 1 || month > 12 || day < 1 || day > kDaysInMonth[month - 1])
    return false;
  bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  if (month == 2 && day == 29 && !leap) return false;
  DosState& s = dos_state();
  s.date_set = true;
  s.year = year, s.month = month, s.day = day;
  return true;
}

uint32_t pack_time(const DateTime& t) {
  uint32_t date = static_cast<uint32_t>((t.year - 1980) & 0x7F) << 9 | (t.month & 0x0F) << 5 | (t.day & 0x1F);
  uint32_t time = static_cast<uint32_t>(t.hour & 0x1F) << 11 | (t.min & 0x3F) << 5 | ((t.sec / 2) & 0x1F);
  return date << 16 | time;
}

DateTime unpack_time(uint32_t packed) {
  DateTime t;
  uint16_t date = static_cast<uint16_t>(packed >> 16), time = static_cast<uint16_t>(packed & 0xFFFF);
  t.year = static_cast<uint16_t>(1980 + (date >> 9));
  t.month = static_cast<uint16_t>((date >> 5) & 0x0F);
  t.day = static_cast<uint16_t>(date & 0x1F);
  t.hour = static_cast<uint16_t>(time >> 11);
  t.min = static_cast<uint16_t>((time >> 5) & 0x3F);
  t.sec = static_cast<uint16_t>((time & 0x1F) * 2);
  return t;
}

uint32_t packed_from_host_time(time_t t) {
  struct tm tm = {};
  localtime_r(&t, &tm);
  DateTime d;  // 1980-01-01 00:00:00
  int year = tm.tm_year + 1900;
  // A packed time holds 1980 to 2107; a host time outside is the nearest
  // end of that range, not its month and day moved into another year.
  if (year < 1980) return pack_time(d);
  if (year > 2107) {
    d.year = 2107, d.month = 12, d.day = 31, d.hour = 23, d.min = 59, d.sec = 58;
    return pack_time(d);
  }
  d.year = static_cast<uint16_t>(year);
  d.month = static_cast<uint16_t>(tm.tm_mon + 1);
  d.day = static_cast<uint16_t>(tm.tm_mday);
  d.hour = static_cast<uint16_t>(tm.tm_hour);
  d.min = static_cast<uint16_t>(tm.tm_min);
  d.sec = static_cast<uint16_t>(tm.tm_sec);
  return pack_time(d);
}

}  // namespace pc::dos
