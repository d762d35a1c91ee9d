#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "pc/bios/video_bios.h"
#include "pc/host/switching/switching_host.h"
#include "pc/host_link.h"
#include "tests/support/machine_guard.h"

namespace {

// A host that records what the switching host asks of it.
class RecordingHost : public pc::Host {
 public:
  RecordingHost(std::string* log, const char* name, bool in_terminal = false)
      : log_(log), name_(name), in_terminal_(in_terminal) {}
  bool draws_in_terminal() const override { return in_terminal_; }
  void present(const pc::Picture&) override { *log_ += name_ + ".present "; }
  bool wait_input(int) override { return false; }
  uint64_t now_ms() override { return 0; }
  void sleep_ms(int) override { *log_ += name_ + ".sleep "; }
  void suspend() override { *log_ += name_ + ".suspend "; }
  void resume(bool) override { *log_ += name_ + ".resume "; }
  void shutdown(const pc::Picture&) override { *log_ += name_ + ".shutdown "; }

 private:
  std::string* log_;
  std::string name_;
  bool in_terminal_;
};

// Installs a switching host over recording hosts; `graphics` names the
// graphics host made on demand ("gfx" draws in the terminal, "window" does
// not; nullptr: none can be made).
pc::SwitchingHost* install_switching(std::string* log, const char* graphics, int* made = nullptr) {
  pc::GraphicsHostMaker maker = [log, graphics, made]() -> pc::Host* {
    if (!graphics) return nullptr;
    if (made) ++*made;
    return new RecordingHost(log, graphics, std::string(graphics) == "gfx");
  };
  auto* host = new pc::SwitchingHost(std::make_unique<RecordingHost>(log, "text"), maker);
  pc::machine().install_host(std::unique_ptr<pc::Host>(host));
  return host;
}

TEST(SwitchingHost, TextToTheTextHostAndMode13hToTheGraphicsHostMadeOnce) {
  std::string log;  // outlives the machine, whose end shuts the hosts down
  pc::MachineGuard guard;
  int made = 0;
  pc::SwitchingHost* host = install_switching(&log, "gfx", &made);
  pc::present();
  EXPECT_EQ(log, "text.present ");
  log.clear();
  pc::set_video_mode(0x13);
  pc::present();  // the first picture of mode 13h makes the switch
  EXPECT_EQ(log, "text.suspend gfx.resume gfx.present ");
  EXPECT_TRUE(host->showing_graphics());
  log.clear();
  host->sleep_ms(5);
  EXPECT_EQ(log, "gfx.sleep ");
  log.clear();
  pc::set_video_mode(0x03);
  pc::present();
  EXPECT_EQ(log, "gfx.suspend text.resume text.present ");
  pc::set_video_mode(0x13);
  pc::present();
  EXPECT_EQ(made, 1);
  log.clear();
  host->shutdown(pc::current_picture());
  EXPECT_EQ(log, "gfx.shutdown text.shutdown ");
  log.clear();
  host->shutdown(pc::current_picture());  // a second time does nothing
  EXPECT_EQ(log, "");
}

// A program that ends just after its switch back to text ends in the text
// host, which leaves its last screen in the terminal.
TEST(SwitchingHost, EndingInTextGivesTheTerminalBackToTheTextHostFirst) {
  std::string log;  // outlives the machine, whose end shuts the hosts down
  pc::MachineGuard guard;
  pc::SwitchingHost* host = install_switching(&log, "gfx");
  pc::set_video_mode(0x13);
  pc::present();
  pc::set_video_mode(0x03);
  log.clear();
  host->shutdown(pc::current_picture());
  EXPECT_EQ(log, "gfx.suspend text.resume gfx.shutdown text.shutdown ");
}

// A window leaves the terminal to the text host: it is not handed over, so
// keys typed there are neither echoed nor lost.
TEST(SwitchingHost, AWindowLeavesTheTerminalWithTheTextHost) {
  std::string log;  // outlives the machine, whose end shuts the hosts down
  pc::MachineGuard guard;
  install_switching(&log, "window");
  pc::set_video_mode(0x13);
  pc::present();
  EXPECT_EQ(log, "window.resume window.present ");
  log.clear();
  pc::set_video_mode(0x03);
  pc::present();
  EXPECT_EQ(log, "window.suspend text.present ");
}

TEST(SwitchingHost, WithoutAGraphicsHostTheTextHostCarriesOn) {
  std::string log;  // outlives the machine, whose end shuts the hosts down
  pc::MachineGuard guard;
  pc::SwitchingHost* host = install_switching(&log, nullptr);
  pc::set_video_mode(0x13);
  pc::present();
  EXPECT_FALSE(host->showing_graphics());
  EXPECT_EQ(log, "text.present ");
}

}  // namespace
