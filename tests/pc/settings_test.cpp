#include "pc/settings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// One variable set for a scope, put back after.
class Env {
 public:
  Env(const char* name, const char* value) : name_(name) {
    const char* old = std::getenv(name);
    had_ = old != nullptr;
    if (old) old_ = old;
    setenv(name, value, 1);
  }
  ~Env() {
    if (had_) setenv(name_, old_.c_str(), 1);
    else unsetenv(name_);
  }

 private:
  const char* name_;
  bool had_ = false;
  std::string old_;
};

// A value a setting does not take is refused with one line naming the
// setting, the value and what it takes.
TEST(Settings, ValuesNotTakenAreRefusedWithWhatTheSettingTakes) {
  struct Case {
    const char* name;
    const char* value;
    const char* takes;
  } cases[] = {
      {"VELLUM_ROWS", "30", "25, 43 or 50"},
      {"VELLUM_ROWS", "25x", "25, 43 or 50"},
      {"VELLUM_ADAPTER", "hercules", "vga, ega, cga or mono"},
      {"VELLUM_DISPLAY", "x11", "auto, terminal, sdl or headless"},
      {"VELLUM_COLORS", "true", "direct, 256, 16, 8 or mono"},
      {"VELLUM_EMS_KB", "-1", "0 to 32768"},
      {"VELLUM_SAVE", "latin1", "auto, utf8 or cp437"},
      {"VELLUM_MOUSE", "yes", "on or off"},
      {"VELLUM_SPEED", "486", "486/50, 486/33, 486/25, 386/40, 386/33, lower or max"},
  };
  for (const Case& c : cases) {
    Env env(c.name, c.value);
    pc::Settings s;
    std::string error;
    EXPECT_FALSE(pc::read_settings(s, error)) << c.name << "=" << c.value;
    EXPECT_NE(error.find(std::string(c.name) + "=" + c.value), std::string::npos) << error;
    EXPECT_NE(error.find(c.takes), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
  }
}

TEST(Settings, ValuesTakenAreRead) {
  Env rows("VELLUM_ROWS", "43"), save("VELLUM_SAVE", "cp437"), mouse("VELLUM_MOUSE", "off"),
      ems("VELLUM_EMS_KB", "0"), speed("VELLUM_SPEED", "386/33");
  pc::Settings s;
  std::string error;
  ASSERT_TRUE(pc::read_settings(s, error)) << error;
  EXPECT_EQ(s.rows, 43);
  EXPECT_EQ(s.save, pc::SaveForm::Cp437);
  EXPECT_FALSE(s.mouse);
  EXPECT_EQ(s.ems_kb, 0);
  EXPECT_EQ(s.speed, pc::Speed::I386At33);
}

}  // namespace
