// DOS dates and packed file times (GetDate, SetDate, PackTime, UnpackTime).
#pragma once

#include <cstdint>
#include <ctime>

namespace pc::dos {

struct DateTime {
  uint16_t year = 1980, month = 1, day = 1, hour = 0, min = 0, sec = 0;
};

// Today's date: the host's local date, or the one set_date chose.
void get_date(uint16_t& year, uint16_t& month, uint16_t& day, uint16_t& day_of_week);

// Sets the date DOS reports (DOS function 2Bh); the host's clock is not
// touched. False for a date DOS would refuse.
bool set_date(uint16_t year, uint16_t month, uint16_t day);

// The packed form: date in the high word (year - 1980, month, day), time in
// the low word (hours, minutes, seconds / 2).
uint32_t pack_time(const DateTime& t);
DateTime unpack_time(uint32_t packed);

// The packed local time of a host time stamp.
uint32_t packed_from_host_time(time_t t);

}  // namespace pc::dos
