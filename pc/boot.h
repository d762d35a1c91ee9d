// The start of a program on the emulated PC: the settings from the
// environment, the machine, the host they choose, the signal handlers, and
// text mode with the configured rows, unless the program was started by
// another one whose screen it takes over. Call once at the top of main().
#pragma once

namespace pc {

void boot(int argc, char** argv);

}  // namespace pc
