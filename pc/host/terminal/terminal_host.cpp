// Placeholder while the terminal host is written: behaves as the headless host.
#include "pc/host/terminal/terminal_host.h"

#include "pc/host/headless/headless_host.h"

namespace pc {

Host* make_terminal_host() { return new HeadlessHost(""); }

}  // namespace pc
