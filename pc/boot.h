// The start of a program on the emulated PC: the settings from the
// environment, the machine, the host they choose, the signal handlers, and
// text mode with the configured rows, unless the program was started by
// another one whose screen it takes over. Call once at the top of main().
#pragma once

namespace pc {

// What a program needs of the host.
enum class BootHost {
  // The host the settings choose; with no terminal, a headless one that
  // takes its keys from the key script, if there is one.
  FromSettings,
  // The same, except that with no terminal and no key script the program
  // could never be used: it stops with one line on standard error, exit
  // status 2, rather than waiting for keys that cannot come.
  KeysNeeded,
  // A headless machine whatever the settings say: the program writes what
  // it has to say to standard output and nothing goes to a terminal.
  Headless,
};

void boot(int argc, char** argv, BootHost host = BootHost::FromSettings);

}  // namespace pc
